#pragma once

#include "api/wire/reports/today_overview_response.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tandro {

/// The day overview of each business, kept between launches so that Home shows the last day at once.
class TodayCaching {
public:
    virtual ~TodayCaching() = default;
    virtual std::optional<TodayOverviewResponse> load(const std::string& org) = 0;
    virtual void save(const std::string& org, const TodayOverviewResponse& today) = 0;
    /// Forgets every business's day.
    virtual void clear() = 0;
    /// Whether its calls are cheap enough for the main thread.
    virtual bool loadsInstantly() const = 0;
};

/// In memory, for the development launch modes and tests.
class MemoryTodayCache final : public TodayCaching {
public:
    std::optional<TodayOverviewResponse> load(const std::string& org) override;
    void save(const std::string& org, const TodayOverviewResponse& today) override;
    void clear() override;
    bool loadsInstantly() const override { return true; }

private:
    std::mutex lock_;
    std::map<std::string, TodayOverviewResponse> items_;
};

/// One JSON file per business in a folder; its calls touch the disk, so the caller runs them off the main
/// thread.
class FileTodayCache final : public TodayCaching {
public:
    explicit FileTodayCache(std::filesystem::path directory);
    std::optional<TodayOverviewResponse> load(const std::string& org) override;
    void save(const std::string& org, const TodayOverviewResponse& today) override;
    void clear() override;
    bool loadsInstantly() const override { return false; }

private:
    /// The file of a business; none for an id that is not a plain file name.
    std::optional<std::filesystem::path> file(const std::string& org) const;
    std::filesystem::path directory_;
};

} // namespace tandro
