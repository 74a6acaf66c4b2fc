/*
 * Checks the conversion between a display's coordinates and a scaled-down picture of it, along
 * with the parsing of key combos, session modes and progress reports. The geometry cases build on
 * one another: fitting gives the picture size, which then sets the scale and bounds for point,
 * pixel and zoom conversions. Parsers are driven by tables that pair an input with its expected
 * value, where nullopt means the input was refused. The display case ends by building the same
 * geometry from a fake display list.
 */
#include "device/computer/computer_geometry.hpp"
#include "device/computer/computer_keys.hpp"
#include "device/computer/computer_session_types.hpp"
#include "platform/screen/fake_displays.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

TEST(ComputerGeometry, Fit) {
    struct Case {
        double w, h;
        int limit;
        std::pair<int, int> fitted;
    };
    // Scaled sides are cut down, not rounded: 982 * 1456 / 1512 is about 945.6 and gives 945.
    // Smaller screens are not enlarged. The 3000 square shrinks although it is under its limit of
    // 4000, so the long side is not the only bound. A zero or negative side gives 1x1, and a side
    // that would scale below one pixel is held at 1.
    const Case cases[] = {
        {1512, 982, 1456, {1456, 945}}, {2560, 1440, 1456, {1456, 819}},  {1440, 900, 1456, {1440, 900}},
        {800, 600, 1456, {800, 600}},   {3000, 3000, 4000, {1899, 1899}}, {0, 600, 1456, {1, 1}},
        {-5, 600, 1456, {1, 1}},        {100000, 1, 1456, {1456, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputerGeometry::fit(c.w, c.h, c.limit), c.fitted) << c.w << "x" << c.h;
}

TEST(ComputerGeometry, PointsAndPixels) {
    const auto g = ComputerGeometry::make({0, 0}, 1512, 982, 1);
    EXPECT_EQ(g.width, 1456);
    EXPECT_EQ(g.height, 945);
    // Out-of-range pixels are clamped to 0 and 944, the last row, before scaling, hence 944 in the
    // expected value rather than 945.
    const auto clamped = g.toPoint(-10, 5000);
    EXPECT_DOUBLE_EQ(clamped.x, 0);
    EXPECT_DOUBLE_EQ(clamped.y, 982.0 * 944 / 945);
    for (int x : {0, 1, 700, 1455})
        for (int y : {0, 3, 500, 944}) {
            // Whole pixels lose the fraction, so a round trip may be off by one.
            const auto back = g.toPixel(g.toPoint(x, y));
            EXPECT_LE(std::abs(back.x - x), 1);
            EXPECT_LE(std::abs(back.y - y), 1);
        }
    // 1280x800 fits unscaled, so a pixel equals a point and only the 1920 origin is subtracted.
    const auto offset = ComputerGeometry::make({1920, 0}, 1280, 800, 1);
    EXPECT_EQ(offset.toPixel({1920 + 640, 400}), (ComputerGeometry::Pixel{640, 400}));
    EXPECT_EQ(offset.toPixels({1920, 10, 100.4, 50.5}), (std::vector<int>{0, 10, 100, 51}));
    EXPECT_TRUE(offset.contains(0, 0));
    EXPECT_FALSE(offset.contains(1280, 0));
    EXPECT_FALSE(offset.contains(-1, 0));
}

TEST(ComputerGeometry, Zoom) {
    const auto g = ComputerGeometry::make({0, 0}, 1456, 945, 1);
    EXPECT_EQ(g.zoom({10, 10, 12, 100}), std::nullopt);
    EXPECT_EQ(g.zoom({1, 2, 3}), std::nullopt);
    const auto inOrder = g.zoom({100, 100, 400, 300});
    ASSERT_TRUE(inOrder);
    // Opposite corners may come in either order; both calls must agree.
    EXPECT_EQ(inOrder, g.zoom({400, 300, 100, 100}));
    EXPECT_EQ(inOrder->rect, (ScreenRect{100, 100, 300, 200}));
    EXPECT_EQ(inOrder->width, 300);
    EXPECT_EQ(inOrder->height, 200);
    // Clamped into the picture.
    EXPECT_EQ(g.zoom({-50, -50, 10, 10})->rect, (ScreenRect{0, 0, 10, 10}));
}

TEST(ComputerKeys, Parse) {
    using ComputerKeys::Combo;
    using namespace KeyFlags;
    struct Case {
        const char* text;
        std::optional<Combo> combo;
    };
    // "Cmd" sets the control flag, while "super" has its own. One unknown modifier or key refuses
    // the whole combo.
    const Case cases[] = {
        {"Cmd+Shift+T", Combo{17, control | shift}},
        {"super+l", Combo{37, super}},
        {"alt+f4", Combo{118, alternate}},
        {"delete", Combo{51, 0}},
        {"forward_delete", Combo{117, 0}},
        {"shift+;", Combo{41, shift}},
        {"fn+left", Combo{123, secondaryFn}},
        {"hyper+a", std::nullopt},
        {"ctrl+f13", std::nullopt},
        {"alt+\u00e9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputerKeys::parse(c.text), c.combo) << c.text;
    EXPECT_EQ(ComputerKeys::named().size(), 47u);
    EXPECT_EQ(ComputerKeys::chars().size(), 47u);
    EXPECT_EQ(ComputerKeys::modifiers("cmd+alt"), control | alternate);
    // Unlike parse, an unknown name yields 0, the same as no modifiers.
    EXPECT_EQ(ComputerKeys::modifiers("banana"), 0u);
    EXPECT_EQ(ComputerKeys::modifiers(std::nullopt), 0u);
}

TEST(ComputerSessionTypes, ModesAndProgress) {
    EXPECT_EQ(computerModeFrom("Drive"), std::nullopt);
    EXPECT_EQ(computerModeFrom("background"), ComputerMode::background);
    EXPECT_EQ(rawValue(ComputerMode::drive), "drive");
    struct Case {
        const char* json;
        std::optional<ComputerProgress> progress;
    };
    // Fractions are dropped, and a total below the step is raised to it, so 3 of 1 becomes 3 of 3.
    // A non-numeric total is ignored, but a hugely out-of-range one refuses the whole report. A
    // blank label becomes an empty string, not nullopt.
    const Case cases[] = {
        {R"({"step": 2.9})", ComputerProgress{2, std::nullopt, std::nullopt}},
        {R"({"step": 3, "of": 1})", ComputerProgress{3, 3, std::nullopt}},
        {R"({"step": 0})", std::nullopt},
        {R"({"step": "2"})", std::nullopt},
        {R"({"step": 1, "label": "  "})", ComputerProgress{1, std::nullopt, ""}},
        {R"({"step": 1, "of": "x", "label": " Open "})", ComputerProgress{1, std::nullopt, "Open"}},
        {R"({"step": 1e30})", std::nullopt},
        {R"({"step": 1, "of": -1e300})", std::nullopt},
        {R"({"step": 9.3e18})", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputerProgress::from(JSONValue::parse(c.json)), c.progress) << c.json;
    EXPECT_EQ(ComputerProgress::from(std::nullopt), std::nullopt);
    EXPECT_EQ((ComputerProgress{2, 5, std::nullopt}.words()), "step 2 of 5");
}

TEST(ComputerDisplay, TheMainDisplaysGeometry) {
    platform::screen::FakeDisplays displays(
        {{"L", 0, 0, 1920, 1080, false, 1}, {"R", 1920, 0, 2560, 1440, true, 1}});
    // R is listed second, so the flag must decide, not the order. Both displays fit to 1456x819;
    // the origin and point size tell them apart.
    EXPECT_EQ(ComputerDisplay::geometry(displays), ComputerGeometry::make({1920, 0}, 2560, 1440, 1));
    EXPECT_EQ(ComputerDisplay::geometry(displays)->width, 1456);
    displays.set({});
    EXPECT_EQ(ComputerDisplay::geometry(displays), std::nullopt);
}

} // namespace
} // namespace tandro::device
