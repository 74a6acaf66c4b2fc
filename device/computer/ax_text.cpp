#include "device/computer/ax_text.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

namespace tandro::device::AXText {

std::string roleWord(const std::string& role) {
    std::string out;
    for (std::size_t i = 0; i < role.size(); ++i) {
        if (role.compare(i, 2, "AX") == 0) {
            ++i;
            continue;
        }
        out += role[i];
    }
    return out;
}

std::string cut(const std::string& text, std::size_t keep, std::size_t limit) {
    if (text::graphemeCount(text) <= limit) {
        return text;
    }
    return text::graphemePrefix(text, keep) + "\u2026";
}

std::string cleaned(const std::string& text) {
    return cut(text::oneLine(text), 80, 80);
}

} // namespace tandro::device::AXText
