/*
 * Measures one picture read in a fresh run of the same test binary, so that earlier tests leave no
 * trace in the peaks. readInItsOwnProcess writes the file to a temporary folder, names the paths
 * and options in environment variables and starts the binary again. In that child the initialiser
 * of `asked` finds the variables, reads the picture, writes a line of figures and the raw pixels,
 * and exits. The parent waits, parses that output into a ReadPeak and removes the folder. Both
 * sides must agree on the variables, the order of the figures and the newline after them.
 */
#include "tests/platform/image/read_peak.hpp"

#include "platform/image/qt/qt_image_codec.hpp"
#include "tests/platform/image/gui_application.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tandro::platform::test {

namespace {

constexpr const char* inputVariable = "TANDRO_READ_PEAK_IN";
constexpr const char* outputVariable = "TANDRO_READ_PEAK_OUT";
constexpr const char* longestVariable = "TANDRO_READ_PEAK_LONGEST";
constexpr const char* kindVariable = "TANDRO_READ_PEAK_KIND";

/// A field of /proc/self/status in bytes.
std::int64_t statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name = std::string(field) + ":";
    // The kernel writes lines such as "VmHWM:   2048 kB": atoll skips the blanks and stops at the
    // unit, so this one gives 2048 * 1024 = 2097152. A field that isn't there gives 0.
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::atoll(line.c_str() + name.size()) * 1024;
    return 0;
}

/// In the process started to read: the read, its peak and its picture written out, and the process ended
/// before any test runs.
bool readWhenAsked() {
    const char* input = std::getenv(inputVariable);
    const char* output = std::getenv(outputVariable);
    // An ordinary test run has neither variable and leaves here. The other two are read unchecked
    // below, so all four must be set together.
    if (!input || !output)
        return false;
    std::ifstream in(input, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const int longest = std::atoi(std::getenv(longestVariable));
    const int kind = std::atoi(std::getenv(kindVariable));
    guiApplication();
    const auto codec = makeQtImageCodec();
    // Its reader's libraries opened, and the peak so far forgotten.
    (void)codec->info(file);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    // Taken after the reset and before the read, so the codec and the file's bytes count as held
    // already. With 40 MiB here and a high mark of 52 MiB, the read's peak is 12 MiB.
    const std::int64_t before = statusBytes("VmRSS");
    std::optional<DecodedImage> picture;
    bool read = false;
    if (kind == static_cast<int>(ReadKind::decoded)) {
        picture = codec->decoded(file, longest);
        read = picture.has_value();
    } else if (kind == static_cast<int>(ReadKind::squarePng)) {
        read = codec->squarePng(file, longest).has_value();
    } else {
        read = codec->jpeg(file, longest, 0.85).has_value();
    }
    const std::int64_t peak = statusBytes("VmHWM") - before;
    // The reading process is the only child this one has had.
    rusage children{};
    // Counts only children already waited for and gives the largest one, in kibibytes on Linux.
    getrusage(RUSAGE_CHILDREN, &children);
    std::ofstream out(output, std::ios::binary);
    out << peak << ' ' << std::int64_t{children.ru_maxrss} * 1024 << ' ' << read << ' '
        << (picture ? picture->width : 0) << ' ' << (picture ? picture->height : 0) << ' '
        << (picture ? picture->stride : 0) << '\n';
    if (picture)
        out.write(reinterpret_cast<const char*>(picture->pixels.data()),
                  static_cast<std::streamsize>(picture->pixels.size()));
    // _Exit flushes no stream and runs no destructor, so the output must be closed first.
    out.close();
    std::_Exit(0);
}

[[maybe_unused]] const bool asked = readWhenAsked();

} // namespace

void expectWithinTheBound(const ReadPeak& read, const std::vector<std::uint8_t>& file) {
    if (peakInflated())
        return;
    EXPECT_GT(read.readerPeak, 0);
    EXPECT_LE(read.readerPeak - static_cast<std::int64_t>(file.size()),
              std::int64_t{imageReadCeilingMB} << 20);
    // A 2048 by 1536 picture at four bytes a pixel is 12 MiB, so the caller may reach 2 * 12 + 8 =
    // 32 MiB. Without a picture only the 8 MiB remain.
    EXPECT_LE(read.peak, 2 * read.picture.sizeInBytes() + (8 << 20));
}

std::optional<ReadPeak> readInItsOwnProcess(const std::vector<std::uint8_t>& file, int longest,
                                            ReadKind kind) {
    char folder[] = "/tmp/read-peak-XXXXXX";
    if (!mkdtemp(folder))
        return std::nullopt;
    const std::string input = std::string(folder) + "/in", output = std::string(folder) + "/out";
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // the child starts.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.push_back(std::string(inputVariable) + "=" + input);
    environment.push_back(std::string(outputVariable) + "=" + output);
    environment.push_back(std::string(longestVariable) + "=" + std::to_string(longest));
    environment.push_back(std::string(kindVariable) + "=" + std::to_string(static_cast<int>(kind)));
    // Holds pointers into the strings of `environment`, so it is filled only once that vector has
    // stopped growing.
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    // Excludes every test, should the child ever reach the test runner.
    char none[] = "--gtest_filter=-*";
    char* argv[] = {self, none, nullptr};
    pid_t child = 0;
    std::optional<ReadPeak> out;
    int status = 0;
    // A failed start, a death by signal or a nonzero exit all leave `out` empty.
    if (posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()) == 0 &&
        waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream in(output, std::ios::binary);
        std::int64_t peak = 0, readerPeak = 0;
        int read = 0, width = 0, height = 0;
        std::size_t stride = 0;
        // Taking the newline here puts the stream on the first pixel byte.
        if (in >> peak >> readerPeak >> read >> width >> height >> stride && in.get() == '\n') {
            out = ReadPeak{peak, readerPeak, {}};
            if (read && width > 0 && height > 0) {
                QImage picture(width, height, QImage::Format_RGBX8888);
                for (int y = 0; y < height; ++y) {
                    in.read(reinterpret_cast<char*>(picture.scanLine(y)),
                            static_cast<std::streamsize>(stride));
                }
                // Pixels cut short leave the picture null, while the peaks are kept.
                if (in)
                    out->picture = picture;
            } else if (read) {
                // The kinds that give no pixels report a size of 0 by 0; one pixel stands for
                // their success, so that a null picture still means a failed read.
                out->picture = QImage(1, 1, QImage::Format_RGBX8888);
            }
        }
    }
    // rmdir removes only an empty folder, so both files go first.
    std::remove(output.c_str());
    std::remove(input.c_str());
    rmdir(folder);
    return out;
}

} // namespace tandro::platform::test
