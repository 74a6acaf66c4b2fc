#pragma once

#include "TandroDesktop/crash/crash_event.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class AppInfo;

/// Crash and hang reports of our own. Reporting is on only when the build names an https destination
/// ("TandroCrashReports"); then the fatal-signal handler writes to a pre-opened file in the reports folder,
/// the crash a previous run left there becomes a report at this start, and reports are scrubbed, queued as
/// files (mode 0600) and posted to the destination. Every breadcrumb and event passes the scrub hooks first.
class CrashReporting {
public:
    /// The information key of the destination.
    static constexpr std::string_view destinationKey = "TandroCrashReports";

    /// Posts one queued report (JSON) to the destination; answers whether it was taken. Runs on the
    /// uploader's own thread.
    using Send = std::function<bool(const std::string& destination, const std::string& body)>;

    struct Options {
        /// Where the crash file and the queue live.
        std::filesystem::path folder;
        /// The home folder, shown as "~" in paths.
        std::string home;
        /// The system's name and release ("Linux", "6.1.0"), for the report's context.
        std::string osName;
        std::string osRelease;
        Send send;
        /// Whether to install the fatal-signal handler (tests of the queue leave it off).
        bool installHandler = true;
    };

    /// Reads the destination from the information keys and starts reporting, or leaves it off; never fails.
    static std::shared_ptr<CrashReporting> start(const AppInfo& info, Options options);

    /// The trimmed destination when it is an https URL that is set; none otherwise.
    static std::optional<std::string> destination(const AppInfo& info);
    static std::string releaseName(const AppInfo& info);

    /// The hooks: a cleaned breadcrumb or none to drop it; a cleaned event (never dropped).
    static std::optional<Breadcrumb> scrub(const Breadcrumb& breadcrumb);
    static CrashEvent scrub(CrashEvent event);

    [[nodiscard]] bool reporting() const { return reporting_; }
    [[nodiscard]] const std::string& release() const { return release_; }
    [[nodiscard]] const std::string& environment() const { return environment_; }

    /// Records a breadcrumb (scrubbed; the last 100 are kept and go with the next event).
    void addBreadcrumb(const Breadcrumb& breadcrumb);
    /// Queues a message event of the given level and starts sending it.
    void captureMessage(const std::string& message, const std::string& level);
    /// Waits at most `limit` for the queue to be sent.
    void flush(std::chrono::milliseconds limit);

    /// Report files waiting to be sent, oldest first.
    [[nodiscard]] std::vector<std::filesystem::path> queued() const;

    ~CrashReporting();

private:
    CrashReporting() = default;
    void finish(CrashEvent& event) const;
    void enqueue(CrashEvent event);
    void sendQueued();

    bool reporting_ = false;
    std::string destination_;
    std::string release_;
    std::string environment_;
    Options options_;
    std::mutex lock_;
    std::vector<Breadcrumb> breadcrumbs_;
    struct Uploader;
    std::shared_ptr<Uploader> uploader_;
};

} // namespace tandro
