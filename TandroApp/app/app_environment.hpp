#pragma once

#include "api/client/api_client.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

class AppInfo;
class HttpTransport;
class SettingsStore;
class TokenStoring;

/// The build and runtime configuration of the client: which service it talks to, how it names itself,
/// whether this is a development build and which sign-in ways the build offers. Made once at start-up.
struct AppEnvironment {
    /// The service's base URL (scheme, host, port).
    std::string server = std::string(staging);
    std::string version = "0.1.0";
    std::string build = "1";
    std::string gitSHA = "dev";
    std::string displayName = "tandro";
    /// Launch arguments and the server override are honoured only in development builds.
    bool isDev = false;
    bool passkeys = false;
    bool signInWithApple = false;
    std::optional<std::string> googleClientID{};
    /// The web page that starts a new business in the browser.
    std::string startURL = std::string(startPage);
    /// Where the maps' tiles come from: "{z}", "{x}" and "{y}" stand for a tile's zoom, column and row.
    std::string mapTiles = std::string(standardMapTiles);
    /// The credit the tiles ask for, drawn on every map, and where it leads (none: nowhere).
    std::string mapCredit = std::string(standardMapCredit);
    std::optional<std::string> mapCreditLink = std::string(standardMapCreditLink);

    bool operator==(const AppEnvironment&) const = default;

    static constexpr std::string_view staging = "https://staging.tandro.app";
    static constexpr std::string_view startPage = "https://tandro.app/start";
    /// OpenStreetMap's standard tiles.
    static constexpr std::string_view standardMapTiles = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    /// The credit OpenStreetMap's tiles ask for.
    static constexpr std::string_view standardMapCredit = "\u00a9 OpenStreetMap contributors";
    static constexpr std::string_view standardMapCreditLink = "https://www.openstreetmap.org/copyright";

    /// From the build's information keys and the standard defaults (read only in development builds, for
    /// the "TandroServer" override: an https URL, or any URL on "localhost"; in every build for the
    /// "TandroMapTiles" address, taken when `tileAddress` accepts it, and with it its credit: the
    /// "TandroMapCredit" text and the "TandroMapCreditLink" https address, OpenStreetMap's while unset; the
    /// standard tiles always carry OpenStreetMap's).
    static AppEnvironment current(const AppInfo& info, const SettingsStore& defaults);

    /// A tile address with "{z}", "{x}" and "{y}" that makes an https URL (an http one only on this
    /// computer).
    static bool tileAddress(std::string_view address);

    /// "KorvanelApp/<version> (<system> <major.minor>; PC)", with the running kernel's name and release.
    [[nodiscard]] std::string userAgent() const;
    /// The user agent for a given system name and release text (only its major and minor numbers are kept).
    [[nodiscard]] std::string userAgent(const std::string& system, const std::string& release) const;

    /// The client settings of this environment: its server and user agent, 3 attempts, 0.5 s back-off,
    /// 8 s longest wait, 45 s deadline.
    [[nodiscard]] APIClient::Configuration configuration() const;
    /// A new service client over the token store and the transport.
    [[nodiscard]] std::shared_ptr<APIClient> makeClient(std::shared_ptr<TokenStoring> tokens,
                                                        std::shared_ptr<HttpTransport> transport) const;
};

} // namespace tandro
