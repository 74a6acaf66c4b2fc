// links: tandro_platform_image_qt Qt6::Gui heif jpeg png16
#include <benchmark/benchmark.h>

#include "bench/support/pictures.hpp"
#include "platform/image/qt/picture_read.hpp"
#include "platform/image/qt/picture_reader.hpp"
#include "platform/image/qt/qt_image_codec.hpp"
#include "tests/support/heic_files.hpp"
#include "tests/support/written_pictures.hpp"

#include <QImage>

#include <libheif/heif.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// Reading a phone's photo to the program's longest side of 2,048 through the codec: a HEIC as phones write
// them (a grid of tiles of 512) of 24, 48 and 56 MP at 8 and 10 bits, a HEIC of one coded picture of 24 MP,
// and a JPEG of 24 MP, all of photo-like content (a smooth scene under grain). The time of a read in the
// reading process, its start included, and `peak_MiB`, what this process's peak resident memory rose by over
// one read, `reader_MiB` the reading process's own peak. `to_in_process` is its time over the same read done
// in this process (as the codec read every picture before it had a reading process; at most 1.25 is the
// goal), and where libvips' `vipsthumbnail` is installed, `to_vipsthumbnail` its time over vipsthumbnail's
// `--size 2048` of the same file and `vips_MiB` vipsthumbnail's own peak. Beside them, the read as it was
// done before the codec scaled rows: libheif's (or Qt's) full decode to 32-bit pixels, copied, then shrunk by
// Qt.
//
// BM_ReadLarge reads camera photos of 12, 48 and 200 MP as baseline and progressive JPEGs, and a 61 MP PNG
// with transparency, to 2,048 the same ways: `reader_MiB` and `reader_s` the reading process's peak and
// time (none where its bound refuses the picture: a progressive JPEG's coefficients are held whole),
// `here_MiB` and `here_s` the same read in this process (unbounded), and `vips_MiB` and `vips_s` what
// `/usr/bin/time -v` tells of `vipsthumbnail --size 2048` on the same file where it is installed, and
// `to_vipsthumbnail` and `to_vipsthumbnail_MiB` the reading process's time and peak over vipsthumbnail's.
// `file_MiB` is the file's size: the reading process maps it, and its pages stand in its peak.

namespace {

using namespace tandro;
using bench::application;

constexpr int width = 5712, height = 4284, longest = 2048;

/// The photo-like scene at 24 MP in RGB.
QImage photo() {
    QImage image(width, height, QImage::Format_RGB888);
    int rgb[3];
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            test::heic_detail::colourAt(x, y, width, height, rgb);
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<std::uint8_t>(rgb[c]);
        }
    }
    return image;
}

/// The HEIC of `shape`, made once.
const std::vector<std::uint8_t>& heicOf(const test::HeicShape& shape) {
    static std::map<std::tuple<int, int, int, int>, std::vector<std::uint8_t>> made;
    auto& bytes = made[{shape.width, shape.height, shape.bits, shape.tile}];
    if (bytes.empty())
        bytes = test::heicOf(shape);
    return bytes;
}

const std::vector<std::uint8_t>& heic() {
    return heicOf({width, height, 8});
}

const std::vector<std::uint8_t>& jpeg() {
    static const std::vector<std::uint8_t> bytes =
        bench::jpegOf(photo().convertToFormat(QImage::Format_RGB32), 90);
    return bytes;
}

/// A field of /proc/self/status in MiB.
double statusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::atof(line.c_str() + name.size()) / 1024;
    return 0;
}

/// The read timed, and what one read raised the peak resident memory by.
void timed(benchmark::State& state, const std::function<bool()>& read) {
    (void)application();
    // What earlier reads freed is given back first, so that the rise is this read's own.
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const double before = statusMiB("VmRSS");
    const bool picture = read();
    state.counters["peak_MiB"] = statusMiB("VmHWM") - before;
    if (!picture)
        state.SkipWithError("no picture");
    for (auto _ : state)
        benchmark::DoNotOptimize(read());
}

/// The mean seconds of `times` runs of `run`.
double seconds(const std::function<void()>& run, int times = 5) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

/// The peak resident memory of `vipsthumbnail` making the program's thumbnail of `in` into `out`, in MiB; 0
/// when it did not run. Told by `time`, a small process that starts it: a process started from this one would
/// count this one's peak before it, its pages before its program replaced them.
double vipsPeak(const std::string& in, const std::string& out) {
    const std::string command = "/usr/bin/time -f %M vipsthumbnail " + in + " --size " +
                                std::to_string(longest) + " -o " + out + " 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    double kilobytes = 0;
    if (std::fscanf(pipe, "%lf", &kilobytes) != 1)
        kilobytes = 0;
    pclose(pipe);
    return kilobytes / 1024;
}

/// Whether `vipsthumbnail` is on PATH.
bool haveVips() {
    return std::system("command -v vipsthumbnail >/dev/null 2>&1") == 0;
}

/// What `/usr/bin/time -v` tells of `command`: its wall-clock seconds and its peak resident MiB; a peak of
/// -1 where it failed.
std::pair<double, double> timeOf(const std::string& command, const std::string& log) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(("/usr/bin/time -v " + command + " 2> " + log).c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(log);
    std::string line;
    double peak = 0;
    const std::string field = "Maximum resident set size (kbytes):";
    while (std::getline(in, line))
        if (const auto at = line.find(field); at != std::string::npos)
            peak = std::atof(line.c_str() + at + field.size()) / 1024;
    return {wall, status == 0 ? peak : -1};
}

/// The reading process's own peak resident MiB over a read of `file` to `longest`, run by itself on the file
/// (its peak told through the codec would be this process's: a child started by a spawn shares this
/// process's memory until it runs the reader); -1 where it read none.
double readerPeakMiB(const std::vector<std::uint8_t>& file) {
    char folder[] = "/tmp/photo-reader-XXXXXX";
    if (!mkdtemp(folder))
        return -1;
    const std::string in = std::string(folder) + "/in", log = std::string(folder) + "/log";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const auto [wall, peak] = timeOf(platform::pictureReader().executable.string() + " " +
                                         std::to_string(longest) + " longest - < " + in + " > /dev/null",
                                     log);
    (void)wall;
    std::remove(in.c_str());
    std::remove(log.c_str());
    rmdir(folder);
    return peak;
}

/// The seconds a read through the codec took, by its file.
std::map<const std::vector<std::uint8_t>*, double>& took() {
    static std::map<const std::vector<std::uint8_t>*, double> out;
    return out;
}

/// The codec's read timed, and beside it the same read in this process.
void readThroughTheCodec(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    const auto codec = platform::makeQtImageCodec();
    const auto read = [&] { return codec->decoded(file, longest).has_value(); };
    timed(state, read);
    state.counters["reader_MiB"] = readerPeakMiB(file);
    // Fewer runs of the largest.
    const int times = file.size() > (8 << 20) ? 2 : 5;
    const double apart = seconds([&] { (void)read(); }, times);
    const double here =
        seconds([&] { (void)platform::readPicture(file, longest, false, nullptr, false); }, times);
    state.counters["to_in_process"] = apart / here;
    took()[&file] = apart;
}

/// vipsthumbnail's `--size 2048` of the file timed, and its peak: run after every read through the codec, so
/// that the reading process's peak, the most of any child's so far, is its own.
void vipsThumbnail(benchmark::State& state, const std::vector<std::uint8_t>& file) {
    for (auto _ : state) {
    }
    if (!haveVips()) {
        state.SkipWithError("no vipsthumbnail");
        return;
    }
    char folder[] = "/tmp/photo-read-XXXXXX";
    if (!mkdtemp(folder))
        return;
    const std::string in = std::string(folder) + "/in", out = std::string(folder) + "/out.v";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const std::string command = "vipsthumbnail " + in + " --size " + std::to_string(longest) + " -o " + out;
    const double vips = seconds([&] { (void)std::system(command.c_str()); }, file.size() > (8 << 20) ? 2 : 5);
    state.counters["vips_s"] = vips;
    if (took().count(&file))
        state.counters["to_vipsthumbnail"] = took()[&file] / vips;
    state.counters["vips_MiB"] = vipsPeak(in, out);
    std::remove(out.c_str());
    std::remove(in.c_str());
    rmdir(folder);
}

/// A HEIC as a phone writes it: a grid of tiles of 512 of state.range(0) MP (24, 48 or 56) at
/// state.range(1) bits.
const std::vector<std::uint8_t>& grid(const benchmark::State& state) {
    const int megapixels = static_cast<int>(state.range(0));
    const auto [w, h] = megapixels == 56   ? std::pair{8640, 6480}
                        : megapixels == 48 ? std::pair{8064, 6048}
                                           : std::pair{width, height};
    return heicOf({w, h, static_cast<int>(state.range(1)), heif_orientation_normal, 512});
}

void BM_ReadHeicGrid(benchmark::State& state) {
    readThroughTheCodec(state, grid(state));
}

void BM_VipsThumbnailHeicGrid(benchmark::State& state) {
    vipsThumbnail(state, grid(state));
}

/// A HEIC of one coded picture of 24 MP at state.range(0) bits.
void BM_ReadHeic(benchmark::State& state) {
    readThroughTheCodec(state, heicOf({width, height, static_cast<int>(state.range(0))}));
}

void BM_VipsThumbnailHeic(benchmark::State& state) {
    vipsThumbnail(state, heicOf({width, height, static_cast<int>(state.range(0))}));
}

void BM_VipsThumbnailJpeg(benchmark::State& state) {
    vipsThumbnail(state, jpeg());
}

void BM_Baseline_HeicFullRgbaCopiedThenScaled(benchmark::State& state) {
    (void)heic();
    timed(state, [&] {
        heif_context* context = heif_context_alloc();
        heif_image_handle* handle = nullptr;
        heif_image* image = nullptr;
        QImage scaled;
        if (heif_context_read_from_memory_without_copy(context, heic().data(), heic().size(), nullptr).code ==
                heif_error_Ok &&
            heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
            heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
                    .code == heif_error_Ok) {
            int stride = 0;
            const std::uint8_t* pixels =
                heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
            const QImage copy = QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
            scaled = copy.scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        if (image)
            heif_image_release(image);
        if (handle)
            heif_image_handle_release(handle);
        heif_context_free(context);
        return !scaled.isNull();
    });
}

void BM_ReadJpeg(benchmark::State& state) {
    readThroughTheCodec(state, jpeg());
}

void BM_Baseline_JpegFullDecodeThenScaled(benchmark::State& state) {
    (void)jpeg();
    timed(state, [&] {
        const QImage full = QImage::fromData(jpeg().data(), static_cast<int>(jpeg().size()));
        return !full.scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation).isNull();
    });
}

BENCHMARK(BM_ReadHeicGrid)
    ->ArgsProduct({{24, 48, 56}, {8, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHeic)->Arg(8)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_HeicFullRgbaCopiedThenScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_JpegFullDecodeThenScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsThumbnailHeicGrid)
    ->ArgsProduct({{24, 48, 56}, {8, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsThumbnailHeic)->Arg(8)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsThumbnailJpeg)->Iterations(1)->Unit(benchmark::kMillisecond);
/// A camera photo of `width` by `height` written by libjpeg a row at a time (never held whole): a gradient
/// with grain, at quality 90, 4:2:0.
std::vector<std::uint8_t> cameraJpeg(int w, int h, bool progressive) {
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &data, &size);
    compress.image_width = static_cast<JDIMENSION>(w);
    compress.image_height = static_cast<JDIMENSION>(h);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&compress);
    jpeg_start_compress(&compress, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
    std::uint32_t grain = 7;
    while (compress.next_scanline < compress.image_height) {
        const auto y = static_cast<int>(compress.next_scanline);
        for (int x = 0; x < w; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int d = static_cast<int>(grain >> 27) - 16;
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(40 + 180 * x / w + d, 0, 255));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(60 + 150 * y / h + d, 0, 255));
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(200 - 120 * (x + y) / (w + h) + d, 0, 255));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&compress, rows, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    std::vector<std::uint8_t> out(data, data + size);
    std::free(data);
    return out;
}

/// A 7,800 by 7,800 PNG with transparency, of the same grain and an alpha that falls across it.
std::vector<std::uint8_t> largePng() {
    constexpr int side = 7800;
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    tandro::test::pngWritesInto(png, out);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(side) * 4);
    std::uint32_t grain = 11;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int d = static_cast<int>(grain >> 27) - 16;
            row[4 * x] = static_cast<png_byte>(std::clamp(40 + 180 * x / side + d, 0, 255));
            row[4 * x + 1] = static_cast<png_byte>(std::clamp(60 + 150 * y / side + d, 0, 255));
            row[4 * x + 2] = static_cast<png_byte>(std::clamp(120 + d, 0, 255));
            row[4 * x + 3] = static_cast<png_byte>(255 * x / side);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct LargePhoto {
    const char* what;
    std::function<std::vector<std::uint8_t>()> file;
};

const LargePhoto largePhotos[] = {
    {"12 MP baseline JPEG", [] { return cameraJpeg(4000, 3000, false); }},
    {"12 MP progressive JPEG", [] { return cameraJpeg(4000, 3000, true); }},
    {"48 MP baseline JPEG", [] { return cameraJpeg(8000, 6000, false); }},
    {"48 MP progressive JPEG", [] { return cameraJpeg(8000, 6000, true); }},
    {"200 MP baseline JPEG", [] { return cameraJpeg(16320, 12240, false); }},
    {"200 MP progressive JPEG", [] { return cameraJpeg(16320, 12240, true); }},
    {"61 MP RGBA PNG", largePng},
};

void BM_ReadLarge(benchmark::State& state) {
    const LargePhoto& photo = largePhotos[state.range(0)];
    state.SetLabel(photo.what);
    (void)application();
    const std::vector<std::uint8_t> file = photo.file();
    state.counters["file_MiB"] = static_cast<double>(file.size()) / (1 << 20);
    char folder[] = "/tmp/photo-read-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string in = std::string(folder) + "/in", out = std::string(folder) + "/out.v";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // The reading process, its bytes handed over in a sealed memory file as the codec hands them, from a
    // process forked for the case: the most its children held is then the reading process's own.
    int ends[2];
    if (::pipe(ends) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    double readerSeconds = -1;
    if (const pid_t child = ::fork(); child == 0) {
        ::close(ends[0]);
        const auto codec = platform::makeQtImageCodec();
        bool read = false;
        const double took = seconds([&] { read = codec->decoded(file, longest).has_value(); }, 2);
        const double report[2] = {read ? took : -1, 0};
        (void)!::write(ends[1], report, sizeof report);
        std::_Exit(0);
    } else {
        ::close(ends[1]);
        double report[2] = {-1, 0};
        (void)!::read(ends[0], report, sizeof report);
        ::close(ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        readerSeconds = report[0];
        if (report[0] >= 0) {
            state.counters["reader_s"] = report[0];
            state.counters["reader_MiB"] = readerPeakMiB(file);
        }
    }
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const double before = statusMiB("VmRSS");
    bool here = false;
    state.counters["here_s"] =
        seconds([&] { here = platform::readPicture(file, longest, false, nullptr, true).has_value(); }, 1);
    state.counters["here_MiB"] = statusMiB("VmHWM") - before;
    if (haveVips()) {
        const auto [wall, peak] =
            timeOf("vipsthumbnail " + in + " --size " + std::to_string(longest) + " -o " + out,
                   std::string(folder) + "/log");
        state.counters["vips_s"] = wall;
        state.counters["vips_MiB"] = peak;
        if (readerSeconds >= 0 && peak > 0) {
            state.counters["to_vipsthumbnail"] = readerSeconds / wall;
            state.counters["to_vipsthumbnail_MiB"] = state.counters["reader_MiB"] / peak;
        }
        std::remove(out.c_str());
        std::remove((std::string(folder) + "/log").c_str());
    }
    std::remove(in.c_str());
    rmdir(folder);
    if (!here)
        state.SkipWithError("no picture");
    for (auto _ : state) {
    }
}

BENCHMARK(BM_ReadLarge)
    ->DenseRange(0, std::size(largePhotos) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
