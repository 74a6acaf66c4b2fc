/*
 * Checks how BrowserCatalog maps application ids to browser families, and how a family is
 * converted to and from its stored name. Ids from macOS and Linux go through the same lookup, and
 * isBrowser has to agree with it on each row.
 */
#include "device/browser_catalog.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using BrowserCatalog::Family;

TEST(BrowserCatalog, FamiliesByExactOrCaselessId) {
    struct Row {
        std::optional<std::string> id;
        std::optional<Family> family;
    };
    // Case is ignored but the whole id has to match: com.google.Chrome.beta is known, while
    // com.google.Chrome.helper isn't, although both extend a known id. An empty or absent id gives
    // no family.
    for (const auto& row : std::vector<Row>{{"com.google.Chrome", Family::chromium},
                                            {"com.google.chrome", Family::chromium},
                                            {"COM.APPLE.SAFARI", Family::safari},
                                            {"org.mozilla.firefoxdeveloperedition", Family::firefox},
                                            {"com.google.Chrome.beta", Family::chromium},
                                            {"com.google.Chrome.helper", std::nullopt},
                                            // Linux ids by the bundle id they stand for.
                                            {"firefox-esr", Family::firefox},
                                            {"Chromium", Family::chromium},
                                            {"google-chrome", Family::chromium},
                                            {"brave-browser", Family::chromium},
                                            {"firefox-esr-helper", std::nullopt},
                                            {"org.gnome.Epiphany", std::nullopt},
                                            {"zoom", std::nullopt},
                                            {"", std::nullopt},
                                            {std::nullopt, std::nullopt}}) {
        EXPECT_EQ(BrowserCatalog::family(row.id), row.family) << row.id.value_or("(none)");
        EXPECT_EQ(BrowserCatalog::isBrowser(row.id), row.family.has_value());
    }
    // Adding or removing a catalog entry means changing this count.
    EXPECT_EQ(BrowserCatalog::browsers().size(), 21u);
    EXPECT_EQ(BrowserCatalog::browsers().at("company.thebrowser.Browser").name, "Arc");
}

TEST(BrowserCatalog, FamilyRawValues) {
    // Unlike ids, stored family names are compared with their case, so "Safari" yields nothing.
    EXPECT_EQ(BrowserCatalog::familyFrom("safari"), Family::safari);
    EXPECT_EQ(BrowserCatalog::familyFrom("Safari"), std::nullopt);
    EXPECT_EQ(BrowserCatalog::rawValue(Family::firefox), "firefox");
}

} // namespace
} // namespace tandro::device
