#include "platform/portal/desktop_portal.hpp"

#include <algorithm>

namespace tandro::platform::portal {

namespace {

bool nameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A unique name as the bus gives them: ":" and dot-separated elements of letters, digits, "_" and "-".
bool uniqueName(std::string_view name) {
    if (name.size() < 2 || name.size() > 255 || name.front() != ':')
        return false;
    std::size_t element = 0;
    std::size_t elements = 0;
    for (const char c : name.substr(1)) {
        if (c == '.') {
            if (element == 0)
                return false;
            element = 0;
            ++elements;
        } else if (nameCharacter(c)) {
            ++element;
        } else {
            return false;
        }
    }
    return element > 0 && elements > 0;
}

bool pathElement(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c != '-' && nameCharacter(c); });
}

} // namespace

std::string requestPath(std::string_view caller, std::string_view token) {
    // A unique name's "-" would be no character of a path, where the portal's rule keeps it.
    if (!uniqueName(caller) || caller.find('-') != std::string_view::npos || !pathElement(token))
        return {};
    std::string sender(caller.substr(1));
    std::replace(sender.begin(), sender.end(), '.', '_');
    return std::string(kPath) + "/request/" + sender + "/" + std::string(token);
}

bool fromPortal(std::string_view sender, std::string_view owner) {
    return uniqueName(owner) && sender == owner;
}

} // namespace tandro::platform::portal
