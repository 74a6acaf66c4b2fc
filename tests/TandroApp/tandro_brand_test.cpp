/*
 * Checks how TandroBrand::brand() lays the values of an AppInfo over the built-in
 * KitBrand::tandro(). Most tests fill an AppInfo by hand and compare whole brands, so a value that
 * landed in a wrong field would show as well. Strings that are empty or start with "$(" and values
 * that are not strings must leave the built-in field as it is. The last test ties a default-made
 * provider to the keys of the running binary.
 */
#include "TandroApp/kit/tandro_brand.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

const std::string_view kIdentifierKeys[] = {AppInfo::TandroBrandID, AppInfo::TandroAppGroup,
                                            AppInfo::TandroKeychainService, AppInfo::TandroKeychainGroup,
                                            AppInfo::TandroSupportFolder};

} // namespace

TEST(TandroBrand, NoKeysGiveTheBuiltInBrand) {
    EXPECT_EQ(TandroBrand::brand(AppInfo{}), KitBrand::tandro());
    // Keys it does not read change nothing.
    EXPECT_EQ(TandroBrand::brand(AppInfo{{"CFBundleIdentifier", std::string("x.y.z")}}), KitBrand::tandro());
}

TEST(TandroBrand, SetKeysReplaceTheIdentifiersOnly) {
    const AppInfo info{{"TandroBrandID", std::string("com.example.brand")},
                       {"TandroAppGroup", std::string("group.com.example")},
                       {"TandroKeychainService", std::string("com.example")},
                       {"TandroKeychainGroup", std::string("TEAM.com.example")},
                       {"TandroSupportFolder", std::string("Example")}};
    KitBrand expected = KitBrand::tandro();
    expected.id = "com.example.brand";
    expected.appGroup = "group.com.example";
    expected.keychainService = "com.example";
    expected.keychainGroup = "TEAM.com.example";
    expected.supportFolder = "Example";
    EXPECT_EQ(TandroBrand::brand(info), expected);
}

TEST(TandroBrand, UnsetValuesLeaveTheBuiltInValue) {
    // Three ways to be unset: an empty string, a string that starts with "$(" (even nothing but
    // those two characters), and a value that is no string at all.
    const AppInfo::Value unset[] = {std::string(""),
                                    std::string("$(PRODUCT_BUNDLE_IDENTIFIER)"),
                                    std::string("$("),
                                    std::int64_t{42},
                                    true,
                                    1.5};
    for (const auto key : kIdentifierKeys) {
        for (const auto& value : unset) {
            AppInfo info;
            info.set(std::string(key), value);
            // index() tells which alternative the value holds, so a failure shows the kind of
            // value beside the key.
            EXPECT_EQ(TandroBrand::brand(info), KitBrand::tandro()) << key << " " << value.index();
        }
    }
}

TEST(TandroBrand, EachKeyReplacesItsOwnField) {
    struct Case {
        std::string_view key;
        // A pointer to member lets one loop set a different field of the expected brand in each
        // case.
        std::string KitBrand::*field;
    };
    const Case cases[] = {{AppInfo::TandroBrandID, &KitBrand::id},
                          {AppInfo::TandroAppGroup, &KitBrand::appGroup},
                          {AppInfo::TandroKeychainService, &KitBrand::keychainService},
                          {AppInfo::TandroSupportFolder, &KitBrand::supportFolder}};
    for (const auto& c : cases) {
        AppInfo info;
        info.set(std::string(c.key), std::string("a$(b"));
        KitBrand expected = KitBrand::tandro();
        expected.*c.field = "a$(b"; // only a leading "$(" counts as unexpanded
        EXPECT_EQ(TandroBrand::brand(info), expected) << c.key;
    }
    // The keychain group is checked apart from the table, with a plain value and by its own field
    // alone.
    AppInfo group;
    group.set(std::string(AppInfo::TandroKeychainGroup), std::string("group"));
    EXPECT_EQ(TandroBrand::brand(group).keychainGroup, "group");
}

TEST(TandroBrand, ProviderReadsThisBuildsKeys) {
    EXPECT_EQ(TandroBrand().kitBrand(), TandroBrand::brand(AppInfo::main()));
}
