#include "core/exception_bridge.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace tandro;
using platform::PlatformException;

namespace {

struct OwnError : Error {
    OwnError() : Error("own") {}
};

} // namespace

TEST(ExceptionBridge, GivesTheValue) {
    EXPECT_EQ(ExceptionBridge::catching([] { return 42; }), 42);
    auto moved = ExceptionBridge::catching([] { return std::make_unique<int>(7); });
    EXPECT_EQ(*moved, 7);
    int ran = 0;
    ExceptionBridge::catching([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

TEST(ExceptionBridge, PassesTheWorksOwnErrorThrough) {
    EXPECT_THROW(ExceptionBridge::catching([]() -> int { throw OwnError(); }), OwnError);
    EXPECT_THROW(ExceptionBridge::catching([] { throw std::out_of_range("x"); }), std::out_of_range);
}

TEST(ExceptionBridge, TurnsAPlatformExceptionIntoAnError) {
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> reason;
        std::string wantName;
        std::string wantReason;
    };
    const Case cases[] = {
        {"EngineFailure", "no output device", "EngineFailure", "no output device"},
        {"EngineFailure", std::nullopt, "EngineFailure", "EngineFailure"},
        {std::nullopt, "lost", "NSException", "lost"},
        {std::nullopt, std::nullopt, "NSException", "A platform exception was raised."},
    };
    for (const auto& c : cases) {
        int reached = 0;
        try {
            ExceptionBridge::catching([&]() -> int {
                ++reached;
                throw PlatformException(c.name, c.reason);
            });
            FAIL() << "no error";
        } catch (const ExceptionBridgeError& error) {
            EXPECT_EQ(error.name, c.wantName);
            EXPECT_EQ(error.reason, c.wantReason);
            EXPECT_EQ(std::string(error.what()), c.wantName + ": " + c.wantReason);
        }
        EXPECT_EQ(reached, 1);
    }
}

TEST(ExceptionBridge, SubclassesOfThePlatformExceptionAreCaught) {
    struct Special : PlatformException {
        Special() : PlatformException("Special", "why") {}
    };
    EXPECT_THROW(ExceptionBridge::catching([] { throw Special(); }), ExceptionBridgeError);
}

TEST(TDExceptionCatcher, ReportsWhetherTheBlockFinished) {
    std::optional<PlatformError> error;
    EXPECT_TRUE(TDExceptionCatcher::performBlock([] {}, &error));
    EXPECT_FALSE(error);

    EXPECT_FALSE(TDExceptionCatcher::performBlock([] { throw PlatformException("N", "R"); }, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "TandroBridge.Exception");
    EXPECT_EQ(error->code, 1);
    EXPECT_EQ(error->userInfo.size(), 2u);
    EXPECT_EQ(error->userInfo.at("TDExceptionName"), "N");
    EXPECT_EQ(error->localizedDescription(), "R");
}

TEST(TDExceptionCatcher, WithoutAnOutPointerItOnlyReturnsFalse) {
    EXPECT_FALSE(TDExceptionCatcher::performBlock([] { throw PlatformException("N", "R"); }, nullptr));
}

TEST(TDExceptionCatcher, OtherExceptionsPassOn) {
    std::optional<PlatformError> error;
    EXPECT_THROW(TDExceptionCatcher::performBlock([] { throw OwnError(); }, &error), OwnError);
    EXPECT_FALSE(error);
}
