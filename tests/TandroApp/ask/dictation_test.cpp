/*
 * Drives SystemDictation from DictationSources whose recogniser and microphone are replaced, on a
 * test World that supplies the queues and the clock. Audio goes from a file-backed microphone to a
 * transcriber, whose results come back through the callback given to start. Most steps are
 * asynchronous, so a test starts or stops, lets the World run, and only then checks what the
 * recogniser's records and the callback received. The last test swaps in the real recogniser and
 * feeds it synthesised speech from a WAV file.
 */
#include "TandroApp/ask/dictating.hpp"
#include "base/async/test_world.hpp"
#include "base/text/unicode.hpp"
#include "platform/audio/file_audio_backend.hpp"
#include "platform/audio/wav_file.hpp"
#include "platform/speech/fake_speech_module.hpp"
#include "platform/speech/speech_synthesizer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <unistd.h>

using namespace tandro;

namespace {

// The microphone factory captures this Rig, so a Rig has to outlive each SystemDictation built
// from its sources; the tests declare it first for that reason.
struct Rig {
    std::shared_ptr<platform::FakeSpeechRecognition> recognition =
        std::make_shared<platform::FakeSpeechRecognition>();
    // Borrowed: the backend belongs to whoever received the unique_ptr. It is null until the
    // factory has run, which is during a start and not when sources() is called.
    platform::FileAudioBackend* mic = nullptr;
    int micsMade = 0;
    // Read when the factory runs, so it must be set before the first start.
    std::optional<std::filesystem::path> input;

    DictationSources sources() {
        DictationSources s;
        s.recognition = recognition;
        s.hasMicrophone = [] { return true; };
        s.locale = "en-US";
        s.microphone = [this] {
            ++micsMade;
            platform::FileAudioOptions options;
            options.input = input;
            options.makeProcessor = nullptr;
            auto made = std::make_unique<platform::FileAudioBackend>(options);
            // The address has to be taken before the move on the next line, which leaves made
            // empty.
            mic = made.get();
            return std::unique_ptr<platform::AudioBackend>(std::move(made));
        };
        return s;
    }
};

TEST(SystemDictation, TheMicrophoneDecidesWhetherItMayRun) {
    rt::test::World world;
    Rig rig;
    auto yes = rig.sources();
    auto no = rig.sources();
    no.hasMicrophone = [] { return false; };
    EXPECT_TRUE(world.run(SystemDictation(yes).authorize()));
    EXPECT_FALSE(world.run(SystemDictation(no).authorize()));
    // Without the machine's sources (nothing from the composition root) nothing is allowed or started.
    SystemDictation none(DictationSources{});
    EXPECT_FALSE(world.run(none.authorize()));
    EXPECT_THROW(none.start([](std::string) {}), DictationError);
}

TEST(SystemDictation, TheMicrophoneIsMadeAndStartedOffTheMainQueue) {
    rt::test::World world;
    Rig rig;
    auto sources = rig.sources();
    // Starts as true so that a factory that is never called fails the test too.
    bool madeOnMain = true;
    // make is a copy of the Rig's factory, taken before the assignment replaces it. Calling
    // sources.microphone from inside the wrapper would call the wrapper itself without end.
    sources.microphone = [&, make = sources.microphone] {
        madeOnMain = rt::mainQueue().isCurrent();
        return make();
    };
    SystemDictation dictation(sources);
    // The pointer is a parameter and not a capture because a coroutine copies its parameters into
    // its own frame, while captures stay in the closure object.
    world.run([](SystemDictation* d) -> rt::Task<void> {
        d->start([](std::string) {});
        co_return;
    }(&dictation));
    EXPECT_FALSE(madeOnMain);
    EXPECT_TRUE(rig.mic->running());
    dictation.stop();
    world.runUntilIdle();
    // The raw pointer is read after stop, so this relies on the SystemDictation keeping its
    // backend until it is itself destroyed.
    EXPECT_FALSE(rig.mic->running());
}

TEST(SystemDictation, NoModelInstalledIsSaidSoAndTouchesNothing) {
    rt::test::World world;
    // Both cases share this Rig, so its one counter shows whether either of them made a
    // microphone. The first has a recogniser with nothing available, the second a PocketSphinx
    // recogniser pointed at a directory that does not exist.
    Rig fake;
    fake.recognition->available.clear();
    auto noModel = fake.sources();
    noModel.recognition = platform::makePocketSphinxRecognition({"/nonexistent/models"});
    for (const auto& sources : {fake.sources(), noModel}) {
        SystemDictation dictation(sources);
        try {
            dictation.start([](std::string) {});
            ADD_FAILURE() << "started without a model";
        } catch (const DictationError& e) {
            EXPECT_EQ(e.code, DictationError::Code::noSpeechModel);
        }
        // Stopping after a start that threw must be harmless.
        dictation.stop();
    }
    EXPECT_EQ(fake.micsMade, 0);
}

TEST(SystemDictation, HandsTheWholeTextSoFarToTheMainThreadUntilStopped) {
    rt::test::World world;
    Rig rig;
    SystemDictation dictation(rig.sources());
    std::vector<std::string> heard;
    dictation.start([&](std::string text) {
        EXPECT_TRUE(rt::mainQueue().isCurrent());
        heard.push_back(std::move(text));
    });
    // Moves the World's clock on so that the microphone has time to deliver audio; without it
    // accepted would still be empty.
    world.advance(rt::secs(0.3));
    ASSERT_EQ(rig.recognition->records.size(), 1u);
    const auto record = rig.recognition->records[0];
    ASSERT_FALSE(record->accepted.empty()) << "the microphone's audio reaches the transcriber";
    EXPECT_EQ(record->accepted[0].format, rig.recognition->format);
    EXPECT_EQ(rig.recognition->made[0].first, platform::TranscriberKind::dictation);

    // A plain pointer to the transcriber, which goes once it has finished. It is last used for the
    // late result, before the queue runs; after that only record is read.
    auto* module = rig.recognition->last;
    // The flag marks a result as final. An unfinished "book" is replaced by the final "book a
    // table", which is then kept, so the next unfinished "for two" is appended to it and gives
    // "book a table for two".
    module->emit({"book", false});
    module->emit({"book a table", true});
    module->emit({"for two", false});
    world.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"book", "book a table", "book a table for two"}));

    dictation.stop();
    // A result still on its way when the stop came; the transcriber goes once it has finished.
    module->emit({"late", false});
    world.runUntilIdle();
    EXPECT_TRUE(record->finished) << "stopping ends the audio, so the transcriber finishes";
    EXPECT_FALSE(rig.mic->running());
    EXPECT_EQ(heard.size(), 3u) << "nothing is handed on after stop";
    // A second stop has nothing left to end and must do nothing.
    dictation.stop();
}

TEST(SystemDictation, StartingAgainEndsTheFirstSession) {
    rt::test::World world;
    Rig rig;
    SystemDictation dictation(rig.sources());
    std::vector<std::string> first, second;
    dictation.start([&](std::string t) { first.push_back(t); });
    // A result of the first session still on its way when the second starts; the first transcriber goes
    // during that start.
    rig.recognition->last->emit({"old", false});
    // Both callbacks are still valid here, so an empty first shows that the old session's pending
    // result was dropped and not merely delayed.
    dictation.start([&](std::string t) { second.push_back(t); });
    rig.recognition->last->emit({"new", false});
    world.runUntilIdle();
    EXPECT_TRUE(rig.recognition->records[0]->finished);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"new"});
    EXPECT_EQ(rig.micsMade, 1) << "one microphone for the object's life";
    dictation.stop();
}

TEST(SystemDictation, AMicrophoneThatDoesNotStartThrowsItsErrorAndLeavesNoTap) {
    rt::test::World world;
    Rig rig;
    SystemDictation dictation(rig.sources());
    // This first round exists only to have the microphone made: rig.mic is null before it, and
    // failStart needs the object. It also takes records[0], so the failing start is records[1] and
    // the one after it records[2].
    dictation.start([](std::string) {});
    dictation.stop();
    rig.mic->failStart("busy");
    EXPECT_ANY_THROW(dictation.start([](std::string) {}));
    // A failed start cancels its transcriber, where an ordinary stop lets it finish.
    EXPECT_TRUE(rig.recognition->records[1]->cancelled);
    rig.mic->failStart(std::nullopt);
    std::vector<std::string> heard;
    dictation.start([&](std::string t) { heard.push_back(t); });
    // Audio now flows to the third session. Had the failed one left its tap on the microphone,
    // records[1] would receive audio as well.
    world.advance(rt::secs(0.2));
    EXPECT_FALSE(rig.recognition->records[2]->accepted.empty());
    EXPECT_TRUE(rig.recognition->records[1]->accepted.empty());
    dictation.stop();
}

// Splits on white space only, so punctuation stays attached to its word, and a repeated word
// counts once.
std::set<std::string> words(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text::lowercased(text));
    for (std::string w; in >> w;)
        out.insert(w);
    return out;
}

// The path of a user's machine: a spoken sentence from the microphone, heard by PocketSphinx. The general
// model hears synthetic speech poorly, so two of the five words must come back.
TEST(SystemDictation, HearsASpokenSentenceWithTheRealRecogniser) {
    auto synthesizer = platform::makeEspeakSynthesizer({"en-us", 150});
    auto recognition = platform::makePocketSphinxRecognition();
    if (!synthesizer || !recognition->isAvailable(platform::TranscriberKind::dictation))
        GTEST_SKIP() << "needs espeak-ng-data and pocketsphinx-en-us (scripts/setup installs them)";
    const std::string sentence = "one two three four five";
    const Bytes pcm = synthesizer->synthesize(sentence);
    // Two bytes make one sample, and a further second of zeros is added so that silence follows
    // the last word. At a rate of 16000, 32000 bytes give 16000 samples of speech and 16000 of
    // silence.
    std::vector<float> samples(pcm.size() / 2 + static_cast<std::size_t>(synthesizer->sampleRate()), 0.0f);
    // Testing i + 1 leaves out a lone last byte if the length is odd.
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
        // The low byte comes first. Bytes 0x00 0x80 make 0x8000, which is -32768 as a signed value
        // and -1.0 after the division.
        const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(pcm[i]) |
                                                 static_cast<std::uint16_t>(pcm[i + 1]) << 8);
        samples[i / 2] = static_cast<float>(v) / 32768.0f;
    }
    // The process id keeps test processes running at the same time from writing to one another's
    // file.
    const auto wav =
        std::filesystem::temp_directory_path() / ("dictation-" + std::to_string(::getpid()) + ".wav");
    platform::writeWav(wav, samples, synthesizer->sampleRate());

    rt::test::World world;
    Rig rig;
    rig.input = wav;
    auto sources = rig.sources();
    sources.recognition = recognition;
    SystemDictation dictation(sources);
    std::string heard;
    // Each call brings the whole text so far, so the latest replaces the earlier one.
    dictation.start([&](std::string text) { heard = std::move(text); });
    // Counts the added silence too; the extra half second below leaves room for the last result.
    const double seconds = static_cast<double>(samples.size()) / synthesizer->sampleRate();
    world.advance(rt::secs(seconds + 0.5));
    dictation.stop();
    std::filesystem::remove(wav);
    std::size_t common = 0;
    const auto got = words(heard);
    for (const auto& w : words(sentence))
        common += got.contains(w) ? 1 : 0;
    EXPECT_GE(common, 2u) << "heard: \"" << heard << "\"";
}

} // namespace
