/*
 * Sends synthesised speech through the listening chain and checks the text that comes back, then
 * checks how an absent model directory shows itself. PCM is cut into buffers and pushed through an
 * AnalyzerFeed into an async stream, which a spawned analyze task consumes while finalText gathers
 * the module's results. The feed has to be configured before the first buffer goes in, and
 * finished before the results are awaited.
 */
#include "TandroVoice/speech/analyzer_feed.hpp"
#include "TandroVoice/speech/speech_listen_module.hpp"

#include "base/async/test_world.hpp"
#include "base/text/unicode.hpp"
#include "platform/exception/platform_exception.hpp"
#include "platform/speech/speech_synthesizer.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tandro::voice {
namespace {

// Joins the final pieces with single spaces and skips partial or empty ones. The loop leaves only
// when the result stream ends, so a stream left open would keep the caller waiting here.
rt::Task<std::string> finalText(SpeechListenModule* module) {
    std::string out;
    while (auto piece = co_await module->results().next()) {
        if (piece->isFinal && !piece->text.empty()) {
            out += out.empty() ? piece->text : " " + piece->text;
        }
    }
    co_return out;
}

// Being a set, it counts a repeated word once. The split is on whitespace alone, so "five." with
// its stop attached would not match "five".
std::set<std::string> words(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text::lowercased(text));
    for (std::string w; in >> w;) {
        out.insert(w);
    }
    return out;
}

// The path a user's machine takes: eSpeak NG says a sentence, the feed brings it to the recogniser's
// format, PocketSphinx hears it. The general model hears synthetic speech poorly ("want to three four ta
// you"), so the words are compared loosely: two of the five must come back.
TEST(SpeechRoundTrip, SpeaksAndRecognisesAFixedSentence) {
    auto synthesizer = platform::makeEspeakSynthesizer({"en-us", 150});
    auto recognition = platform::makePocketSphinxRecognition();
    if (!synthesizer || !recognition->isAvailable(platform::TranscriberKind::speech)) {
        GTEST_SKIP() << "needs espeak-ng-data and pocketsphinx-en-us (scripts/setup installs them)";
    }
    const std::string sentence = "one two three four five";
    const Bytes pcm = synthesizer->synthesize(sentence);
    ASSERT_GT(pcm.size(), 1000u);

    rt::test::World world;
    auto listen = world.run(SpeechListenModule::make("en-US", recognition));
    AnalyzerFeed feed;
    auto [input, builder] = rt::AsyncStream<AnalyzerFeed::Input>::make();
    feed.configure(listen.module()->audioFormat(), builder);
    rt::spawn(rt::mainQueue(), analyze(listen.module(), std::move(input)));

    // Fed in 100 ms buffers, as a microphone would, with some silence after.
    platform::AudioBuffer all;
    all.format = {platform::SampleFormat::int16, synthesizer->sampleRate(), 1, true};
    // A tenth of a second of 16-bit mono: at 22050 Hz that is 2205 samples, or 4410 bytes.
    const std::size_t chunk = static_cast<std::size_t>(synthesizer->sampleRate() / 10) * 2;
    Bytes padded = pcm;
    // Five chunks of zero samples add half a second of silence.
    padded.resize(pcm.size() + chunk * 5, 0);
    for (std::size_t at = 0; at < padded.size(); at += chunk) {
        platform::AudioBuffer b;
        b.format = all.format;
        // The last buffer may be shorter than a chunk, and the min keeps its range inside the
        // data.
        const std::size_t n = std::min(chunk, padded.size() - at);
        b.planes.emplace_back(padded.begin() + static_cast<std::ptrdiff_t>(at),
                              padded.begin() + static_cast<std::ptrdiff_t>(at + n));
        b.frames = static_cast<std::uint32_t>(n / 2);
        feed.feed(b);
    }
    feed.finish();
    const std::string heard = world.run(finalText(&listen));
    const auto expected = words(sentence);
    const auto got = words(heard);
    std::size_t common = 0;
    for (const auto& w : expected) {
        common += got.contains(w) ? 1 : 0;
    }
    EXPECT_GE(common, 2u) << "heard: \"" << heard << "\"";
}

TEST(SpeechRoundTrip, AMissingModelIsTheUnavailablePath) {
    rt::test::World world;
    platform::PocketSphinxOptions options;
    options.modelRoot = "/nonexistent/models";
    auto recognition = platform::makePocketSphinxRecognition(options);
    EXPECT_FALSE(recognition->isAvailable(platform::TranscriberKind::speech));
    // The failure comes out of make itself, so a caller never holds a module that has no model
    // behind it.
    EXPECT_THROW(world.run(SpeechListenModule::make("en-US", recognition)), platform::PlatformException);
}

} // namespace
} // namespace tandro::voice
