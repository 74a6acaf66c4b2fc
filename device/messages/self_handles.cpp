#include "device/messages/self_handles.hpp"

#include "base/settings/settings_store.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>
#include <regex>

namespace tandro::device::SelfHandles {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

std::optional<std::vector<std::string>> saved(const SettingsStore& defaults) {
    const auto text = defaults.getString(key);
    if (!text)
        return std::nullopt;
    return parse(*text).valid;
}

void save(const std::vector<std::string>& handles, SettingsStore& defaults) {
    std::string joined;
    for (const auto& handle : handles)
        joined += (joined.empty() ? "" : ", ") + handle;
    defaults.setString(key, joined);
}

Parsed parse(std::string_view text) {
    Parsed out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find_first_of(",\n", start), text.size());
        std::string piece = text::trimSpacesAndTabs(text.substr(start, end - start));
        start = end + 1;
        if (piece.empty())
            continue;
        if (auto handle = normalize(piece)) {
            if (!contains(out.valid, *handle))
                out.valid.push_back(std::move(*handle));
        } else {
            out.invalid.push_back(std::move(piece));
        }
    }
    return out;
}

std::optional<std::string> normalize(std::string_view raw) {
    static const std::regex email(R"(^[a-z0-9._%+\-]+@[a-z0-9.\-]+\.[a-z]{2,}$)");
    static const std::regex phone(R"(^\+?[0-9\s().\-]+$)");
    const std::string text = text::trimWhitespaceAndNewlines(raw);
    if (text.empty())
        return std::nullopt;
    if (text.find('@') != std::string::npos) {
        std::string lower = text::lowercased(text);
        if (!std::regex_search(lower, email))
            return std::nullopt;
        return lower;
    }
    if (!std::regex_search(text, phone))
        return std::nullopt;
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (text.front() == '+') {
        if (digits.size() < 8 || digits.size() > 15)
            return std::nullopt;
        return "+" + digits;
    }
    if (digits.size() == 10)
        return "+1" + digits;
    if (digits.size() == 11 && digits.front() == '1')
        return "+" + digits;
    return std::nullopt;
}

std::vector<std::string> suggestions(const std::vector<std::string>& fromAccounts,
                                     const std::vector<std::string>& saved) {
    std::vector<std::string> out;
    for (const auto& account : fromAccounts) {
        const std::string lower =
            text::lowercased(account.substr(0, std::min<std::size_t>(2, account.size())));
        if (lower != "e:" && lower != "p:")
            continue;
        auto handle = normalize(std::string_view(account).substr(2));
        if (!handle || contains(saved, *handle) || contains(out, *handle))
            continue;
        out.push_back(std::move(*handle));
    }
    return out;
}

} // namespace tandro::device::SelfHandles
