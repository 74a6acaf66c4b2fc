/*
 * Checks that DeviceOwnerConfirm passes on the owner check's answer and hands it each reason text,
 * while FixedConfirm gives the value it was built with.
 */
#include "TandroApp/app/money_confirming.hpp"
#include "base/async/test_world.hpp"
#include "platform/owner_check/fake_owner_check.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

TEST(MoneyConfirming, TheOwnerCheckAnswersAndFixedAnswersItsValue) {
    rt::test::World world;
    auto check = std::make_shared<platform::FakeOwnerCheck>(true, false);
    DeviceOwnerConfirm owner(check);
    EXPECT_FALSE(world.run(owner.confirm("approve \u201cX\u201d")));
    // The same owner now answers true, so the check is asked at each confirm.
    check->setAnswer(true);
    EXPECT_TRUE(world.run(owner.confirm("again")));
    EXPECT_EQ(check->reasons(), (std::vector<std::string>{"approve \u201cX\u201d", "again"}));
    FixedConfirm no(false), yes(true);
    EXPECT_FALSE(world.run(no.confirm("r")));
    EXPECT_TRUE(world.run(yes.confirm("r")));
}

} // namespace
