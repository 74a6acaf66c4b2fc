/*
 * Throws a MacDataError, catches it as the base Error and checks that what(), errorDescription()
 * and the message field all carry the text it was given.
 */
#include "mac/mac_data_error.hpp"

#include <gtest/gtest.h>

namespace tandro::mac {
namespace {

TEST(MacDataError, DescriptionIsTheMessage) {
    try {
        throw MacDataError("That took too long on the Mac.");
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "That took too long on the Mac.");
        EXPECT_EQ(e.errorDescription(), "That took too long on the Mac.");
        EXPECT_EQ(dynamic_cast<const MacDataError&>(e).message, "That took too long on the Mac.");
    }
}

} // namespace
} // namespace tandro::mac
