/*
 * Keeps a table of keys with values of mixed kinds and answers for its texts in layers. `find`
 * gives the raw entry, `text` narrows it to strings, and `string` also drops texts that `isSet`
 * rejects. The build's own table is filled once, on the first call of `main`, and is read-only
 * from then on.
 */
#include "core/app_info.hpp"

#include "core/app_info_values.hpp"

namespace tandro {

AppInfo::AppInfo(std::initializer_list<std::pair<const std::string, Value>> entries) : values_(entries) {}

const AppInfo& AppInfo::main() {
    static const AppInfo info = [] {
        AppInfo built;
        for (const auto& [key, value] : generated::kAppInfo) {
            if (!value.empty()) {
                built.set(std::string(key), std::string(value));
            }
        }
        return built;
    }();
    return info;
}

void AppInfo::set(std::string key, Value value) {
    values_.insert_or_assign(std::move(key), std::move(value));
}

void AppInfo::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
}

const AppInfo::Value* AppInfo::find(std::string_view key) const {
    auto it = values_.find(key);
    // The pointer leads into the map itself: it survives changes to other keys, but not the
    // removal of this one.
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::string> AppInfo::text(std::string_view key) const {
    const Value* value = find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(value)) {
        return *s;
    }
    return std::nullopt;
}

std::optional<std::string> AppInfo::string(std::string_view key) const {
    auto value = text(key);
    if (!value || !isSet(*value)) {
        return std::nullopt;
    }
    return value;
}

bool AppInfo::isSet(std::string_view text) {
    return !text.empty() && !text.starts_with("$(");
}

} // namespace tandro
