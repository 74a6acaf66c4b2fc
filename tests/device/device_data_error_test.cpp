#include "device/device_data_error.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

TEST(DeviceDataError, DescriptionIsTheMessage) {
    try {
        throw DeviceDataError("That took too long on the Mac.");
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "That took too long on the Mac.");
        EXPECT_EQ(e.errorDescription(), "That took too long on the Mac.");
        EXPECT_EQ(dynamic_cast<const DeviceDataError&>(e).message, "That took too long on the Mac.");
    }
}

} // namespace
} // namespace tandro::device
