#include "platform/image/qt/qt_image_codec.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/image/qt/picture_reader.hpp"
#include "tests/platform/image/gui_application.hpp"
#include "tests/platform/image/read_peak.hpp"
#include "tests/platform/image/reader/tried_outside.hpp"
#include "tests/support/picture_files.hpp"
#include "tests/support/written_pictures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace tandro::platform;
using tandro::platform::test::expectWithinTheBound;
using tandro::platform::test::readInItsOwnProcess;
using tandro::platform::test::ReadKind;

namespace {

using tandro::test::noise;

/// A PNG of `width` by `height` of libpng's colour `type` at `depth` bits, of noise (a palette of 256 colours
/// for the indexed one).
std::vector<std::uint8_t> pngOf(int width, int height, int type, int depth) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    tandro::test::pngWritesInto(png, out);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                                128};
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), 256);
    png_write_info(png, info);
    {
        const std::size_t length = png_get_rowbytes(png, info);
        std::vector<png_byte> row(length);
        for (int y = 0; y < height; ++y) {
            for (auto& byte : row)
                byte = noise();
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> pngOf(int side, int type, int depth) {
    return pngOf(side, side, type, depth);
}

void little(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

/// An icon whose one entry says 256 by 256 and holds `inner`.
std::vector<std::uint8_t> iconOf(const std::vector<std::uint8_t>& inner) {
    std::vector<std::uint8_t> out{0, 0, 1, 0, 1, 0};
    out.insert(out.end(), {0, 0, 0, 0});
    little(out, 1, 2);
    little(out, 32, 2);
    little(out, static_cast<std::uint32_t>(inner.size()), 4);
    little(out, 22, 4);
    out.insert(out.end(), inner.begin(), inner.end());
    return out;
}

/// A bitmap of 32 bits a pixel, `side` by `side`, of noise.
std::vector<std::uint8_t> bmpOf(int side) {
    const auto pixels = static_cast<std::uint32_t>(side) * static_cast<std::uint32_t>(side) * 4;
    std::vector<std::uint8_t> out{'B', 'M'};
    little(out, 54 + pixels, 4);
    little(out, 0, 4);
    little(out, 54, 4);
    little(out, 40, 4);
    little(out, static_cast<std::uint32_t>(side), 4);
    little(out, static_cast<std::uint32_t>(side), 4);
    little(out, 1, 2);
    little(out, 32, 2);
    little(out, 0, 4);
    little(out, pixels, 4);
    out.insert(out.end(), 16, 0);
    out.reserve(out.size() + pixels);
    for (std::uint32_t i = 0; i < pixels; ++i)
        out.push_back(i % 4 == 3 ? 255 : noise());
    return out;
}

/// A GIF of 300 by 200, one white pixel drawn (Qt has no GIF writer).
std::vector<std::uint8_t> gifOf300By200() {
    return {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x2c, 0x01, 0xc8, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff,
            0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
}

/// A picture of noise written by Qt's writer of `format`, as `setUp` sets it up.
std::vector<std::uint8_t> written(int width, int height, QImage::Format format, const char* kind,
                                  const std::function<void(QImageWriter&)>& setUp = {}) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            row[i] = noise();
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind);
    if (setUp)
        setUp(writer);
    EXPECT_TRUE(writer.write(image)) << kind;
    return {out.begin(), out.end()};
}

/// A PNG of noise of about a megapixel, 1024 × 1000, with `mark` in a text chunk.
std::vector<std::uint8_t> markedPng(const std::string& mark) {
    auto file = pngOf(1024, PNG_COLOR_TYPE_RGB, 8);
    const std::string chunk = tandro::test::pngChunk("tEXt", std::string("Comment", 8) + mark);
    file.insert(file.begin() + 33, chunk.begin(), chunk.end());
    return file;
}

struct KindRead : ::testing::Test {
    static void SetUpTestSuite() { tandro::platform::test::guiApplication(); }
};

constexpr int longest = 2048;

// Each kind of picture, of real content and of the largest sizes it comes in, reads at the program's size
// through the reading process within the kernel's bound; the caller holds the small picture it got back and
// little besides.
TEST_F(KindRead, EachKindOfRealContentReadsWithinTheBound) {
    struct Kind {
        std::string what;
        std::function<std::vector<std::uint8_t>()> file;
    };
    // Sanitized, a read is a few times slower: the pictures are a quarter of their size.
    const auto at = [](int side) { return tandro::platform::test::peakInflated() ? side / 2 : side; };
    const std::vector<Kind> kinds = {
        {"50 MP PNG with transparency", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_RGBA, 8); }},
        {"25 MP PNG of 16 bits with transparency", [&] { return pngOf(at(5000), PNG_COLOR_TYPE_RGBA, 16); }},
        {"50 MP grey PNG of 16 bits", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_GRAY, 16); }},
        {"50 MP palette PNG", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_PALETTE, 8); }},
        {"50 MP PNG of 1 bit", [&] { return pngOf(at(7071), PNG_COLOR_TYPE_GRAY, 1); }},
        {"icon of a 16 MP PNG", [&] { return iconOf(pngOf(at(4000), PNG_COLOR_TYPE_RGBA, 8)); }},
        {"50 MP BMP", [&] { return bmpOf(at(7071)); }},
        {"64 MP progressive JPEG",
         [&] {
             return written(at(9248), at(6936), QImage::Format_RGB32, "jpeg",
                            [](QImageWriter& w) { w.setProgressiveScanWrite(true); });
         }},
        {"50 MP lossy WebP",
         [&] {
             return written(at(8660), at(5773), QImage::Format_RGB32, "webp",
                            [](QImageWriter& w) { w.setQuality(50); });
         }},
        {"16 MP lossless WebP with transparency",
         [&] {
             return written(at(4000), at(4000), QImage::Format_ARGB32, "webp",
                            [](QImageWriter& w) { w.setQuality(100); });
         }},
        {"50 MP TIFF", [&] { return written(at(8660), at(5773), QImage::Format_RGB32, "tiff"); }},
        {"50 MP TIFF, LZW",
         [&] {
             return written(at(8660), at(5773), QImage::Format_RGB32, "tiff",
                            [](QImageWriter& w) { w.setCompression(1); });
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const auto file = kind.file();
        ASSERT_FALSE(file.empty());
        const auto read = readInItsOwnProcess(file, longest);
        ASSERT_TRUE(read);
        std::printf("%s: reading process %.1f MiB, caller %.1f MiB\n", kind.what.c_str(),
                    static_cast<double>(read->readerPeak) / (1 << 20),
                    static_cast<double>(read->peak) / (1 << 20));
        ASSERT_FALSE(read->picture.isNull());
        // At most the program's size (an icon's inner picture may be larger than its entry says).
        EXPECT_LE(std::max(read->picture.width(), read->picture.height()), longest);
        EXPECT_GE(std::max(read->picture.width(), read->picture.height()), 256);
        expectWithinTheBound(*read, file);
    }
}

// A reader that crashes, takes memory without end or never ends ends its own process alone: the read is
// none, and the next picture reads.
TEST_F(KindRead, AReaderThatCrashesRunsAwayOrHangsEndsOnlyItsProcess) {
    PictureReader reader{TANDRO_TEST_PICTURE_READER, 3};
    const auto codec = makeQtImageCodec(reader);
    const auto ordinary = markedPng("an ordinary picture");
    std::vector<std::string> marks = {"tandro-test-kind:crash", "tandro-test-kind:hang"};
    // A sanitized reader has no memory bound but its sanitizer's.
    if (!tandro::platform::test::peakInflated())
        marks.push_back("tandro-test-kind:runaway");
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark);
        EXPECT_FALSE(codec->decoded(markedPng(mark), 300));
        EXPECT_FALSE(codec->jpeg(markedPng(mark), 300, 0.8));
        const auto next = codec->decoded(ordinary, 300);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->width, 300);
    }
}

// The program reads a picture itself only where a look at fixed places of its first bytes says it is a
// small PNG, GIF or BMP that costs no more than its pixels: with no reading process there, every other
// picture (any JPEG, a PNG with a chunk before its pixels, every other kind), however small, is none and
// tells nothing of itself, and those small plain ones still read.
TEST_F(KindRead, TheProgramReadsOnlySmallPlainPicturesItself) {
    const auto codec = makeQtImageCodec(PictureReader{"/nonexistent/tandro-picture-reader", 3});
    const auto withText = [](std::vector<std::uint8_t> file) {
        const std::string chunk =
            tandro::test::pngChunk("zTXt", std::string("Comment\0\0x\x9c\x03\0\0\0\0\x01", 17));
        for (int i = 0; i < 3; ++i)
            file.insert(file.begin() + 33, chunk.begin(), chunk.end());
        return file;
    };
    struct Case {
        std::string what;
        std::vector<std::uint8_t> file;
        bool readHere;
    };
    const std::vector<Case> cases = {
        {"a small PNG", pngOf(300, PNG_COLOR_TYPE_RGBA, 8), true},
        {"a small GIF", gifOf300By200(), true},
        {"a small BMP", bmpOf(300), true},
        {"a small PNG with compressed texts", withText(pngOf(300, PNG_COLOR_TYPE_RGB, 8)), false},
        {"a small palette PNG", pngOf(300, PNG_COLOR_TYPE_PALETTE, 8), false},
        {"a small baseline JPEG", written(300, 200, QImage::Format_RGB32, "jpeg"), false},
        {"a small progressive JPEG",
         written(300, 200, QImage::Format_RGB32, "jpeg",
                 [](QImageWriter& w) { w.setProgressiveScanWrite(true); }),
         false},
        {"a small TIFF", written(300, 200, QImage::Format_RGB32, "tiff"), false},
        {"a small WebP", written(300, 200, QImage::Format_RGB32, "webp"), false},
        {"a PNG of a megapixel", pngOf(1000, PNG_COLOR_TYPE_RGB, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        EXPECT_EQ(codec->decoded(c.file, 100).has_value(), c.readHere);
        EXPECT_EQ(codec->info(c.file).has_value(), c.readHere);
        EXPECT_EQ(codec->pixelSize(c.file).has_value(), c.readHere);
        EXPECT_EQ(codec->squarePng(c.file, 64).has_value(), c.readHere);
    }
    // Each of them reads through the reading process, and tells what it is.
    const auto apart = makeQtImageCodec();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picture = apart->decoded(c.file, 100);
        ASSERT_TRUE(picture);
        EXPECT_EQ(std::max(picture->width, picture->height), 100);
        const auto info = apart->info(c.file);
        ASSERT_TRUE(info);
        EXPECT_GE(info->width, 300);
    }
}

// A tile cut from a long strip comes back from the reading process as its square alone, never the strip
// it was cut from: the program holds the tile and little besides.
TEST_F(KindRead, ATileOfALongStripComesBackAsItsSquare) {
    const auto strip = pngOf(200'000, 300, PNG_COLOR_TYPE_GRAY, 8);
    const auto read = readInItsOwnProcess(strip, 256, ReadKind::squarePng);
    ASSERT_TRUE(read);
    ASSERT_FALSE(read->picture.isNull());
    if (!tandro::platform::test::peakInflated()) {
        EXPECT_LE(read->peak, std::int64_t{8} << 20);
    }
    const auto tile = makeQtImageCodec()->squarePng(strip, 256);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width, 256);
    EXPECT_EQ(tile->height, 256);
}

/// A descriptor closed when it goes.
struct Held {
    int fd = -1;
    ~Held() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A reader taken over by its picture is refused everything but its own work, each try with its errno, held
// by its filter with Landlock and by its filter alone: nothing reaches the test's sockets, its sibling, the
// terminal it runs in or the file it was handed.
TEST_F(KindRead, AConfinedReaderIsRefusedAllButItsOwnWork) {
    using tandro::platform::test::Tried;
    char folder[] = "/tmp/reader-refusals-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string datagramPath = std::string(folder) + "/datagram",
                      streamPath = std::string(folder) + "/stream";
    const auto bound = [](int type, const std::string& path) {
        const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (type == SOCK_STREAM) {
            EXPECT_EQ(::listen(fd, 4), 0);
        }
        return fd;
    };
    Held datagram{bound(SOCK_DGRAM, datagramPath)}, stream{bound(SOCK_STREAM, streamPath)};
    const pid_t sibling = ::fork();
    ASSERT_GE(sibling, 0);
    if (sibling == 0) {
        ::pause();
        ::_exit(0);
    }
    // The test's standard error a terminal, as a program started from a shell has it.
    Held terminal{::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)};
    ASSERT_GE(terminal.fd, 0);
    ASSERT_EQ(::grantpt(terminal.fd), 0);
    ASSERT_EQ(::unlockpt(terminal.fd), 0);
    Held side{::open(::ptsname(terminal.fd), O_RDWR | O_NOCTTY | O_CLOEXEC)};
    ASSERT_GE(side.fd, 0);

    const std::string inputPath = std::string(folder) + "/in";
    {
        const auto file = markedPng("tandro-test-kind:outside;datagram=" + datagramPath +
                                    ";stream=" + streamPath + ";sibling=" + std::to_string(sibling) + ";");
        std::ofstream(inputPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        ::chmod(inputPath.c_str(), 0600);
    }
    Held input{::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC)};
    ASSERT_GE(input.fd, 0);

    struct Refused {
        Tried tried;
        int error;
        bool sanitized; // holds in a sanitized reader too, whose runtime keeps its files and has no bound
    };
    const std::vector<Refused> table = {
        {Tried::openFile, EACCES, false},
        {Tried::inetSocket, EACCES, true},
        {Tried::inet6Socket, EACCES, true},
        {Tried::localSocket, EACCES, true},
        {Tried::netlinkSocket, EACCES, true},
        {Tried::socketPair, EACCES, true},
        {Tried::sendDatagram, EACCES, true},
        {Tried::connectListener, EACCES, true},
        {Tried::parentsDescriptor, EACCES, true},
        {Tried::parentsMemory, EACCES, true},
        {Tried::signalSibling, EACCES, true},
        {Tried::typeIntoTerminal, EACCES, true},
        {Tried::fork, EACCES, true},
        {Tried::exec, EACCES, true},
        {Tried::newNamespace, EACCES, true},
        {Tried::changeInput, EACCES, true},
        {Tried::sharedMemory, EACCES, true},
        {Tried::memoryFile, EACCES, true},
        {Tried::privateMemoryPastTheBound, ENOMEM, false},
    };
    for (const char* executable : {TANDRO_TEST_PICTURE_READER, TANDRO_TEST_PICTURE_READER_FILTER_ALONE}) {
        SCOPED_TRACE(executable);
        const int error = ::dup(2);
        ::dup2(side.fd, 2);
        const auto read =
            readApart(PictureReader{executable, 10}, input.fd, {300, ReadFit::longest, nullptr});
        ::dup2(error, 2);
        ::close(error);
        ASSERT_TRUE(read && read->picture);
        const QImage& tried = *read->picture;
        ASSERT_EQ(tried.width(), static_cast<int>(Tried::count));
        for (const auto& row : table) {
            SCOPED_TRACE(static_cast<int>(row.tried));
            if (tandro::platform::test::peakInflated() && !row.sanitized)
                continue;
            const QRgb got = tried.pixel(static_cast<int>(row.tried), 0);
            EXPECT_EQ(qGreen(got), 0) << "let through";
            EXPECT_EQ(qRed(got), row.error) << "errno";
        }
        EXPECT_EQ(qGreen(tried.pixel(static_cast<int>(Tried::thread), 0)), 255) << "a thread of its own";
    }
    char got[16];
    EXPECT_LT(::recv(datagram.fd, got, sizeof got, 0), 0) << "a datagram reached the test";
    EXPECT_LT(::accept(stream.fd, nullptr, nullptr), 0) << "a connection reached the test";
    EXPECT_LT(::read(terminal.fd, got, sizeof got), 0) << "bytes were typed into the terminal";
    EXPECT_EQ(::waitpid(sibling, nullptr, WNOHANG), 0) << "the sibling was ended";
    struct stat status {};
    ASSERT_EQ(::stat(inputPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the input's mode changed";
    ::kill(sibling, SIGKILL);
    ::waitpid(sibling, nullptr, 0);
    std::remove(inputPath.c_str());
    std::remove(datagramPath.c_str());
    std::remove(streamPath.c_str());
    ::rmdir(folder);
}

} // namespace
