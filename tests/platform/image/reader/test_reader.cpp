// The reading process with picture kinds of the tests' own, whose readers fail as a hostile picture could
// make a library's, or that tries what a confined reader cannot: a picture holding one of the marks below is
// read by its kind's reader before any other.
#include "platform/image/qt/picture_reader.hpp"
#include "platform/image/qt/reader/sanitizer_bound.hpp"

#include <QColor>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool holds(std::span<const std::uint8_t> file, std::string_view mark) {
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    return bytes.find(mark) != std::string_view::npos;
}

/// White where the reader was refused with EACCES, black where it was not.
QRgb refused(int result) {
    const bool was = result < 0 && errno == EACCES;
    if (result >= 0)
        ::close(result);
    return was ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

/// What the confined reader may still do, a pixel each: open a file, make a TCP socket, make a local one
/// (white: refused).
QImage triedOutside() {
    QImage out(3, 1, QImage::Format_RGB32);
    out.setPixel(0, 0, refused(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC)));
    out.setPixel(1, 0, refused(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    out.setPixel(2, 0, refused(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    return tandro::platform::pictureReaderMain(
        argc, argv, [](std::span<const std::uint8_t> file) -> std::optional<QImage> {
            if (holds(file, "tandro-test-kind:crash"))
                std::raise(SIGSEGV);
            if (holds(file, "tandro-test-kind:runaway")) {
                // Takes memory a page at a time, each one written, until the bound stops it.
                std::vector<char*> taken;
                for (;;) {
                    char* page = static_cast<char*>(std::malloc(1 << 20));
                    if (!page)
                        std::abort();
                    std::memset(page, 1, 1 << 20);
                    taken.push_back(page);
                }
            }
            if (holds(file, "tandro-test-kind:hang"))
                for (;;)
                    std::this_thread::sleep_for(std::chrono::seconds(1));
            if (holds(file, "tandro-test-kind:outside"))
                return triedOutside();
            return std::nullopt;
        });
}
