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
    const std::string own = KitBrand::current().id;
};

TEST_F(ComputerSettingsTest, NothingStoredReadsTheDefaultsAndWritesNothing) {
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(settings.offLimits(), ComputerGate::defaultOffLimits());
    EXPECT_EQ(settings.offLimits(), ComputerGate::defaultOffLimits());
    EXPECT_TRUE(store->keys().empty());
    settings.setEnabled(true);
    EXPECT_TRUE(settings.enabled());
}

TEST_F(ComputerSettingsTest, AStoredListIsMigratedOnce) {
    store->setStringList(ComputerSettings::offLimitsKey, {"COM.APPLE.TERMINAL", "com.apple.Safari"});
    const std::vector<std::string> migrated{"com.apple.Safari", own};
    EXPECT_EQ(settings.offLimits(), migrated);
    EXPECT_EQ(store->getStringList(ComputerSettings::offLimitsKey), migrated);
    EXPECT_EQ(store->getBool(ComputerSettings::migratedKey), true);
    settings.setOffLimits({"com.apple.Terminal"});
    EXPECT_EQ(settings.offLimits(), std::vector<std::string>{"com.apple.Terminal"});
}

TEST_F(ComputerSettingsTest, TheOwnIdIsKeptOnce) {
    EXPECT_EQ(ComputerSettings::migrateOffLimits({own, "keepassxc"}),
              (std::vector<std::string>{own, "keepassxc"}));
}

TEST_F(ComputerSettingsTest, PermissionsAreWhatTheDesktopOffers) {
    EXPECT_FALSE(settings.screenRecordingGranted());
    EXPECT_FALSE(settings.accessibilityGranted());
    facts->x11 = true;
    facts->atspi = true;
    EXPECT_TRUE(settings.screenRecordingGranted());
    EXPECT_TRUE(settings.accessibilityGranted());
}

} // namespace
} // namespace tandro::device
