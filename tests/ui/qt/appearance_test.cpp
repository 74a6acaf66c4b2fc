#include <gtest/gtest.h>

#include <QImage>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/appearance.hpp"
#include "ui/qt/color_resolver.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

QPalette paletteWithWindow(QColor c) {
    QPalette p;
    p.setColor(QPalette::Window, c);
    return p;
}

TEST(Appearance, TheSettingForcesTheSchemeElseThePortalElseThePalette) {
    const QPalette light = paletteWithWindow(QColor(240, 240, 240));
    const QPalette dark = paletteWithWindow(QColor(30, 30, 30));
    struct Case {
        AppearanceSetting setting;
        std::optional<ColorScheme> portal;
        const QPalette* palette;
        ColorScheme expected;
    };
    const Case cases[] = {
        {AppearanceSetting::light, ColorScheme::dark, &dark, ColorScheme::light},
        {AppearanceSetting::dark, ColorScheme::light, &light, ColorScheme::dark},
        {AppearanceSetting::system, ColorScheme::dark, &light, ColorScheme::dark},
        {AppearanceSetting::system, ColorScheme::light, &dark, ColorScheme::light},
        {AppearanceSetting::system, std::nullopt, &dark, ColorScheme::dark},
        {AppearanceSetting::system, std::nullopt, &light, ColorScheme::light},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveColorScheme(c.setting, c.portal, *c.palette), c.expected);
    EXPECT_EQ(appearanceSettingFrom("dark"), AppearanceSetting::dark);
    EXPECT_EQ(appearanceSettingFrom("light"), AppearanceSetting::light);
    EXPECT_EQ(appearanceSettingFrom("auto"), AppearanceSetting::system);
}

TEST(Appearance, LightAndDarkResolveDifferentColoursForTheSameToken) {
    const auto light = ColorResolver::token("bg", ColorScheme::light);
    const auto dark = ColorResolver::token("bg", ColorScheme::dark);
    ASSERT_TRUE(light && dark);
    EXPECT_EQ(light->name(), "#f2f3f7");
    EXPECT_EQ(dark->name(), "#050608");
    // A token the same in both stays the same; opacity comes from the table and the tree.
    EXPECT_EQ(ColorResolver::token("accent", ColorScheme::light),
              ColorResolver::token("accent", ColorScheme::dark));
    ColorResolver r(testing::testLogger());
    EXPECT_NEAR(r.color(Color("line")).alphaF(), 0.1, 0.01);
    EXPECT_NEAR(r.color(Color("ink", 0.5)).alphaF(), 0.5, 0.01);
    EXPECT_EQ(r.color(Color("no-such-token")), QColor(255, 0, 255));
}

TEST(Appearance, AWindowRedrawsInTheSchemeItIsGiven) {
    testing::app();
    ViewHost host(Environment{}, testing::testLogger());
    host.resize(120, 80);
    host.show();
    host.mount(ColorFill(Color("surface")));
    testing::settle(host);
    const QColor lightPixel = renderWindow(host).pixelColor(60, 40);
    host.setColorScheme(ColorScheme::dark);
    testing::settle(host);
    EXPECT_EQ(host.tree().environment().colorScheme, ColorScheme::dark);
    const QColor darkPixel = renderWindow(host).pixelColor(60, 40);
    EXPECT_EQ(lightPixel.name(), "#ffffff");
    EXPECT_EQ(darkPixel.name(), "#1c1c1e");
}

} // namespace
} // namespace tandro::ui::qt
