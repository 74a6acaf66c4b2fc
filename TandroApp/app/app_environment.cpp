/*
 * Builds the program's settings from the build's information keys and the stored defaults, and
 * turns them into API clients. The build's own server comes before a stored one, and a server or
 * tile address that fails its check leaves the earlier value standing, with no error reported. The
 * result is a plain value that the later calls only read: makeClient takes its settings from
 * configuration, which asks userAgent for the system's name and release.
 */
#include "TandroApp/app/app_environment.hpp"

#include "base/settings/settings_store.hpp"
#include "core/app_info.hpp"

#include <boost/url/parse.hpp>

#include <sys/utsname.h>

namespace tandro {

namespace {

// Parses as an absolute URL with a host.
bool isURL(std::string_view text) {
    const auto url = boost::urls::parse_absolute_uri(text);
    return url.has_value();
}

bool acceptedOverride(std::string_view text) {
    const auto url = boost::urls::parse_absolute_uri(text);
    if (!url || !url->has_authority() || url->encoded_host().empty())
        return false;
    // Any host passes over https, while localhost passes with whatever scheme it has. Both are
    // compared as written, case included.
    return url->scheme() == "https" || url->encoded_host() == "localhost";
}

// An https page with a host and no login in it.
bool creditLink(std::string_view text) {
    const auto url = boost::urls::parse_absolute_uri(text);
    return url && url->scheme() == "https" && url->has_authority() && !url->encoded_host().empty() &&
           !url->has_userinfo();
}

bool loopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// "6.1.0-18-amd64" gives "6.1".
std::string majorMinor(const std::string& release) {
    std::string out;
    int dots = 0;
    for (char c : release) {
        if (c == '.') {
            if (++dots == 2)
                break;
            out += c;
        } else if (c >= '0' && c <= '9') {
            out += c;
        } else {
            break;
        }
    }
    // "6.-rc" stops at the dash with "6." and loses the dot; a release that starts with a letter
    // leaves nothing and becomes "0".
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out.empty() ? "0" : out;
}

} // namespace

AppEnvironment AppEnvironment::current(const AppInfo& info, const SettingsStore& defaults) {
    AppEnvironment env;
    // An absent key equals no text, so a build without an identity is not a development one.
    env.isDev = info.string(AppInfo::TandroIdentity) == "dev";
    if (auto server = info.string(AppInfo::TandroServer); server && isURL(*server))
        env.server = *server;
    // Comes after the build's own server, so that an accepted override wins.
    if (env.isDev)
        if (auto override = defaults.getString("TandroServer"); override && acceptedOverride(*override))
            env.server = *override;
    env.version = info.string(AppInfo::CFBundleShortVersionString).value_or("0.1.0");
    env.build = info.string(AppInfo::CFBundleVersion).value_or("1");
    env.gitSHA = info.string(AppInfo::TandroGitSHA).value_or("dev");
    env.displayName = info.string(AppInfo::CFBundleDisplayName).value_or("tandro");
    env.passkeys = info.string(AppInfo::TandroPasskeys) == "YES";
    env.signInWithApple = info.string(AppInfo::TandroSignInWithApple) == "YES";
    env.googleClientID = info.string(AppInfo::TandroGoogleClientID);
    if (auto tiles = defaults.getString("TandroMapTiles"); tiles && tileAddress(*tiles)) {
        env.mapTiles = *tiles;
        // Another server's tiles carry the credit that server asks for: its link only when it is a web page.
        if (auto credit = defaults.getString("TandroMapCredit"); credit && *tiles != standardMapTiles) {
            env.mapCredit = *credit;
            // Cleared first, so a credit without an acceptable link leads nowhere instead of to
            // the default credit's page.
            env.mapCreditLink = std::nullopt;
            if (auto link = defaults.getString("TandroMapCreditLink"); link && creditLink(*link))
                env.mapCreditLink = *link;
        }
    }
    return env;
}

// Braces do not parse in a URL, so the check runs on a sample tile: "/{z}/{x}/{y}.png" is tested
// as "/0/0/0.png".
bool AppEnvironment::tileAddress(std::string_view address) {
    std::string url(address);
    for (const std::string_view part : {"{z}", "{x}", "{y}"}) {
        const auto at = url.find(part);
        if (at == std::string::npos)
            return false;
        // Built anew rather than replaced in place: g++ 12 warns falsely (-Wrestrict) on that replace.
        url = url.substr(0, at) + '0' + url.substr(at + part.size());
    }
    // Only the first of each mark was replaced, so a repeated "{z}" or an unknown mark is refused
    // here.
    if (url.find_first_of("{}") != std::string::npos)
        return false;
    const auto parsed = boost::urls::parse_absolute_uri(url);
    if (!parsed || !parsed->has_authority() || parsed->encoded_host().empty() || parsed->has_userinfo())
        return false;
    return parsed->scheme() == "https" ||
           (parsed->scheme() == "http" && loopbackHost(parsed->encoded_host()));
}

std::string AppEnvironment::userAgent() const {
    utsname name{};
    if (uname(&name) != 0)
        return userAgent("Linux", "0");
    return userAgent(name.sysname, name.release);
}

std::string AppEnvironment::userAgent(const std::string& system, const std::string& release) const {
    return APIClient::userAgent(version, system, majorMinor(release), "PC");
}

APIClient::Configuration AppEnvironment::configuration() const {
    APIClient::Configuration configuration(server, userAgent());
    configuration.attempts = 3;
    configuration.backoff = 0.5;
    configuration.longestWait = 8.0;
    configuration.deadline = 45.0;
    return configuration;
}

// Each call builds a new configuration, and so asks the system for its name again.
std::shared_ptr<APIClient> AppEnvironment::makeClient(std::shared_ptr<TokenStoring> tokens,
                                                      std::shared_ptr<HttpTransport> transport) const {
    return std::make_shared<APIClient>(configuration(), std::move(tokens), std::move(transport));
}

} // namespace tandro
