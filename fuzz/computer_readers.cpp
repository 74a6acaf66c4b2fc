// What computer use's readers take from other programs and from the system: the systemd scope a process runs
// in (its application's id), and the names and values of other programs' controls as the lists write them. A
// scope gives a dotted id without a path; a list line is one line; a cleaned text has no line break and at
// most 80 characters and an ellipsis.
#include "base/text/unicode.hpp"
#include "device/computer/ax_text.hpp"
#include "device/computer/computer_background.hpp"
#include "fuzz/support/target.hpp"
#include "platform/apps/app_identity.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(computer_readers) {
    if (input.empty()) {
        return;
    }
    const char kind = input.front();
    const std::string text(input.substr(1));
    switch (kind % 3) {
    case 0:
        if (const auto id = platform::apps::scopeDesktopId(text)) {
            fuzz::require(!id->empty() && id->find('.') != std::string::npos,
                          "a scope's id is a dotted name");
            fuzz::require(id->find('/') == std::string::npos, "a scope's id is no path");
        }
        break;
    case 1: {
        const std::string cleaned = device::AXText::cleaned(text);
        fuzz::require(cleaned.find('\n') == std::string::npos && cleaned.find('\r') == std::string::npos,
                      "a cleaned text is one line");
        fuzz::require(text::graphemeCount(cleaned) <= 81,
                      "a cleaned text keeps at most 80 characters and the ellipsis");
        break;
    }
    default: {
        const std::size_t split = text.find('\0');
        const std::string name = text.substr(0, split);
        const std::optional<std::string> value =
            split == std::string::npos ? std::nullopt : std::optional<std::string>(text.substr(split + 1));
        const std::string line =
            device::BackgroundIndex::line(static_cast<int>(text.size()), static_cast<int>(text.size() % 12),
                                          "AXButton", name, value, text.size() % 2 == 0, {1.5, -2.5, 1e9, 0});
        fuzz::require(line.find('\n') == std::string::npos, "a list line is one line");
        break;
    }
    }
}
