/*
 * Runs AudioProcessMonitor on a simulated clock with a fake audio source. A test changes the
 * source's state and then fires an event or advances time, since the monitor learns of a change
 * only through a listener or a poll tick. Subscribers get the current list first and afterwards
 * just the lists that differ from the last one. The first subscription starts the watching, and
 * ending the last one stops it. Events take effect when the world runs, hence the runUntilIdle
 * after each of them.
 */
#include "device/calls/audio_process_monitor.hpp"

#include "base/async/test_world.hpp"
#include "base/log/memory_sink.hpp"
#include "platform/audio/fake_audio_process_source.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::AudioProcessActivity;
using platform::AudioProcessFacts;
using platform::FakeAudioProcessSource;
using Watch = FakeAudioProcessSource::Watch;
using List = std::vector<AudioProcessInfo>;

// The process has no bundle id and isn't marked as one of our own.
AudioProcessFacts facts(std::int32_t pid, std::string name) {
    return {pid, std::nullopt, std::move(name), false};
}

struct MonitorTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<log::MemorySink> sink = std::make_shared<log::MemorySink>();
    // Has to be declared after sink: members are initialised in declaration order, and this one
    // takes the pointer.
    log::ScopedSink scoped{sink};
    std::shared_ptr<FakeAudioProcessSource> source = std::make_shared<FakeAudioProcessSource>();
    std::shared_ptr<AudioProcessMonitor> monitor;
    // One entry per publication, so its size tells whether a change was announced and how often.
    std::vector<List> heard;

    void SetUp() override {
        source->setIds({7, 8});
        source->setFacts(7, facts(70, "zoom"));
        source->setFacts(8, facts(80, "player"));
        // The pair is input, then output: the player is playing and not recording. Process 7 is
        // given no activity and reads as false for both.
        source->setActivity(8, {false, true});
        monitor = AudioProcessMonitor::make(source, 30);
    }
    // The caller has to keep the returned handle, because dropping it cancels the subscription.
    std::unique_ptr<AudioProcessSubscription> listen() {
        auto s = monitor->subscribe([this](const List& list) { heard.push_back(list); });
        world.runUntilIdle();
        return s;
    }
    static std::vector<std::uint32_t> ids(const List& list) {
        std::vector<std::uint32_t> out;
        for (const auto& r : list) {
            out.push_back(r.objectID);
        }
        return out;
    }
};

TEST_F(MonitorTest, DiffsInListOrderOnceEachAndRemovedAscending) {
    // The pair holds the added ids, then the removed ones. From {1, 2, 3} to {3, 4, 4, 5}, 4 is
    // reported once despite appearing twice, and 1 and 2 are gone.
    EXPECT_EQ(AudioProcessMonitor::diff({1, 2, 3}, {3, 4, 4, 5}),
              (std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>{{4, 5}, {1, 2}}));
    EXPECT_EQ(AudioProcessMonitor::diff({}, {}),
              (std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>{}));
}

TEST_F(MonitorTest, TheFirstSubscriberGetsTheListAndALaterOneTheSameWithoutARead) {
    EXPECT_EQ(AudioProcessMonitor::make(std::make_shared<FakeAudioProcessSource>(), 30)->snapshot(), List{});
    auto a = listen();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (List{{7, 70, std::nullopt, "zoom", false, false, false},
                              {8, 80, std::nullopt, "player", false, true, false}}));
    // Taken before the second subscription, to show that the later subscriber is served from the
    // list already held.
    const int reads = source->listReads();
    auto b = listen();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], heard[0]);
    EXPECT_EQ(source->listReads(), reads);
    EXPECT_TRUE(monitor->isWatching());
}

TEST_F(MonitorTest, ActivityChangesPublishOnceAndOnlyChanges) {
    auto a = listen();
    source->setActivity(7, {true, false});
    source->fireActivity(7);
    world.runUntilIdle();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1][0].runningInput);
    EXPECT_EQ(heard[1][1], heard[0][1]);
    // The event leads to a list equal to the last one, and equal lists aren't published again.
    source->fireActivity(7); // nothing new
    source->fireList();
    world.runUntilIdle();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(MonitorTest, AProcessWithoutFactsIsLeftOutUntilARetryReadsIt) {
    // Id 9 has no facts yet, so it is skipped without holding back the others. Once read it
    // appears first, in the source's order, and not at the end.
    source->setIds({9, 7, 8});
    auto a = listen();
    EXPECT_EQ(ids(heard.back()), (std::vector<std::uint32_t>{7, 8}));
    source->setFacts(9, facts(90, "late"));
    source->fireActivity(8); // an activity change of any process retries
    world.runUntilIdle();
    EXPECT_EQ(ids(heard.back()), (std::vector<std::uint32_t>{9, 7, 8}));
}

TEST_F(MonitorTest, CancellingTheLastSubscriberRemovesEveryListenerAndTheNextStartsAfresh) {
    auto a = listen();
    auto b = listen();
    EXPECT_EQ(source->liveWatches(), 4u); // list, restart, two activities
    a->cancel();
    // A second cancel must not count as another subscriber leaving, or the monitor would stop
    // while b still listens.
    a->cancel();
    world.runUntilIdle();
    EXPECT_TRUE(monitor->isWatching());
    source->setIds({7});
    source->fireList();
    world.runUntilIdle();
    EXPECT_EQ(ids(heard.back()), std::vector<std::uint32_t>{7});
    // The activity listener of the vanished process 8 is removed along with its row.
    EXPECT_EQ(source->liveWatches(Watch::activity), 1u);
    b.reset(); // dropping the handle cancels it
    world.runUntilIdle();
    EXPECT_FALSE(monitor->isWatching());
    EXPECT_EQ(source->liveWatches(), 0u);
    // Asking for a snapshot without subscribers returns the list and doesn't start the watching
    // again.
    EXPECT_EQ(monitor->snapshot(), (List{{7, 70, std::nullopt, "zoom", false, false, false}}));
    EXPECT_FALSE(monitor->isWatching());
    heard.clear();
    auto c = listen();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(MonitorTest, ARefusedListListenerPollsEveryIntervalAndStopsWhenAccepted) {
    source->refuse(Watch::list, true);
    auto a = listen();
    EXPECT_TRUE(
        sink->contains("Core Audio wouldn't take the process-list listener; looking every 30 s instead"));
    // No event is fired here, so only the next poll can notice the change. Nothing happens at 29.9
    // s; the remaining 0.1 s brings the tick.
    source->setIds({7});
    world.advance(rt::secs(29.9));
    EXPECT_EQ(heard.size(), 1u);
    world.advance(rt::secs(0.1));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(ids(heard.back()), std::vector<std::uint32_t>{7});
    world.advance(rt::secs(30));
    EXPECT_EQ(sink->messages().size(), 1u); // one line per entry into polling

    // Each tick offers the listener again. Once it is accepted the timer ends: 120 s would have
    // held four more ticks, yet no further read takes place.
    source->refuse(Watch::list, false);
    source->setIds({7, 8});
    world.advance(rt::secs(30));
    EXPECT_EQ(ids(heard.back()), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(source->liveWatches(Watch::list), 1u);
    const int reads = source->listReads();
    world.advance(rt::secs(120));
    EXPECT_EQ(source->listReads(), reads); // the timer stopped
}

TEST_F(MonitorTest, ARefusedActivityListenerIsReadAtEveryPollTick) {
    source->refuse(Watch::list, true);
    source->refuse(Watch::activity, true);
    auto a = listen();
    // With both listeners refused, the tick has to read the activity as well as the list of ids.
    source->setActivity(7, {true, true});
    world.advance(rt::secs(30));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard.back()[0].runningInput);
}

TEST_F(MonitorTest, ARestartPublishesOnlyWhenTheListChanged) {
    auto a = listen();
    source->fireRestart();
    world.runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_TRUE(sink->contains("coreaudiod restarted; watching the audio processes again"));
    // The count is the same as before the restart, so the new listeners replace the old ones and
    // don't add to them.
    EXPECT_EQ(source->liveWatches(), 4u);
    source->setIds({8});
    source->fireRestart();
    world.runUntilIdle();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(ids(heard.back()), std::vector<std::uint32_t>{8});
}

TEST_F(MonitorTest, EventsAfterTheMonitorIsGoneAreDropped) {
    auto a = listen();
    // The subscription handle must not keep the monitor alive, and cancelling it after the monitor
    // has gone has to do nothing.
    std::weak_ptr<AudioProcessMonitor> weak = monitor;
    monitor.reset();
    world.runUntilIdle();
    EXPECT_TRUE(weak.expired());
    source->fireList();
    world.runUntilIdle();
    a->cancel();
    world.runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(MonitorTest, ThePollIntervalMustBeFinitePositive) {
    EXPECT_THROW(AudioProcessMonitor::make(source, 0), std::invalid_argument);
    // NaN compares false with every number, so a plain test for values of zero or less would let
    // it through.
    EXPECT_THROW(AudioProcessMonitor::make(source, std::nan("")), std::invalid_argument);
}

} // namespace
} // namespace tandro::device
