#include "TandroApp/home/today_caching.hpp"

#include "base/json/json.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace tandro {

std::optional<TodayOverviewResponse> MemoryTodayCache::load(const std::string& org) {
    std::lock_guard guard(lock_);
    auto it = items_.find(org);
    if (it == items_.end())
        return std::nullopt;
    return it->second;
}

void MemoryTodayCache::save(const std::string& org, const TodayOverviewResponse& today) {
    std::lock_guard guard(lock_);
    items_.insert_or_assign(org, today);
}

void MemoryTodayCache::clear() {
    std::lock_guard guard(lock_);
    items_.clear();
}

FileTodayCache::FileTodayCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::optional<std::filesystem::path> FileTodayCache::file(const std::string& org) const {
    // A business id names a file only when it cannot reach outside the folder.
    const bool plain = !org.empty() && std::all_of(org.begin(), org.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
    if (!plain)
        return std::nullopt;
    return directory_ / ("today-" + org + ".json");
}

std::optional<TodayOverviewResponse> FileTodayCache::load(const std::string& org) {
    const auto path = file(org);
    if (!path)
        return std::nullopt;
    std::ifstream in(*path);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::decode<TodayOverviewResponse>(text.str());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FileTodayCache::save(const std::string& org, const TodayOverviewResponse& today) {
    const auto path = file(org);
    if (!path)
        return;
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    std::ofstream(*path) << json::encode(today);
}

void FileTodayCache::clear() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("today-") && name.ends_with(".json"))
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace tandro
