// The reading process with picture kinds of the tests' own, whose readers fail as a hostile picture could
// make a library's: a picture holding one of the marks below is read by its kind's reader before any other.
#include "platform/image/qt/picture_reader.hpp"
#include "platform/image/qt/reader/sanitizer_bound.hpp"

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
            return std::nullopt;
        });
}
