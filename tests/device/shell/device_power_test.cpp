/*
 * Builds power-supply folders on disk and checks the mains, battery and lid state that DevicePower
 * derives from them. SupplyTree writes the files, readPowerSupplies turns them into a PowerInfo,
 * and DevicePower::from combines that with a lid flag. The last test skips the disk: it passes
 * PowerInfo values directly, then goes through a FakePower so that read and clamshellClosed are
 * covered too.
 */
#include "device/shell/device_power.hpp"

#include "platform/power/fake_power.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tandro::device {
namespace {

namespace fs = std::filesystem;
using platform::PowerInfo;
using platform::PowerService;

/// A power-supply folder as the kernel writes it: one subfolder per supply with its files.
class SupplyTree {
public:
    SupplyTree() { fs::create_directories(root); }
    // Trees in one process share the same path, so one must be gone before the next is built, or
    // its supplies would be read as part of the next tree.
    ~SupplyTree() { fs::remove_all(root); }
    void supply(const std::string& name, std::map<std::string, std::string> files) {
        fs::create_directories(root / name);
        for (const auto& [file, text] : files) {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before anything reads the folder.
            std::ofstream(root / name / file) << text << "\n";
        }
    }
    // Reads the folder at the time of the call, so supplies have to be written first.
    std::optional<PowerInfo> info(std::optional<std::string> providing) const {
        return PowerInfo{std::move(providing), platform::readPowerSupplies(root)};
    }
    // The process id keeps test programs running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("mac-power-" + std::to_string(::getpid()));
};

TEST(DevicePower, BatteriesFromASupplyFolder) {
    struct Row {
        const char* what;
        std::map<std::string, std::string> files;
        std::optional<std::int64_t> battery;
    };
    // The level is now over full, rounded to the nearest percent: 1 of 3 gives 33 and 2 of 3 gives
    // 67. A full value of 0 gives no level instead of a division by zero, and a supply with scope
    // Device belongs to a peripheral, so its 80 is not reported.
    for (const auto& row : std::vector<Row>{
             {"half", {{"type", "Battery"}, {"energy_now", "50"}, {"energy_full", "100"}}, 50},
             {"a third", {{"type", "Battery"}, {"charge_now", "1"}, {"charge_full", "3"}}, 33},
             {"two thirds", {{"type", "Battery"}, {"charge_now", "2"}, {"charge_full", "3"}}, 67},
             {"no capacity", {{"type", "Battery"}, {"energy_now", "2"}, {"energy_full", "0"}}, std::nullopt},
             {"a mouse", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "80"}}, std::nullopt},
             {"mains only", {{"type", "Mains"}, {"online", "1"}}, std::nullopt},
         }) {
        SupplyTree tree;
        tree.supply("BAT0", row.files);
        EXPECT_EQ(DevicePower::from(tree.info(PowerService::acPower), false).battery, row.battery)
            << row.what;
    }
}

TEST(DevicePower, TheLastInternalBatteryWins) {
    SupplyTree tree;
    tree.supply("BAT0", {{"type", "Battery"}, {"capacity", "90"}});
    tree.supply("BAT1", {{"type", "Battery"}, {"capacity", "20"}});
    // The peripheral's name sorts after BAT1, yet its 5 must not replace the 20.
    tree.supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}});
    EXPECT_EQ(DevicePower::from(tree.info(PowerService::batteryPower), true),
              (DevicePower{false, std::int64_t{20}, true}));
}

TEST(DevicePower, MainsAndTheLid) {
    // An unknown source counts as mains power, both here and when there is no PowerInfo at all. A
    // named source other than AC, including a UPS, counts as not on power.
    EXPECT_EQ(DevicePower::from(PowerInfo{std::nullopt, {}}, false),
              (DevicePower{true, std::nullopt, false}));
    EXPECT_EQ(DevicePower::from(PowerInfo{"Battery Power", {}}, false).onPower, false);
    EXPECT_EQ(DevicePower::from(PowerInfo{"UPS Power", {}}, false).onPower, false);
    EXPECT_EQ(DevicePower::from(std::nullopt, true), (DevicePower{true, std::nullopt, true}));
    platform::FakePower power;
    power.setLidClosed(true);
    // 3 of 4 is 75 percent.
    power.setInfo(PowerInfo{PowerService::acPower, {{PowerService::internalBattery, 3, 4}}});
    EXPECT_EQ(DevicePower::read(power), (DevicePower{true, std::int64_t{75}, true}));
    EXPECT_TRUE(DevicePower::clamshellClosed(power));
}

} // namespace
} // namespace tandro::device
