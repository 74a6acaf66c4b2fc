#include "base/log/logger.hpp"
#include "base/log/memory_sink.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace tandro;

namespace {

std::string fmt(std::string_view format, std::initializer_list<log::Arg> args) {
    return log::formatMessage(format, std::span(args.begin(), args.size()));
}

} // namespace

TEST(LogFormat, PrivacyMarkers) {
    struct Case {
        std::string format;
        std::string expected;
    };
    const std::string name = "listOrders";
    const Case cases[] = {
        {"%{public}s: answer didn't match the contract: %{public}s",
         "listOrders: answer didn't match the contract: listOrders"},
        {"%{public}s %{private}s", "listOrders <private>"},
        {"unmarked %s and %@", "unmarked <private> and <private>"},
        {"%{private}ld items", "<private> items"},
        {"%{public, private}s", "<private>"},
        {"100%% done %{public}s", "100% done listOrders"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmt(c.format, {name, name}), c.expected) << c.format;
    }
}

TEST(LogFormat, NumbersArePublicAndTakeFlags) {
    struct Case {
        std::string format;
        log::Arg arg;
        std::string expected;
    };
    const Case cases[] = {
        {"%ld ms", 1500L, "1500 ms"},
        {"%{public}ld", -7, "-7"},
        {"%lld", INT64_MIN, "-9223372036854775808"},
        {"%u ch", 3u, "3 ch"},
        {"%llu", UINT64_MAX, "18446744073709551615"},
        {"%02d:%02d", 5, "05:<missing>"},
        {"%04d", 42, "0042"},
        {"%.2f", 3.14159, "3.14"},
        {"%.0f", 2.5, "2"},
        {"%.1f s", 0.25, "0.2 s"},
        {"%02x", 10, "0a"},
        {"%d", true, "1"},
        {"%c", 'z', "z"},
        {"%d", 1.5, "1.5"},
        {"%{public}s", 12, "12"},
        {"%{public}d", "text", "text"},
        {"%d", "text", "<private>"},
        {"%02x", "text", "<private>"},
        {"%.3f", "text", "<private>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fmt(c.format, {c.arg}), c.expected) << c.format;
    }
}

TEST(LogFormat, MalformedFormatsAreKeptVerbatim) {
    EXPECT_EQ(fmt("no args", {}), "no args");
    EXPECT_EQ(fmt("extra", {1, 2}), "extra");
    EXPECT_EQ(fmt("cut %{public", {1}), "cut %{public");
    EXPECT_EQ(fmt("end %", {1}), "end %");
    EXPECT_EQ(fmt("end %l", {1}), "end %l");
}

TEST(Logger, WritesRecordsToTheInstalledSink) {
    auto memory = std::make_shared<log::MemorySink>();
    log::ScopedSink scope(memory);
    const log::Logger logger("com.example.tandro", "api");
    logger.error("%{public}s failed with %ld: %{private}s", "send", 401, "token abc");
    logger.notice("plain");
    logger.debug("detail %s", std::string("secret-ish"));
    const std::vector<log::Record> expected = {
        {log::Level::error, "com.example.tandro", "api", "send failed with 401: <private>"},
        {log::Level::notice, "com.example.tandro", "api", "plain"},
        {log::Level::debug, "com.example.tandro", "api", "detail <private>"},
    };
    EXPECT_EQ(memory->records(), expected);
    EXPECT_TRUE(memory->contains("401"));
    EXPECT_FALSE(memory->contains("token"));
    memory->clear();
    EXPECT_TRUE(memory->messages().empty());
}

TEST(Logger, ScopedSinkRestoresThePreviousSink) {
    auto outer = std::make_shared<log::MemorySink>();
    auto inner = std::make_shared<log::MemorySink>();
    const log::Logger logger("s", "c");
    log::ScopedSink outerScope(outer);
    {
        log::ScopedSink innerScope(inner);
        logger.info("one");
    }
    logger.fault("two");
    EXPECT_EQ(inner->messages(), std::vector<std::string>{"one"});
    EXPECT_EQ(outer->messages(), std::vector<std::string>{"two"});
    EXPECT_EQ(outer->records()[0].level, log::Level::fault);
}

TEST(Logger, AcceptsWritesFromManyThreads) {
    auto memory = std::make_shared<log::MemorySink>();
    log::ScopedSink scope(memory);
    const log::Logger logger("s", "c");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                logger.info("%d", i);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(memory->records().size(), 400u);
}

TEST(Logger, LevelNames) {
    EXPECT_EQ(log::levelName(log::Level::debug), "debug");
    EXPECT_EQ(log::levelName(log::Level::info), "info");
    EXPECT_EQ(log::levelName(log::Level::notice), "notice");
    EXPECT_EQ(log::levelName(log::Level::error), "error");
    EXPECT_EQ(log::levelName(log::Level::fault), "fault");
}

TEST(Logger, StderrSinkWritesOneLinePerRecordFromItsMinimumLevel) {
    const auto sink = log::makeStderrSink(log::Level::info);
    testing::internal::CaptureStderr();
    sink->write({log::Level::debug, "s", "c", "hidden"});
    sink->write({log::Level::error, "s", "api", "multi word"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "s:api error: multi word\n");
}
