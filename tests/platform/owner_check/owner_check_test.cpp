#include "platform/owner_check/fake_owner_check.hpp"
#include "platform/owner_check/owner_check.hpp"

#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>

using namespace tandro;
using tandro::platform::OwnerChecking;

TEST(FakeOwnerCheck, AnswersWhatItIsTold) {
    rt::test::World world;
    platform::FakeOwnerCheck owner(true, false);
    EXPECT_TRUE(world.run(owner.canEvaluate()));
    EXPECT_FALSE(world.run(owner.evaluate("r")));
    owner.setAnswer(true);
    owner.setAvailable(false);
    EXPECT_FALSE(world.run(owner.canEvaluate()));
    EXPECT_TRUE(world.run(owner.evaluate("s")));
    EXPECT_EQ(owner.canEvaluateCalls(), 2u);
    EXPECT_EQ(owner.reasons(), (std::vector<std::string>{"r", "s"}));
    EXPECT_FALSE(owner.answerNext(true));
}

// The polkit backend with an action that no policy defines: polkit refuses it without asking anybody, so
// this runs safely wherever a system bus is. Without one, both calls must still answer false.
TEST(LinuxOwnerCheck, AnUnknownActionIsRefusedWithoutAPrompt) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    const bool hasBus = bus != nullptr;
    if (bus) {
        g_object_unref(bus);
    }
    if (error) {
        g_error_free(error);
    }
    rt::test::World world;
    auto owner = platform::makeLinuxOwnerCheck("app.tandro.desktop.test.no-such-action");
    EXPECT_FALSE(world.run(owner->canEvaluate()));
    EXPECT_FALSE(world.run(owner->evaluate("approve")));
    if (!hasBus) {
        GTEST_SKIP() << "no system bus here, so polkit itself was not reached (both calls answered false)";
    }
}
