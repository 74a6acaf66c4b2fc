#pragma once

#include "base/async/time.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {
class SettingsStore;
struct AppPaths;
struct KitBrand;
} // namespace tandro

namespace tandro::voice {

/// Live-conversation state that every process of the app group sees: where frames can be posted to the
/// running conversation, when the line started reconnecting, and a request to stop sharing. No cache: every
/// call reads or writes the shared suite. The frame token itself is a secret and never goes into the suite:
/// it lives in a file of its own (mode 0600, in the user's runtime folder, and only when that folder is a
/// private one).
class LiveShare {
public:
    /// How long a written frame token is served, in seconds.
    static constexpr double lifetime = 1740;
    static constexpr double reconnectWindow = 40;
    static constexpr double stopWindow = 30;
    static constexpr std::string_view framePath = "api/device/live/frame";

    struct Endpoint {
        std::string url;
        std::string token;
        bool operator==(const Endpoint&) const = default;
    };

    LiveShare(std::shared_ptr<SettingsStore> group, std::filesystem::path tokenFile);
    /// The app group's suite in the configuration folder and the token file in the runtime folder.
    static LiveShare forGroup(const AppPaths& paths, const KitBrand& brand);

    /// Publishes a base URL and frame token; a token file that cannot be written leaves no token.
    void write(std::string_view baseURL, std::string_view frameToken, rt::WallTime now);
    /// The frame endpoint and the token while the token is fresh; none otherwise.
    std::optional<Endpoint> read(rt::WallTime now) const;
    /// Withdraws the token and the reconnecting mark; the base URL and a stop request stay.
    void clear();
    void setReconnecting(bool on, rt::WallTime now);
    bool isReconnecting(rt::WallTime now) const;
    void requestStopSharing(rt::WallTime now);
    bool stopSharingRequested(rt::WallTime now) const;
    void clearStopSharing();

    /// The service's base URL for a live line URL: "ws" becomes "http", anything else "https"; path "/", no
    /// query. None when the text is no URL.
    static std::optional<std::string> baseURL(std::string_view liveURL);

private:
    std::shared_ptr<SettingsStore> group_;
    std::filesystem::path tokenFile_;
};

} // namespace tandro::voice
