/*
 * Holds the fake and the real speech backends to the same tests, for recognition and for
 * synthesis. The test parameter picks the backend in each fixture's make(), which gives null when
 * the real one lacks its data, and the test then skips. A further test lays out model files by
 * hand to check how a locale finds its model.
 */
#include "platform/exception/platform_exception.hpp"
#include "platform/speech/fake_speech_module.hpp"
#include "platform/speech/fake_speech_synthesizer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tandro::platform {
namespace {

namespace fs = std::filesystem;

// What every recognition service promises, run on the fake and on PocketSphinx.
struct RecognitionContract : ::testing::TestWithParam<const char*> {
    std::shared_ptr<SpeechRecognition> make() {
        if (std::string(GetParam()) == "fake") {
            return std::make_shared<FakeSpeechRecognition>();
        }
        auto real = makePocketSphinxRecognition();
        if (!real->isAvailable(TranscriberKind::speech)) {
            return nullptr;
        }
        return real;
    }
};

TEST_P(RecognitionContract, SupportsUsEnglishAndNotAnUnknownLocale) {
    auto recognition = make();
    if (!recognition) {
        GTEST_SKIP() << "no PocketSphinx model installed (package pocketsphinx-en-us)";
    }
    EXPECT_EQ(recognition->supportedLocale(TranscriberKind::speech, "en-US"), "en-US");
    EXPECT_FALSE(recognition->supportedLocale(TranscriberKind::speech, "xx-YY"));
    // An empty result means there is nothing left to install.
    EXPECT_FALSE(recognition->assetInstallation(TranscriberKind::speech, "en-US"));
}

TEST_P(RecognitionContract, AModuleEndsOnceAfterItsAudio) {
    auto recognition = make();
    if (!recognition) {
        GTEST_SKIP() << "no PocketSphinx model installed (package pocketsphinx-en-us)";
    }
    auto module = recognition->make(TranscriberKind::speech, "en-US", {});
    EXPECT_EQ(module->locale(), "en-US");
    int ends = 0;
    std::exception_ptr error;
    // The end count is a plain int read right after cancel() with no wait, so the end must be
    // reported before these calls return.
    module->start([](Transcription) {}, [&](std::exception_ptr e) { ++ends, error = e; });
    AudioBuffer silence;
    silence.format = module->audioFormat();
    silence.frames = 1600;
    // One plane holds the samples of all channels: two-byte mono, for example, would need 1600 * 2
    // * 1 = 3200 bytes.
    silence.planes.emplace_back(1600 * bytesPerSample(silence.format.sample) * silence.format.channels);
    module->accept(silence);
    module->finish();
    // The second finish and the late cancel must not report another end.
    module->finish();
    module->cancel();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(error);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecognitionContract, ::testing::Values("fake", "pocketsphinx"));

TEST(PocketSphinxRecognition, FindsModelsByLocaleAndReportsMissingOnes) {
    const fs::path root = fs::temp_directory_path() / "tandro-sphinx-models";
    // The path is the same on each run, so files left by an earlier run would make the model look
    // installed.
    fs::remove_all(root);
    fs::create_directories(root / "en-gb" / "en-gb");
    // The model's directory exists but is empty, which must count as no model.
    auto empty = makePocketSphinxRecognition({root});
    EXPECT_FALSE(empty->isAvailable(TranscriberKind::dictation));
    EXPECT_FALSE(empty->supportedLocale(TranscriberKind::speech, "en-GB"));
    // The POSIX spelling en_GB.UTF-8 names the same locale as en-GB. The request is handed out
    // even though running it throws.
    const auto request = empty->assetInstallation(TranscriberKind::speech, "en_GB.UTF-8");
    ASSERT_TRUE(request);
    EXPECT_THROW((*request)(), PlatformException);
    EXPECT_THROW(empty->make(TranscriberKind::speech, "en-GB", {}), PlatformException);

    // These three files are enough for the model to be found; their content does not matter to the
    // checks below.
    for (const char* file : {"en-gb/en-gb/mdef", "en-gb/en-gb.lm.bin", "en-gb/cmudict-en-gb.dict"}) {
        std::ofstream(root / file) << "x";
    }
    auto found = makePocketSphinxRecognition({root});
    EXPECT_TRUE(found->isAvailable(TranscriberKind::speech));
    EXPECT_EQ(found->supportedLocale(TranscriberKind::speech, "en_GB.UTF-8"), "en-GB");
    // A bare language takes the regional model present.
    EXPECT_EQ(found->supportedLocale(TranscriberKind::speech, "en"), "en-GB");
    EXPECT_FALSE(found->assetInstallation(TranscriberKind::speech, "en-GB"));
    fs::remove_all(root);
}

struct SynthesizerContract : ::testing::TestWithParam<const char*> {
    std::shared_ptr<SpeechSynthesizer> make() {
        if (std::string(GetParam()) == "fake") {
            return std::make_shared<FakeSpeechSynthesizer>();
        }
        return makeEspeakSynthesizer();
    }
};

TEST_P(SynthesizerContract, SpeaksWholeSamples) {
    auto synthesizer = make();
    if (!synthesizer) {
        GTEST_SKIP() << "eSpeak NG has no voice data (package espeak-ng-data)";
    }
    EXPECT_GT(synthesizer->sampleRate(), 8000);
    const Bytes audio = synthesizer->synthesize("Good morning.");
    EXPECT_GT(audio.size(), 0u);
    // A sample is two bytes, so an odd size would mean one was cut in half. Empty text may give no
    // audio at all, as 0 is even too.
    EXPECT_EQ(audio.size() % 2, 0u);
    EXPECT_EQ(synthesizer->synthesize("").size() % 2, 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, SynthesizerContract, ::testing::Values("fake", "espeak"));

} // namespace
} // namespace tandro::platform
