#include "device/linux_app_ids.hpp"

#include "platform/apps/app_identity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace tandro::device {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

TEST(LinuxAppIds, EveryIdIsListedOnceWithALabelOrABundleId) {
    std::set<std::string> seen;
    for (const auto& row : linuxApps()) {
        const auto ids = row.ids();
        ASSERT_FALSE(ids.empty());
        EXPECT_TRUE(row.label || !row.bundleId.empty()) << ids.front() << " says nothing";
        for (const auto id : ids) {
            EXPECT_FALSE(id.empty()) << ids.front();
            EXPECT_TRUE(seen.insert(lower(id)).second) << id << " is listed twice";
        }
    }
}

// An id as the identity rule hands it on, for a sample of a family ("pinentry-*" as "pinentry-efl").
std::string sample(std::string_view id) {
    std::string out(id);
    if (out.ends_with('*'))
        out.replace(out.size() - 1, 1, "efl");
    return out;
}

TEST(LinuxAppIds, EachFormOfARowIsFoundByTheIdTheIdentityRuleGives) {
    using platform::apps::AppFacts;
    const auto split = [](std::string_view list) {
        std::vector<std::string> out;
        for (std::size_t at = 0; at < list.size();) {
            const auto space = std::min(list.find(' ', at), list.size());
            out.push_back(sample(list.substr(at, space - at)));
            at = space + 1;
        }
        return out;
    };
    using Installed = std::function<std::optional<std::string>(std::string_view)>;
    const Installed none = [](std::string_view) { return std::optional<std::string>(); };
    for (const auto& row : linuxApps()) {
        std::vector<std::pair<AppFacts, Installed>> cases;
        for (auto& id : split(row.flatpak))
            cases.push_back({{.flatpakId = id, .windowClass = "Other", .executable = "bwrap"}, none});
        for (auto& id : split(row.desktop)) {
            cases.push_back({{.scopeId = id, .executable = "other"}, none});
            // A window class named like an installed desktop file gives the file's id.
            const Installed file = [id](std::string_view wanted) {
                return wanted == id ? std::optional<std::string>(id) : std::nullopt;
            };
            cases.push_back({{.windowClass = id, .executable = "other"}, file});
        }
        for (auto& id : split(row.executable))
            cases.push_back({{.windowClass = "Other", .executable = id}, none});
        for (auto& id : split(row.windowClass))
            cases.push_back({{.windowClass = id}, none});
        for (const auto& [facts, installed] : cases) {
            const auto id = platform::apps::appId(facts, installed);
            ASSERT_TRUE(id);
            EXPECT_EQ(linuxAppFor(*id), &row) << *id;
        }
    }
    EXPECT_EQ(linuxAppFor(""), nullptr);
    EXPECT_EQ(linuxAppFor("bash"), nullptr);
    EXPECT_EQ(linuxAppFor("pinentry-"), nullptr);
}

TEST(LinuxAppIds, BundleIdsOfCallAppsAndBrowsers) {
    const std::pair<const char*, std::optional<std::string_view>> cases[] = {
        {"zoom", "us.zoom.xos"},
        {"slack", "com.tinyspeck.slackmacgap"},
        {"com.slack.Slack", "com.tinyspeck.slackmacgap"},
        {"teams-for-linux", "com.microsoft.teams2"},
        {"chrome", "com.google.Chrome"},
        {"Google-chrome", "com.google.Chrome"},
        {"firefox-esr", "org.mozilla.firefox"},
        {"chromium", "org.chromium.Chromium"},
        {"org.chromium.Chromium", "org.chromium.Chromium"},
        {"us.zoom.Zoom", "us.zoom.xos"},
        {"signal-desktop", std::nullopt},
        {"kitty", std::nullopt},
        {"bash", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [id, bundle] : cases)
        EXPECT_EQ(bundleIdFor(id), bundle) << id;
}

TEST(LinuxAppIds, TheDesktopsOwnAppsCarryTheirLabels) {
    struct Case {
        const char* id;
        AppLabel label;
    };
    const Case cases[] = {
        {"org.gnome.Terminal", AppLabel::terminal},
        {"gnome-terminal-server", AppLabel::terminal},
        {"kitty", AppLabel::terminal},
        {"foot", AppLabel::terminal},
        {"pinentry-gnome3", AppLabel::hardBlocked},
        {"gcr-prompter", AppLabel::hardBlocked},
        {"gnome-shell", AppLabel::hardBlocked},
        {"kscreenlocker_greet", AppLabel::hardBlocked},
        {"org.keepassxc.KeePassXC", AppLabel::offLimits},
        {"1password", AppLabel::offLimits},
        {"firefox-esr", AppLabel::browser},
        {"chromium", AppLabel::browser},
        {"google-chrome", AppLabel::browser},
        {"slack", AppLabel::comms},
        {"gnome-control-center", AppLabel::settings},
        {"thunderbird", AppLabel::comms},
    };
    for (const auto& c : cases) {
        const auto* row = linuxAppFor(c.id);
        ASSERT_TRUE(row) << c.id;
        EXPECT_EQ(row->label, c.label) << c.id;
    }
}

} // namespace
} // namespace tandro::device
