#include "device/linux_app_ids.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
    for (const auto& row : linuxAppIds()) {
        EXPECT_FALSE(row.id.empty());
        EXPECT_TRUE(row.label || !row.bundleId.empty()) << row.id << " says nothing";
        EXPECT_TRUE(seen.insert(lower(row.id)).second) << row.id << " is listed twice";
    }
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
        const auto ids = linuxAppIds(c.label);
        EXPECT_NE(std::find(ids.begin(), ids.end(), c.id), ids.end()) << c.id;
    }
}

} // namespace
} // namespace tandro::device
