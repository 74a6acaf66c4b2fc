/*
 * Pins the plain values a session is built from: the stored text of spaces and sections, the
 * wording shown for service errors, and the settings AppEnvironment::current derives from an
 * AppInfo and a SettingsStore. Each test makes its own inputs and compares results by value, with
 * no fixture or network. Several walk a table of inputs and expected outputs and put the input
 * into the failure message, so a broken row can be told from its neighbours. The environment tests
 * write to the store first and then call current() again for each check, because an environment is
 * a value worked out at that call.
 */
#include "TandroApp/app/app_environment.hpp"
#include "TandroApp/app/app_section.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/space.hpp"
#include "api/client/api_error.hpp"
#include "base/settings/settings_store.hpp"
#include "core/app_info.hpp"
#include "core/business.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

// Parsing is exact about case and about the colon. "business:" with nothing after it still gives a
// business, one with an empty id, while "business" without the colon gives nothing at all.
TEST(Space, StoredForms) {
    EXPECT_EQ(Space::from("me"), Space::me());
    EXPECT_EQ(Space::from("business:b-1"), Space::business("b-1"));
    EXPECT_EQ(Space::from("business:"), Space::business(""));
    for (const char* other : {"Me", "business", "", "Business:b-1"})
        EXPECT_EQ(Space::from(other), std::nullopt) << other;
    // stored() has to write what from() reads, since the remembered space goes through both.
    EXPECT_EQ(Space::business("b-1").stored(), "business:b-1");
    EXPECT_EQ(Space::me().stored(), "me");
}

// Some roles have wording of their own, such as "orders", which becomes "Orders and delivery". A
// role without one gets its first letter raised: "émile" becomes "Émile", so raising only ASCII
// letters would fail here. An empty role stays empty.
TEST(Business, RoleNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"owner", "Owner"},           {"member", "Team member"}, {"orders", "Orders and delivery"},
        {"bookkeeper", "Bookkeeper"}, {"driver", "Driver"},      {"", ""},
        {"Owner", "Owner"},           {"émile", "Émile"},
    };
    for (const auto& [role, name] : cases)
        EXPECT_EQ(Business::roleName(role), name) << role;
}

TEST(AppSection, RawValuesTitlesAndIcons) {
    EXPECT_EQ(appSectionFrom("home"), AppSection::home);
    EXPECT_EQ(appSectionFrom("Home"), std::nullopt);
    EXPECT_EQ(appSectionFrom("calendar"), AppSection::calendar);
    // The round trip over allCases keeps rawValue and appSectionFrom in step: a listed section
    // whose raw value does not parse back to itself fails here.
    for (AppSection section : AppSections::allCases)
        EXPECT_EQ(appSectionFrom(rawValue(section)), section);
    EXPECT_EQ(title(AppSection::customers), "Customers");
    EXPECT_EQ(icon(AppSection::customers), "person.2");
    EXPECT_EQ(icon(AppSection::calendar), "calendar.badge.clock");
}

TEST(Problem, FromServiceErrors) {
    const Problem failed = Problem::didntGoThrough();
    EXPECT_EQ(failed.headline, "That didn\u2019t go through.");
    const APIError rateLimited(APIError::server{429, APIError::Code("rate_limited"), "slow", 5, {}});
    // The service's own message, "slow", does not reach the person; the wait of 5 does, as
    // waitSeconds.
    EXPECT_EQ(app::problemOf(rateLimited),
              (Problem{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad, 5}));
    // With no wait given, waitSeconds falls back to 60, which agrees with the advice to wait a
    // minute.
    EXPECT_EQ(app::problemOf(APIError(APIError::server{429, APIError::Code("rate_limited"), "", {}, {}}))
                  .waitSeconds,
              60);
    // The code decides, not the status: a 429 with the code "busy" is the general problem, and its
    // wait of 5 is dropped.
    EXPECT_EQ(app::problemOf(APIError(APIError::server{429, APIError::Code("busy"), "", 5, {}})), failed);
    const Problem offline = app::problemOf(APIError(APIError::offline{}));
    EXPECT_TRUE(offline.isOffline);
    EXPECT_EQ(offline.tone, Problem::Tone::attention);
    // These failures have no wording of their own, so a signed-out or unreadable answer reads the
    // same as a timeout.
    for (const APIError& e : {APIError(APIError::timedOut{}), APIError(APIError::transport{"-1"}),
                              APIError(APIError::signedOut{}), APIError(APIError::notAvailable{}),
                              APIError(APIError::unreadable{"x"})})
        EXPECT_EQ(app::problemOf(e), failed);
    // Equality takes the wait into account: 5 and 6 make different problems. The comparisons above
    // therefore check the seconds as well as the words.
    EXPECT_NE(app::problemOf(rateLimited),
              app::problemOf(APIError(APIError::server{429, APIError::Code("rate_limited"), "", 6, {}})));
}

TEST(AppEnvironment, FromTheInformationKeysAndTheDevelopmentOverride) {
    auto defaults = SettingsStore::inMemory();
    EXPECT_EQ(AppEnvironment::current(AppInfo{}, *defaults), AppEnvironment{});

    // Flags are compared as exact text, so "YES" turns passkeys on while "yes" leaves Sign in with
    // Apple off. A value still in the form $(NAME) counts as not given, which is why
    // googleClientID ends up empty.
    AppInfo info{{"TandroIdentity", "dev"},
                 {"TandroServer", "https://edge.example.com"},
                 {"CFBundleShortVersionString", "1.4.2"},
                 {"TandroPasskeys", "YES"},
                 {"TandroSignInWithApple", "yes"},
                 {"TandroGoogleClientID", "$(GOOGLE)"}};
    AppEnvironment env = AppEnvironment::current(info, *defaults);
    EXPECT_TRUE(env.isDev);
    EXPECT_EQ(env.server, "https://edge.example.com");
    EXPECT_TRUE(env.passkeys);
    EXPECT_FALSE(env.signInWithApple);
    EXPECT_EQ(env.googleClientID, std::nullopt);

    const std::pair<const char*, const char*> overrides[] = {
        {"https://other.example", "https://other.example"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"ws://localhost", "ws://localhost"},
        {"http://127.0.0.1:8080", "https://edge.example.com"},
        {"http://elsewhere.example", "https://edge.example.com"},
        {"not a url", "https://edge.example.com"},
    };
    for (const auto& [value, server] : overrides) {
        // The rows share one store and overwrite the same key, so a refused value must lead back
        // to info's address and not to the one an earlier row had set.
        defaults->setString("TandroServer", value);
        EXPECT_EQ(AppEnvironment::current(info, *defaults).server, server) << value;
    }
    // "Dev" is not "dev": without the exact identity the stored address is ignored, although the
    // same address was taken in the first row above.
    info.set("TandroIdentity", "Dev");
    defaults->setString("TandroServer", "https://other.example");
    EXPECT_EQ(AppEnvironment::current(info, *defaults).server, "https://edge.example.com");
    // An address still in $(NAME) form is no address either, and with the override off the staging
    // server is what remains.
    info.set("TandroServer", "$(SERVER)");
    EXPECT_EQ(AppEnvironment::current(info, *defaults).server, AppEnvironment::staging);
    // The flag is set as a bool this time and passkeys stay off; of the values tried here, only
    // the text "YES" turns them on.
    info.set("TandroPasskeys", true);
    EXPECT_FALSE(AppEnvironment::current(info, *defaults).passkeys);
}

// The maps' tile address is a setting of every build, taken when it makes a web address of the tiles.
TEST(AppEnvironment, TheMapTilesAddressIsASettingWithTheStandardTilesByDefault) {
    auto defaults = SettingsStore::inMemory();
    EXPECT_EQ(AppEnvironment::current(AppInfo{}, *defaults).mapTiles,
              "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    const std::pair<const char*, bool> addresses[] = {
        {"https://tiles.example/{z}/{x}/{y}.png", true},
        {"https://tiles.example/{z}/{y}/{x}@2x.png?key=k", true},
        {"http://127.0.0.1:8080/{z}/{x}/{y}.png", true},
        {"http://localhost/{z}/{x}/{y}", true},
        {"http://tiles.example/{z}/{x}/{y}.png", false},
        {"https://tiles.example/{z}/{x}.png", false},
        {"https://tiles.example/{s}/{z}/{x}/{y}.png", false},
        {"https://user:pw@tiles.example/{z}/{x}/{y}.png", false},
        {"file:///tmp/{z}/{x}/{y}.png", false},
        {"/{z}/{x}/{y}.png", false},
        {"not a url {z}{x}{y}", false},
    };
    // The AppInfo is empty, so the setting works without the development identity. A refused
    // address gives the standard tiles instead of an empty value.
    for (const auto& [address, taken] : addresses) {
        defaults->setString("TandroMapTiles", address);
        EXPECT_EQ(AppEnvironment::current(AppInfo{}, *defaults).mapTiles,
                  taken ? address : AppEnvironment::standardMapTiles)
            << address;
    }
}

// The map's credit follows its tile address: OpenStreetMap's for the standard tiles and for another address
// without a credit of its own; its link only when it is a web page.
TEST(AppEnvironment, TheMapCreditFollowsTheTileAddress) {
    const std::string osm(AppEnvironment::standardMapCredit);
    const std::optional<std::string> osmLink = std::string(AppEnvironment::standardMapCreditLink);
    // The first three fields are what is stored, with nullopt leaving the key unset; shown and
    // leads are the credit and link expected from them.
    const struct {
        std::optional<std::string> tiles, credit, link;
        std::string shown;
        std::optional<std::string> leads;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, osm, osmLink},
        {std::nullopt, "\u00a9 Other maps", "https://other.example/credit", osm, osmLink},
        {std::string(AppEnvironment::standardMapTiles), "\u00a9 Other maps", std::nullopt, osm, osmLink},
        {"https://tiles.example/{z}/{x}/{y}.png", std::nullopt, std::nullopt, osm, osmLink},
        {"https://tiles.example/{z}/{x}/{y}.png", "\u00a9 Other maps", "https://other.example/credit",
         "\u00a9 Other maps", "https://other.example/credit"},
        {"https://tiles.example/{z}/{x}/{y}.png", "\u00a9 Other maps", std::nullopt, "\u00a9 Other maps",
         std::nullopt},
        {"https://tiles.example/{z}/{x}/{y}.png", "<b>Other</b>", "javascript:alert(1)", "<b>Other</b>",
         std::nullopt},
        {"https://tiles.example/{z}/{x}/{y}.png", "Other", "https://me:pw@other.example/", "Other",
         std::nullopt},
        {"https://tiles.example/{z}/{x}.png", "\u00a9 Other maps", std::nullopt, osm, osmLink},
    };
    for (const auto& c : cases) {
        // A new store for each row, so a key that one row leaves unset does not keep the value of
        // the row before.
        auto defaults = SettingsStore::inMemory();
        if (c.tiles)
            defaults->setString("TandroMapTiles", *c.tiles);
        if (c.credit)
            defaults->setString("TandroMapCredit", *c.credit);
        if (c.link)
            defaults->setString("TandroMapCreditLink", *c.link);
        const auto env = AppEnvironment::current(AppInfo{}, *defaults);
        SCOPED_TRACE(c.tiles.value_or("-") + " " + c.credit.value_or("-") + " " + c.link.value_or("-"));
        // The credit is kept as plain text, so "<b>Other</b>" comes back unchanged. In the last
        // row the tile address lacks {y} and is refused, so the stored credit is ignored with it
        // and OpenStreetMap's is shown.
        EXPECT_EQ(env.mapCredit, c.shown);
        // A link that is not taken, such as a javascript: one or one with a password, leaves the
        // custom credit without a link; it does not bring back the standard link, which belongs to
        // another credit.
        EXPECT_EQ(env.mapCreditLink, c.leads);
    }
}

TEST(AppEnvironment, UserAgentAndClientConfiguration) {
    AppEnvironment env;
    env.version = "1.4.2";
    // The system release is cut to its first two numbers: "6.1.0-18-amd64" becomes 6.1, and "6"
    // stays as it is.
    EXPECT_EQ(env.userAgent("Linux", "6.1.0-18-amd64"), "KorvanelApp/1.4.2 (Linux 6.1; PC)");
    EXPECT_EQ(env.userAgent("Linux", "6"), "KorvanelApp/1.4.2 (Linux 6; PC)");
    // Without arguments the system part depends on the machine running the test, so only the fixed
    // start is compared.
    EXPECT_TRUE(env.userAgent().starts_with("KorvanelApp/1.4.2 ("));
    const auto configuration = env.configuration();
    EXPECT_EQ(configuration.server, AppEnvironment::staging);
    EXPECT_EQ(configuration.attempts, 3);
    // These fractions are exact in binary, so comparing them with EXPECT_EQ is sound.
    EXPECT_EQ(configuration.backoff, 0.5);
    EXPECT_EQ(configuration.longestWait, 8.0);
    EXPECT_EQ(configuration.deadline, 45.0);
}

} // namespace
} // namespace tandro
