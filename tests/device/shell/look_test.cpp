/*
 * Covers the pieces around asking about the screen: the image message and its JSON, the words
 * shown while listening and answering, the chips under an answer, and the retry and waiting rules.
 * They are functions of their arguments, with times passed in as values, so limits are tested at
 * their exact edges without waiting. Product names in expected texts come from KitBrand, so that
 * the tests hold for whichever brand is current.
 */
#include "device/shell/look.hpp"

#include "base/async/test_world.hpp"
#include "base/random/uuid.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Chip = LookChips::Chip;

TEST(LookImage, EncodesRegionOnlyWhenCircledAndCutsNames) {
    const Bytes jpeg{0xff, 0xd8, 0xff};
    const auto whole = LookImage::make(jpeg, 640, 480, std::string(130, 'a'), std::string(200, 'b'), false);
    // Three bytes become exactly four Base64 characters, so there is no padding.
    EXPECT_EQ(whole.image, "/9j/");
    EXPECT_EQ(whole.app->size(), 120u);
    EXPECT_EQ(whole.title->size(), 160u);
    // A false region and absent names are left out of the JSON altogether. The exact text compared
    // below also fixes the order of the keys.
    EXPECT_EQ(whole.encode().find("region"), std::string::npos);
    const auto circled = LookImage::make(jpeg, 10, 20, std::nullopt, std::nullopt, true);
    EXPECT_EQ(circled.encode(), R"({"image":"/9j/","w":10,"h":20,"region":true})");
    EXPECT_EQ(LookImage::decode(circled.encode()), circled);
    EXPECT_EQ(LookImage::make(jpeg, 1, 1, "Ünïcødé ☃ Mail", std::nullopt, false).app, "Ünïcødé ☃ Mail");
}

TEST(LookImage, DecodingNeedsImageAndSize) {
    // A missing height and a width given as a string are both errors, but unknown keys are
    // ignored.
    EXPECT_THROW(LookImage::decode(R"({"image":"x","w":1})"), json::DecodeError);
    EXPECT_THROW(LookImage::decode(R"({"image":"x","w":"1","h":2})"), json::DecodeError);
    EXPECT_EQ(LookImage::decode(R"({"image":"x","w":1,"h":2,"other":3})").h, 2);
}

TEST(LookWords, ListeningAndAbout) {
    // An empty app name is treated like a missing one and falls back to general words.
    EXPECT_EQ(LookWords::listening(std::string(), false),
              (LookWords::Listening{"Listening", "· looking at this window"}));
    EXPECT_EQ(LookWords::listening("Mail", false), (LookWords::Listening{"Listening", "· looking at Mail"}));
    EXPECT_EQ(LookWords::listening("Mail", true).lead, "Circle to ask");
    EXPECT_EQ(LookWords::shortTitle("Inbox – Mail"), "Inbox");
    // The title is cut at its first separator. When it begins with one nothing is left, so the
    // result is no title instead of an empty one.
    EXPECT_EQ(LookWords::shortTitle("-starts with a hyphen"), std::nullopt);
    // The part before the separator is 40 long and is then cut to 32.
    EXPECT_EQ(LookWords::shortTitle(std::string(40, 'x') + " | y"), std::string(32, 'x'));
    // The short title, mail, equals the app name apart from case, so it is not repeated.
    EXPECT_EQ(LookWords::about("Mail", "mail — Inbox"), "about Mail");
    EXPECT_EQ(LookWords::about(std::nullopt, ": starts with a colon"), std::nullopt);
    EXPECT_EQ(LookWords::about(std::nullopt, "Report · Docs"), "about Report");
    EXPECT_EQ(LookWords::about("Files", "Downloads"), "about Files · Downloads");
    EXPECT_EQ(LookWords::about("Files", std::nullopt), "about Files");
    EXPECT_EQ(LookWords::about(std::nullopt, std::nullopt), std::nullopt);
}

TEST(LookWords, LitCountReachesTheEndOfTheWord) {
    const std::string answer = "Hello there. Yes indeed!!"; // 25 characters; "Yes" starts at 13
    ASSERT_EQ(answer.size(), 25u);
    // The spoken sentence has 12 characters. The count moves over the space to the end of the next
    // word, 13 + 3 = 16, so that no word is lit halfway.
    EXPECT_EQ(LookWords::litCount(answer, {"Hello there."}), 16);
    EXPECT_EQ(LookWords::litCount(answer, {}), 0);
    // Speech longer than the answer is capped at the answer's length.
    EXPECT_EQ(LookWords::litCount(answer, {std::string(30, 'x')}), 25);
    EXPECT_EQ(LookWords::litCount("Hi. Last", {"Hi."}), 8);
}

TEST(LookChips, UnderAnAnswerAndAfterAFailure) {
    // The blank step and the one of 44 characters are skipped. The remaining chip keeps index 2,
    // its place in the original list, not its place among the chips.
    EXPECT_EQ(LookChips::chips({"   ", std::string(44, 's'), "Open menu"}, true),
              (std::vector<Chip>{Chip::showMeWhere(), Chip::openInChat(), Chip::step("Open menu", 2)}));
    EXPECT_EQ(LookChips::chips({}, false), (std::vector<Chip>{Chip::openInChat()}));
    EXPECT_EQ(LookChips::failed(true), (std::vector<Chip>{Chip::tryAgain(), Chip::openInChat()}));
    EXPECT_EQ(LookChips::failed(false), (std::vector<Chip>{Chip::openInChat()}));
    EXPECT_EQ(Chip::step("Next", 0).title(), "Next");
    EXPECT_EQ(Chip::showMeWhere().title(), "Show me where");
}

TEST(LookRetry, Plans) {
    // An existing id is used again for the retry. Without one, and with both flags off, a new
    // message gets a fresh UUID in upper case.
    EXPECT_EQ(LookRetry::plan("abc", false, false), (LookRetry::Plan{"abc", false}));
    EXPECT_EQ(LookRetry::plan("abc", true, false), std::nullopt);
    EXPECT_EQ(LookRetry::plan("", false, true), std::nullopt);
    const auto fresh = LookRetry::plan("", false, false);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->newMessage);
    EXPECT_TRUE(isUuid(fresh->id));
    EXPECT_EQ(fresh->id, text::uppercased(fresh->id));
}

TEST(LookWait, LimitsAndWords) {
    const rt::Instant asked = rt::Instant(std::chrono::seconds(100));
    // With nothing received the limit is 120 seconds from the question, and reaching it exactly
    // counts as expired.
    EXPECT_TRUE(LookWait::expired(asked, std::nullopt, asked + std::chrono::seconds(120)));
    EXPECT_FALSE(LookWait::expired(asked, std::nullopt, asked + std::chrono::milliseconds(119999)));
    const auto now = asked + std::chrono::minutes(10);
    // Once something has arrived, the 60 seconds run from that moment. The question is ten minutes
    // old here and the wait still goes on.
    EXPECT_FALSE(LookWait::expired(asked, now - std::chrono::seconds(59), now));
    EXPECT_TRUE(LookWait::expired(asked, now - std::chrono::seconds(60), now));
    const auto& name = KitBrand::current().name;
    EXPECT_EQ(LookWait::endWords(true, true),
              name + " stopped partway through. If the rest comes, it'll be in the chat.");
    EXPECT_EQ(LookWait::endWords(false, true), "No answer yet. If one comes, it'll be in the chat.");
    // The second flag decides between promising a late answer in the chat and asking the user to
    // try again.
    EXPECT_EQ(LookWait::endWords(false, false), name + " didn't get that. Try again?");
    EXPECT_EQ(LookWait::droppedWords(false),
              "The connection dropped before " + name + " got that. Try again?");
    EXPECT_EQ(LookWait::droppedWords(true), "The connection dropped before " + name +
                                                " answered. If an answer comes, it'll be in the chat.");
}

} // namespace
} // namespace tandro::device
