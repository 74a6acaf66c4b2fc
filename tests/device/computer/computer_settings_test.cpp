/*
 * Checks the stored settings for computer use: the on switch, the list of apps that are off limits
 * and the two permissions. Reading gives defaults without writing them, while a list that was
 * already stored is migrated on its first read and marked as done. Permissions come from the
 * desktop facts on each call and not from the store.
 */
#include "device/computer/computer_settings.hpp"

#include "core/kit_brand.hpp"
#include "device/computer/computer_gate.hpp"
#include "platform/permissions/fake_desktop_facts.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

struct ComputerSettingsTest : ::testing::Test {
    std::shared_ptr<SettingsStore> store = SettingsStore::inMemory();
    std::shared_ptr<platform::FakeDesktopFacts> facts = std::make_shared<platform::FakeDesktopFacts>();
    ComputerSettings settings{store, facts};
    // The id of this app itself, which a migration puts on the list.
    const std::string own = KitBrand::current().id;
};

TEST_F(ComputerSettingsTest, NothingStoredReadsTheDefaultsAndWritesNothing) {
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(settings.offLimits(), ComputerGate::defaultOffLimits());
    // Read twice, as the first read could have stored the defaults and changed what the second one
    // sees.
    EXPECT_EQ(settings.offLimits(), ComputerGate::defaultOffLimits());
    EXPECT_TRUE(store->keys().empty());
    settings.setEnabled(true);
    EXPECT_TRUE(settings.enabled());
}

TEST_F(ComputerSettingsTest, AStoredListIsMigratedOnce) {
    // The former default is dropped whatever its letter case, the other app stays and the own id
    // goes last.
    store->setStringList(ComputerSettings::offLimitsKey, {"COM.APPLE.TERMINAL", "com.apple.Safari"});
    const std::vector<std::string> migrated{"com.apple.Safari", own};
    EXPECT_EQ(settings.offLimits(), migrated);
    EXPECT_EQ(store->getStringList(ComputerSettings::offLimitsKey), migrated);
    EXPECT_EQ(store->getBool(ComputerSettings::migratedKey), true);
    // The flag is now set, so a former default that the owner adds again is kept and not migrated
    // away.
    settings.setOffLimits({"com.apple.Terminal"});
    EXPECT_EQ(settings.offLimits(), std::vector<std::string>{"com.apple.Terminal"});
}

// What the person added stays as they wrote it, however much it looks like a former default.
TEST_F(ComputerSettingsTest, AMigrationKeepsWhatThePersonAdded) {
    // These are a Cyrillic letter, a full-width letter, a zero-width space and a shorter id.
    // Matching therefore ignores letter case but must not fold look-alikes or accept a prefix.
    const std::vector<std::string> added{"com.apple.T\u0435rminal", "c\uff4fm.googlecode.iterm2",
                                         "com.mitchellh.ghost\u200bty", "dev.warp.Warp"};
    std::vector<std::string> stored{"com.apple.Terminal", "dev.warp.Warp-Stable"};
    stored.insert(stored.end(), added.begin(), added.end());
    auto kept = added;
    kept.push_back(own);
    EXPECT_EQ(ComputerSettings::migrateOffLimits(stored), kept);
}

TEST_F(ComputerSettingsTest, TheOwnIdIsKeptOnce) {
    // An own id that is already listed keeps its place and isn't added a second time.
    EXPECT_EQ(ComputerSettings::migrateOffLimits({own, "keepassxc"}),
              (std::vector<std::string>{own, "keepassxc"}));
}

TEST_F(ComputerSettingsTest, PermissionsAreWhatTheDesktopOffers) {
    EXPECT_FALSE(settings.screenRecordingGranted());
    EXPECT_FALSE(settings.accessibilityGranted());
    // The same settings object changes its answer, so nothing may be cached from the first calls.
    facts->x11 = true;
    facts->atspi = true;
    EXPECT_TRUE(settings.screenRecordingGranted());
    EXPECT_TRUE(settings.accessibilityGranted());
}

} // namespace
} // namespace tandro::device
