#include "platform/image/qt/picture_reader.hpp"

#include "platform/image/picture_message.hpp"
#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_work.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "platform/process/command_runner.hpp"
#include "platform/process/confinement.hpp"
#include "platform/process/program_start.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tandro::platform {

namespace {

constexpr std::int64_t readLimit = std::int64_t{imageReadLimitMB} << 20;
constexpr const char* readerName = "tandro-picture-reader";

/// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int given) : fd(given) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

/// Reads what `fd` has, at most `size` bytes, once it has some before `deadline`: the bytes read, 0 at the
/// end of the stream, -1 on an error or at the deadline.
ssize_t readBefore(int fd, std::uint8_t* into, std::size_t size,
                   std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return -1;
        const ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

/// Reads exactly `size` bytes into `into` before `deadline`; false at the end of the stream, an error or
/// the deadline.
bool readWhole(int fd, std::uint8_t* into, std::size_t size, std::chrono::steady_clock::time_point deadline) {
    while (size > 0) {
        const ssize_t got = readBefore(fd, into, size, deadline);
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

/// Whether the stream ends before `deadline` with nothing more.
bool endsThere(int fd, std::chrono::steady_clock::time_point deadline) {
    std::uint8_t more = 0;
    return readBefore(fd, &more, 1, deadline) == 0;
}

bool writeWhole(int fd, const std::uint8_t* from, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

/// Whether a picture of `header` is one the read asked for: within its side, or, for the shortest side, its
/// bytes within the bound alone.
bool asked(const PictureHeader& header, int longest, bool shorter) {
    if (longest <= 0)
        return true;
    const int side = shorter ? std::min(header.width, header.height) : std::max(header.width, header.height);
    return side <= longest;
}

} // namespace

PictureReader pictureReader() {
    PictureReader out{{}, imageReadSeconds};
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = self.parent_path().parent_path() / "lib" / "tandro" / readerName;
        if (::access(beside.c_str(), X_OK) == 0) {
            out.executable = beside;
            return out;
        }
    }
#ifdef TANDRO_PICTURE_READER_BUILT
    out.executable = TANDRO_PICTURE_READER_BUILT;
#endif
    return out;
}

std::optional<QImage> readApart(const PictureReader& reader, int input, int longest, bool shorter,
                                const char* format) {
    if (reader.executable.empty() || input < 0)
        return std::nullopt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    Descriptor from(ends[0]), to(ends[1]);
    // A pipe as large as the system lets it be: the picture comes in a few turns, not a few hundred.
    ::fcntl(from.fd, F_SETPIPE_SZ, 1 << 20);
    // None of the program's environment, which may hold what the reader has no use for; only glibc's
    // malloc told to take its large blocks in huge pages: a fresh process's every page is a fault, and the
    // decoder's buffers are tens of megabytes.
    static const std::vector<std::string> environment{"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"};
    int pid = -1;
    try {
        pid = startProgram(reader.executable.string(),
                           {std::to_string(longest), shorter ? "1" : "0", format ? format : "-"},
                           {.streams = {input, to.fd, -1}, .environment = environment});
    } catch (const LaunchError&) {
        return std::nullopt;
    }
    to.reset();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(reader.seconds));
    std::optional<QImage> out;
    std::uint8_t head[pictureHeaderBytes];
    if (readWhole(from.fd, head, sizeof head, deadline)) {
        const auto header = pictureHeader(head, readLimit);
        if (header && asked(*header, longest, shorter)) {
            QImage picture(header->width, header->height,
                           header->alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            if (!picture.isNull() && picture.sizeInBytes() == picturePixelBytes(*header) &&
                readWhole(from.fd, picture.bits(), static_cast<std::size_t>(picture.sizeInBytes()),
                          deadline) &&
                endsThere(from.fd, deadline))
                out = std::move(picture);
        }
    }
    // Whatever it did, it ends here. Its whole picture and the end of its output came: it has closed it, as
    // it does ending. A reader that ended with a failure gives none.
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

std::optional<QImage> readApart(const PictureReader& reader, std::span<const std::uint8_t> file, int longest,
                                bool shorter, const char* format) {
    Descriptor memory(::memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (memory.fd < 0 || !writeWhole(memory.fd, file.data(), file.size()))
        return std::nullopt;
    // Sealed, the reader maps bytes nobody can change under it.
    ::fcntl(memory.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    if (::lseek(memory.fd, 0, SEEK_SET) != 0)
        return std::nullopt;
    return readApart(reader, memory.fd, longest, shorter, format);
}

int pictureReaderMain(int argc, char** argv, const ExtraPictureKind& extra) {
    // No privileges gained by anything it could start, no core left by a crash, and ended with the program.
    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (argc != 4)
        return 2;
    const int longest = std::atoi(argv[1]);
    const bool shorter = std::strcmp(argv[2], "1") == 0;
    const char* format = std::strcmp(argv[3], "-") == 0 ? nullptr : argv[3];

    // The bytes: mapped where they are a file (never copied), read whole from anything else.
    std::vector<std::uint8_t> read;
    std::span<const std::uint8_t> file;
    struct stat status {};
    if (::fstat(0, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        void* mapped =
            ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, 0, 0);
        if (mapped == MAP_FAILED)
            return 1;
        file = {static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(status.st_size)};
    } else {
        std::uint8_t chunk[1 << 16];
        for (;;) {
            const ssize_t got = ::read(0, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return 1;
            if (got == 0)
                break;
            if (static_cast<std::int64_t>(read.size()) + got > readLimit)
                return 1;
            read.insert(read.end(), chunk, chunk + got);
        }
        file = read;
    }

    // The decoders' threads take small stacks: a thread's stack is counted in the bound.
    pthread_attr_t threads;
    if (::pthread_attr_init(&threads) == 0) {
        ::pthread_attr_setstacksize(&threads, std::size_t{2} << 20);
        ::pthread_setattr_default_np(&threads);
        ::pthread_attr_destroy(&threads);
    }
    // Its memory, bounded by the kernel: every private page it writes counts. A sanitizer's own shadow
    // memory stands far past any such bound, so a sanitized reader is bounded by the time alone.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit memory{static_cast<rlim_t>(readLimit), static_cast<rlim_t>(readLimit)};
    if (::setrlimit(RLIMIT_DATA, &memory) != 0)
        return 1;
#endif

    // Everything the read needs opened, it is kept from the files and the network before any byte of the
    // picture is looked at. A sanitizer's runtime opens /proc, starts its symbolizer and traces its threads.
    openPictureReaders(format);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    (void)confineThisProcess(Confine::all);
#else
    (void)confineThisProcess(Confine::networkAlone);
#endif

    std::optional<QImage> picture = extra ? extra(file) : std::nullopt;
    if (!picture)
        picture = readPicture(file, longest, shorter, format, true);
    if (!picture || picture->isNull())
        return 1;
    const bool alpha = picture->hasAlphaChannel();
    const QImage made =
        converted(*picture, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    picture.reset();
    if (made.isNull())
        return 1;
    // Its rows lie one after another (32-bit pixels, rows of whole words): the message goes in two writes.
    const auto head = pictureHeaderOf({made.width(), made.height(), alpha});
    if (made.bytesPerLine() != static_cast<qsizetype>(made.width()) * 4 ||
        !writeWhole(1, head.data(), head.size()) ||
        !writeWhole(1, made.constBits(), static_cast<std::size_t>(made.sizeInBytes())))
        return 1;
    return 0;
}

} // namespace tandro::platform
