/*
 * Tests the key-value table of application settings, both on tables built in place and on the one
 * configured into the build. Two lookups are set side by side: one returns a text as stored, the
 * other also turns away empty and unexpanded texts.
 */
#include "core/app_info.hpp"

#include <gtest/gtest.h>

using tandro::AppInfo;

TEST(AppInfo, StringCountsOnlyNonEmptyExpandedTexts) {
    AppInfo info{
        {"text", std::string("value")},
        {"empty", std::string("")},
        {"unexpanded", std::string("$(X)")},
        {"dollar", std::string("$5")},
        {"flag", true},
        {"number", std::int64_t{7}},
    };
    struct Case {
        const char* key;
        std::optional<std::string> string;
        std::optional<std::string> text;
    };
    // A dollar sign alone does not mark a text as unexpanded: "$5" passes both lookups. Flags and
    // numbers are not converted to strings by either.
    const Case cases[] = {
        {"text", "value", "value"},
        {"empty", std::nullopt, ""},
        {"unexpanded", std::nullopt, "$(X)"},
        {"dollar", "$5", "$5"},
        {"flag", std::nullopt, std::nullopt},
        {"number", std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info.string(c.key), c.string) << c.key;
        EXPECT_EQ(info.text(c.key), c.text) << c.key;
    }
}

TEST(AppInfo, TheBuildTableHoldsTheConfiguredDefaults) {
    const auto& info = AppInfo::main();
    EXPECT_EQ(info.string(AppInfo::CFBundleIdentifier), "app.tandro.desktop");
    EXPECT_EQ(info.string(AppInfo::TandroIdentity), "dev");
    EXPECT_EQ(info.string(AppInfo::CFBundleVersion), "1");
    // Checked for presence alone, so the test does not depend on the number configured.
    EXPECT_TRUE(info.string(AppInfo::CFBundleShortVersionString).has_value());
    // Empty configured values are left out, as missing keys.
    EXPECT_EQ(info.find(AppInfo::TandroKeychainGroup), nullptr);
}

TEST(AppInfo, SetReplacesAndRemoveDrops) {
    AppInfo info;
    EXPECT_TRUE(info.empty());
    info.set("k", std::string("a"));
    info.set("k", std::string("b"));
    EXPECT_EQ(info.string("k"), "b");
    // One removal must leave the table empty, which also shows that the second set overwrote the
    // entry instead of adding another.
    info.remove("k");
    EXPECT_TRUE(info.empty());
}
