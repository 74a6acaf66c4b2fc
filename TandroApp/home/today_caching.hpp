#pragma once

#include "api/wire/reports/today_overview_response.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tandro {

/// The last day overview of each business, kept so that Home shows a day at once. No operation reports a
/// failure: an unreadable copy reads as none, a failed write leaves the old copy.
class TodayCaching {
public:
    virtual ~TodayCaching() = default;
    virtual std::optional<TodayOverviewResponse> load(const std::string& org) = 0;
    virtual void save(const TodayOverviewResponse& today, const std::string& org) = 0;
    virtual void remove(const std::string& org) = 0;
    /// Forgets every business's copy.
    virtual void removeAll() = 0;
    /// Whether the operations are cheap enough for the main thread.
    virtual bool instant() const { return false; }
};

/// In memory, for the development launch modes and tests.
class MemoryTodayCache final : public TodayCaching {
public:
    std::optional<TodayOverviewResponse> load(const std::string& org) override;
    void save(const TodayOverviewResponse& today, const std::string& org) override;
    void remove(const std::string& org) override;
    void removeAll() override;
    bool instant() const override { return true; }

private:
    std::mutex lock_;
    std::map<std::string, TodayOverviewResponse> items_;
};

/// One JSON file per business in a folder named "today"; its calls touch the disk, so the Home model runs
/// them on the file queue. Holds no state: any thread may use it.
class FileTodayCache final : public TodayCaching {
public:
    /// The folder that holds the files; it is created by the first save.
    explicit FileTodayCache(std::filesystem::path directory);

    std::optional<TodayOverviewResponse> load(const std::string& org) override;
    /// Written to a temporary file readable only by the owner, then renamed into place.
    void save(const TodayOverviewResponse& today, const std::string& org) override;
    void remove(const std::string& org) override;
    /// Deletes the folder, but only when it is a real folder (not a link) named "today" and not a root.
    void removeAll() override;

    /// The file of a business: the id's letters, marks and numbers of any script and "_" and "-", "_" when
    /// none is left, then ".json".
    std::filesystem::path file(const std::string& org) const;
    const std::filesystem::path& directory() const { return directory_; }

private:
    std::filesystem::path directory_;
};

} // namespace tandro
