#include "device/messages/self_handles.hpp"

#include "base/settings/settings_store.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

TEST(SelfHandles, NormalizeTable) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"(415) 555-0100", "+14155550100"},
        {"1 415 555 0100", "+14155550100"},
        {"2 415 555 0100", std::nullopt},
        {"+1234567", std::nullopt},
        {"+12345678", "+12345678"},
        {"+123456789012345", "+123456789012345"},
        {"+1234567890123456", std::nullopt},
        {"415 555 01O0", std::nullopt},
        {"415/555/0100", std::nullopt},
        {"ada@localhost", std::nullopt},
        {"ada@example.c", std::nullopt},
        {" ADA@Example.COM\n", "ada@example.com"},
        {"  ", std::nullopt},
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(SelfHandles::normalize(raw), expected) << raw;
}

TEST(SelfHandles, ParseKeepsOrderDropsRepeatsAndKeepsWhatIsUnusable) {
    EXPECT_EQ(SelfHandles::parse(" , \n,,"), SelfHandles::Parsed{});
    EXPECT_EQ(SelfHandles::parse(""), SelfHandles::Parsed{});
    const auto parsed =
        SelfHandles::parse("+44 20 7946 0958, Ada@Example.COM\n\t nope ,ada@example.com, nope");
    EXPECT_EQ(parsed.valid, (std::vector<std::string>{"+442079460958", "ada@example.com"}));
    EXPECT_EQ(parsed.invalid, (std::vector<std::string>{"nope", "nope"}));
}

TEST(SelfHandles, SavedAndSuggested) {
    auto defaults = SettingsStore::inMemory();
    EXPECT_EQ(SelfHandles::saved(*defaults), std::nullopt);
    defaults->setString(SelfHandles::key, "nope, 123");
    EXPECT_EQ(SelfHandles::saved(*defaults), std::vector<std::string>{});
    SelfHandles::save({"+442079460958", "ada@example.com"}, *defaults);
    EXPECT_EQ(defaults->getString("selfHandles"), "+442079460958, ada@example.com");
    EXPECT_EQ(SelfHandles::saved(*defaults), (std::vector<std::string>{"+442079460958", "ada@example.com"}));

    EXPECT_EQ(SelfHandles::suggestions({"E:Bo@Example.COM", "x:ada@example.com", "p:+44 20 7946 0958",
                                        "e:bo@example.com", "P:+15550001111", "E:nope"},
                                       {"+442079460958"}),
              (std::vector<std::string>{"bo@example.com", "+15550001111"}));
}

} // namespace
} // namespace tandro::device
