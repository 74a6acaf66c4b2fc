/*
 * Checks the list of phrases that biases the recogniser: how extras are merged behind the brand
 * word, how the list is stored and read back, and how it reaches a speech module. Settings live in
 * memory and the recogniser is a fake, so each test starts from an empty store.
 */
#include "TandroVoice/speech/speech_vocabulary.hpp"

#include "platform/speech/fake_speech_module.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

using Phrases = std::vector<std::string>;

TEST(SpeechVocabulary, NothingStoredIsTheBrandWords) {
    auto defaults = SettingsStore::inMemory();
    EXPECT_EQ(SpeechVocabulary::current(*defaults), Phrases{"tandro"});
    // A value of the wrong type under the key reads as if nothing were stored.
    defaults->setString(SpeechVocabulary::key, "not a list");
    EXPECT_EQ(SpeechVocabulary::current(*defaults), Phrases{"tandro"});
}

TEST(SpeechVocabulary, CleansCapsAndDeduplicates) {
    const std::string forty(40, 'x');
    struct Case {
        Phrases extras;
        Phrases merged;
    };
    // Runs of whitespace, line breaks included, shrink to one space. A 41-character phrase adds no
    // second entry beside its 40-character beginning, nor does a fourth word after the same three.
    // Duplicates are matched without regard to case, and the first spelling wins, so "Acme" stays
    // and "acme" goes.
    const std::vector<Case> cases{
        {{"  Jane \t  Doe  "}, {"tandro", "Jane Doe"}},
        {{forty, forty + "y"}, {"tandro", forty}},
        {{"one two three", "one two three four"}, {"tandro", "one two three"}},
        {{"TANDRO", "Acme", "acme"}, {"tandro", "Acme"}},
        {{"", " \n "}, {"tandro"}},
        {{"line\nbreak"}, {"tandro", "line break"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpeechVocabulary::merged(c.extras), c.merged);
    }
}

TEST(SpeechVocabulary, HoldsAtMostOneHundred) {
    Phrases extras;
    for (int i = 0; i < 150; ++i) {
        extras.push_back("phrase" + std::to_string(i));
    }
    const auto merged = SpeechVocabulary::merged(extras);
    // An assertion that stops the test, because front and back on an empty vector are undefined.
    ASSERT_EQ(merged.size(), 100u);
    EXPECT_EQ(merged.front(), "tandro");
    // The brand word takes one of the 100 places, which leaves 99 for extras: phrase0 to phrase98.
    EXPECT_EQ(merged.back(), "phrase98");
}

TEST(SpeechVocabulary, StoresTheMergedListAndNoneKeepsIt) {
    auto defaults = SettingsStore::inMemory();
    SpeechVocabulary::store(Phrases{" Acme  Bakery "}, *defaults);
    EXPECT_EQ(defaults->getStringList(SpeechVocabulary::key), (Phrases{"tandro", "Acme Bakery"}));
    // No value means leave the stored list alone; it does not clear it.
    SpeechVocabulary::store(std::nullopt, *defaults);
    EXPECT_EQ(SpeechVocabulary::current(*defaults), (Phrases{"tandro", "Acme Bakery"}));
}

TEST(SpeechVocabulary, ContextIsTheListUnchanged) {
    // Extra spaces, a case-only duplicate and 50 characters: merged would alter this list, but
    // context must pass it on untouched.
    const Phrases raw{"  a  b ", "A  B", std::string(50, 'z')};
    EXPECT_EQ(SpeechVocabulary::context(raw), raw);
}

TEST(SpeechVocabulary, AppliesToTheRecogniserAndIgnoresARefusal) {
    auto defaults = SettingsStore::inMemory();
    SpeechVocabulary::store(Phrases{"Acme"}, *defaults);
    platform::FakeSpeechRecognition recognition;
    auto module = recognition.make(platform::TranscriberKind::speech, "en-US", {});
    SpeechVocabulary::apply(*module, *defaults);
    EXPECT_EQ(recognition.records.back()->context, (Phrases{"tandro", "Acme"}));

    // Set before the second module is made, so that its context is refused and apply has to
    // swallow the error.
    recognition.refuseContext = true;
    auto refusing = recognition.make(platform::TranscriberKind::speech, "en-US", {});
    EXPECT_NO_THROW(SpeechVocabulary::apply(*refusing, *defaults));
}

} // namespace
} // namespace tandro::voice
