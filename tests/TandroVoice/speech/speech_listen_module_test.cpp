/*
 * Drives speech recognition with fakes: SpeechListenModule sets up a transcriber and turns its
 * results into pieces, while AnalyzerFeed converts recorded buffers to the wanted format and puts
 * them on a stream. The last test joins the two through analyze(). Reading a stream or the results
 * goes on until they end, so a test finishes or fails the source before it reads.
 */
#include "TandroVoice/speech/analyzer_feed.hpp"
#include "TandroVoice/speech/speech_listen_module.hpp"

#include "base/async/test_world.hpp"
#include "platform/speech/fake_speech_module.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace tandro::voice {
namespace {

using platform::AudioBuffer;
using platform::AudioFormat;
using platform::SampleFormat;
using platform::TranscriberKind;
using Piece = SpeechListenModule::Piece;

std::shared_ptr<platform::FakeSpeechRecognition> recognition() {
    return std::make_shared<platform::FakeSpeechRecognition>();
}

// The speech transcriber wins over dictation when both are there. A locale that can't be had falls
// back to en-US, as fr-FR does here.
TEST(SpeechListenModule, PicksTheTranscriberAndTheLocale) {
    rt::test::World world;
    struct Case {
        std::set<TranscriberKind> available;
        std::string wanted;
        std::string kind;
        std::string locale;
    };
    const std::vector<Case> cases{
        {{TranscriberKind::speech, TranscriberKind::dictation}, "en-US", "speech", "en-US"},
        {{TranscriberKind::dictation}, "en-US", "dictation", "en-US"},
        {{TranscriberKind::speech}, "fr-FR", "speech", "en-US"},
    };
    for (const auto& c : cases) {
        auto r = recognition();
        r->available = c.available;
        auto module = world.run(SpeechListenModule::make(c.wanted, r));
        EXPECT_EQ(module.kind(), c.kind);
        EXPECT_EQ(r->made.back().second, c.locale);
        EXPECT_EQ(module.module()->locale(), c.locale);
    }
}

// One failed install leads to a reservation of the locale and a second try. A second failure
// reaches the caller, and no transcriber is made.
TEST(SpeechListenModule, InstallsAssetsRetryingOnceAfterReserving) {
    rt::test::World world;
    auto r = recognition();
    r->missingAssets = {"en-US"};
    r->failingInstalls = 1;
    EXPECT_EQ(world.run(SpeechListenModule::make("en-US", r)).kind(), "speech");
    EXPECT_EQ(r->installs, 2);
    EXPECT_EQ(r->reserved, std::vector<std::string>{"en-US"});

    auto failing = recognition();
    failing->missingAssets = {"en-US"};
    failing->failingInstalls = 2;
    EXPECT_THROW(world.run(SpeechListenModule::make("en-US", failing)), platform::PlatformException);
    EXPECT_TRUE(failing->made.empty());
}

// Keeps only a pointer, so the module must outlive the task. If the results fail, the exception
// leaves from here and the pieces read so far are lost.
rt::Task<std::vector<Piece>> readAll(SpeechListenModule* module) {
    std::vector<Piece> out;
    while (auto piece = co_await module->results().next()) {
        out.push_back(*piece);
    }
    co_return out;
}

// A newline isn't trimmed and shields the space before it. A result of blanks alone still comes
// through as an empty piece, with its flag kept.
TEST(SpeechListenModule, ResultsArePiecesTrimmedOfSpacesAndTabs) {
    rt::test::World world;
    auto r = recognition();
    *r->script = {{"  hello \t", false}, {" hello there \n", true}, {"   ", true}};
    auto module = world.run(SpeechListenModule::make("en-US", r));
    module.module()->finish();
    EXPECT_EQ(world.run(readAll(&module)),
              (std::vector<Piece>{{"hello", false}, {"hello there \n", true}, {"", true}}));
}

TEST(SpeechListenModule, AFailureEndsTheResultsAndStoppingCancels) {
    rt::test::World world;
    auto r = recognition();
    auto module = world.run(SpeechListenModule::make("en-US", r));
    r->last->emit({"one", false});
    r->last->fail(std::make_exception_ptr(std::runtime_error("broken")));
    EXPECT_THROW(world.run(readAll(&module)), std::runtime_error);

    // Held by pointer so that the test can destroy it at a set moment. The record is taken first,
    // so the cancel can still be seen afterwards.
    auto dropped = std::make_unique<SpeechListenModule>(world.run(SpeechListenModule::make("en-US", r)));
    auto record = r->records.back();
    dropped.reset();
    EXPECT_TRUE(record->cancelled);
}

// Interleaved buffers have one plane of frames * channels samples, planar ones a plane per
// channel. With 4 interleaved channels, sample 5 is channel 1 of frame 1 and holds 0.2.
AudioBuffer floats(std::uint32_t frames, std::uint32_t channels, double rate, bool interleaved = true) {
    AudioBuffer b;
    b.format = {SampleFormat::float32, rate, channels, interleaved};
    b.frames = frames;
    const std::size_t planes = interleaved ? 1 : channels;
    const std::size_t perPlane = interleaved ? frames * channels : frames;
    for (std::size_t p = 0; p < planes; ++p) {
        std::vector<float> samples(perPlane);
        for (std::size_t i = 0; i < perPlane; ++i) {
            // Channel c of frame f holds (c + 1) / 10, so each channel can be told apart.
            const std::size_t channel = interleaved ? i % channels : p;
            samples[i] = static_cast<float>(channel + 1) / 10.0f;
        }
        b.planes.emplace_back(samples.size() * sizeof(float));
        std::memcpy(b.planes.back().data(), samples.data(), b.planes.back().size());
    }
    return b;
}

// The two ends of one stream: the feed writes through the builder and the test reads from the
// other end.
struct Fed {
    rt::AsyncStream<AnalyzerFeed::Input> stream;
    AnalyzerFeed::Builder builder;
};

Fed openStream() {
    auto [stream, builder] = rt::AsyncStream<AnalyzerFeed::Input>::make();
    return {std::move(stream), std::move(builder)};
}

// Returns only after the stream has ended, so call finish() on the feed before running it.
rt::Task<std::vector<AudioBuffer>> drain(rt::AsyncStream<AnalyzerFeed::Input>* stream) {
    std::vector<AudioBuffer> out;
    while (auto b = co_await stream->next()) {
        out.push_back(std::move(*b));
    }
    co_return out;
}

const AudioFormat mono16k{SampleFormat::float32, 16000, 1, true};

// Buffers fed before configure() or after finish() vanish without an error, and none reaches the
// stream.
TEST(AnalyzerFeed, ClosedFeedsDropEverything) {
    rt::test::World world;
    AnalyzerFeed feed;
    EXPECT_FALSE(feed.isOpen());
    feed.feed(floats(160, 1, 16000));
    auto fed = openStream();
    feed.configure(mono16k, fed.builder);
    EXPECT_TRUE(feed.isOpen());
    feed.finish();
    feed.feed(floats(160, 1, 16000));
    EXPECT_FALSE(feed.isOpen());
    EXPECT_TRUE(world.run(drain(&fed.stream)).empty());
}

TEST(AnalyzerFeed, PassesTheWantedFormatUnchanged) {
    rt::test::World world;
    AnalyzerFeed feed;
    auto fed = openStream();
    feed.configure(mono16k, fed.builder);
    const AudioBuffer buffer = floats(160, 1, 16000);
    feed.feed(buffer);
    feed.finish();
    const auto got = world.run(drain(&fed.stream));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].planes, buffer.planes);
    EXPECT_EQ(got[0].format, buffer.format);
}

// Four channels aren't averaged, which would give 0.25 here.
TEST(AnalyzerFeed, FourChannelsGiveTheFirstAndTwoAreMixed) {
    rt::test::World world;
    const AudioFormat planar{SampleFormat::float32, 16000, 1, false};
    AnalyzerFeed feed;
    auto fed = openStream();
    feed.configure(planar, fed.builder);
    feed.feed(floats(100, 4, 16000));
    feed.feed(floats(100, 2, 16000));
    feed.finish();
    const auto got = world.run(drain(&fed.stream));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].format, planar);
    EXPECT_FLOAT_EQ(got[0].sample(50, 0), 0.1f);  // the first channel alone
    EXPECT_FLOAT_EQ(got[1].sample(50, 0), 0.15f); // (0.1 + 0.2) / 2
}

// The capacity is 4800 * 16000 / 48000 = 1600 frames plus 16. Planes keep that full size, 1616 * 2
// bytes, whatever they hold, so a reader must go by frames. The sum is checked loosely, against
// 4000 of a possible 4800, since a resampler may hold samples back.
TEST(AnalyzerFeed, ConvertsRateIntoABufferSizedFromTheRatio) {
    rt::test::World world;
    const AudioFormat pcm{SampleFormat::int16, 16000, 1, true};
    AnalyzerFeed feed;
    auto fed = openStream();
    feed.configure(pcm, fed.builder);
    for (int i = 0; i < 3; ++i) {
        feed.feed(floats(4800, 1, 48000));
    }
    feed.finish();
    const auto got = world.run(drain(&fed.stream));
    ASSERT_FALSE(got.empty());
    std::uint32_t frames = 0;
    for (const auto& b : got) {
        EXPECT_EQ(b.format, pcm);
        EXPECT_EQ(b.planes[0].size(), 1616u * 2);
        frames += b.frames;
    }
    EXPECT_GT(frames, 4000u);
    EXPECT_EQ(AudioConverter::outputCapacity(48000, 16000, 4800), 1616u);
}

// The 16 spare frames decide the edge: 0xFFFFFFEF + 16 is the largest 32-bit number, and one more
// doesn't fit. The feed then drops the buffer instead of throwing, here for 1000 * 1e9 frames.
TEST(AnalyzerFeed, ACapacityBeyondThirtyTwoBitsDropsTheBuffer) {
    EXPECT_EQ(AudioConverter::outputCapacity(1, 1e9, 1000), std::nullopt);
    EXPECT_EQ(AudioConverter::outputCapacity(16000, 16000, 0xFFFFFFEF), 0xFFFFFFFFu);
    EXPECT_EQ(AudioConverter::outputCapacity(16000, 16000, 0xFFFFFFF0), std::nullopt);
    rt::test::World world;
    AnalyzerFeed feed;
    auto fed = openStream();
    feed.configure({SampleFormat::float32, 1e9, 1, true}, fed.builder);
    feed.feed(floats(1000, 1, 1));
    feed.finish();
    EXPECT_TRUE(world.run(drain(&fed.stream)).empty());
}

// The buffer already on the first stream is still delivered, and the later one goes to the second
// alone.
TEST(AnalyzerFeed, ConfiguringAgainFinishesTheOldStream) {
    rt::test::World world;
    AnalyzerFeed feed;
    auto first = openStream();
    auto second = openStream();
    feed.configure(mono16k, first.builder);
    feed.feed(floats(160, 1, 16000));
    feed.configure(mono16k, second.builder);
    // The first reader sees its stream end even though its continuation is still held here.
    EXPECT_EQ(world.run(drain(&first.stream)).size(), 1u);
    feed.feed(floats(160, 1, 16000));
    feed.finish();
    EXPECT_EQ(world.run(drain(&second.stream)).size(), 1u);
}

TEST(SpeechAnalysis, FeedsTheModuleAndEndsItsAudio) {
    rt::test::World world;
    auto r = recognition();
    *r->script = {{"done", true}};
    auto listen = world.run(SpeechListenModule::make("en-US", r));
    AnalyzerFeed feed;
    auto fed = openStream();
    feed.configure(listen.module()->audioFormat(), fed.builder);
    // This task carries the end of the feed to the module, and without that readAll() would go on
    // waiting. The stream is moved away here; feeding continues through the builder.
    rt::spawn(rt::mainQueue(), analyze(listen.module(), std::move(fed.stream)));
    feed.feed(floats(1600, 1, 16000));
    feed.finish();
    EXPECT_EQ(world.run(readAll(&listen)), (std::vector<Piece>{{"done", true}}));
    EXPECT_EQ(r->records.back()->accepted.size(), 1u);
    EXPECT_TRUE(r->records.back()->finished);
}

} // namespace
} // namespace tandro::voice
