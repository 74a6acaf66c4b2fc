/*
 * Checks that an answer loses its formatting marks before it is spoken and that the speech output
 * gets the cleaned text with a hyphenated locale tag.
 */
#include "TandroApp/ask/answer_speaker.hpp"
#include "TandroApp/ask/dictating.hpp"
#include "base/async/test_world.hpp"
#include "platform/speech/fake_speech_output.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

TEST(AnswerSpeaker, PlainDropsTheMarksThatShouldNotBeSpoken) {
    struct Row {
        std::string in, out;
    };
    // A link's target ends at the first closing parenthesis, so the second one in "[a](b)c)"
    // stays.
    const std::vector<Row> rows = {
        {"See [the invoice](https://x.example/i/1) **now**", "See the invoice now"},
        {"## Title\n- one\n* two", "Title\none\ntwo"},
        {"`code` and __under__ and a*b and -3", "code and under and a*b and -3"},
        {"#####", ""},
        {"[a](b)c)", "ac)"},
        {"x\n\n- y", "x\ny"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AnswerSpeaker::plain(row.in), row.out) << row.in;
}

TEST(AnswerSpeaker, SpeakingCutsOffTheLastAnswerInTheLocalesVoice) {
    auto synth = std::make_shared<platform::FakeSpeechOutput>();
    AnswerSpeaker speaker(synth, "en_US");
    speaker.speak("**Done.**");
    // Hashes clean to an empty text, so this call adds no utterance.
    speaker.speak("###");
    ASSERT_EQ(synth->spoken.size(), 1u);
    EXPECT_EQ(synth->spoken[0], (std::pair<std::string, std::string>{"Done.", "en-US"}));
    EXPECT_EQ(synth->stops, 1);
    speaker.stop();
    EXPECT_FALSE(synth->speaking);
}

} // namespace
