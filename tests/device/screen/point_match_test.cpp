#include "device/screen/point_match.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using PointMatch::Candidate;

std::int64_t score(std::vector<std::string> names, std::string role, std::string label,
                   std::optional<std::string> hint = std::nullopt, bool enabled = true) {
    return PointMatch::score(names, role, label, hint, enabled);
}

TEST(PointMatch, Normalize) {
    EXPECT_EQ(PointMatch::normalize("Save As…"), "save as");
    EXPECT_EQ(PointMatch::normalize("Résumé"), "resume");
    EXPECT_EQ(PointMatch::normalize("  Export\tas  PDF! "), "export as pdf");
    EXPECT_EQ(PointMatch::normalize("Save ⏎ All"), "save all");
    EXPECT_EQ(PointMatch::normalize("…!?"), "");
}

TEST(PointMatch, ScoreExamples) {
    struct Row {
        std::vector<std::string> names;
        std::string role;
        std::string label;
        std::optional<std::string> hint;
        bool enabled;
        std::int64_t expected;
    };
    for (const auto& row : std::vector<Row>{
             {{"Save"}, "AXButton", "Save", std::nullopt, true, 95},
             {{"Save As…"}, "AXMenuItem", "Save", std::nullopt, true, 77},
             {{"Save As"}, "AXStaticText", "as", std::nullopt, true, 72},
             {{"Quick open file now"}, "AXStaticText", "open file", std::nullopt, true, 60},
             {{"Open the file"}, "AXStaticText", "file open", std::nullopt, true, 55},
             {{"Open the file"}, "AXStaticText", "open", std::nullopt, true, 72},
             {{"Open the file"}, "AXStaticText", "file", std::nullopt, true, 72},
             {{"Open the file today"}, "AXStaticText", "the", std::nullopt, true, 0},
             {{"resume"}, "AXStaticText", "Résumé", std::nullopt, true, 90},
             {{"Save"}, "AXStaticText", "Save…", std::nullopt, true, 90},
             {{"Save"}, "AXButton", "…", std::nullopt, true, 0},
             {{"Save"}, "AXLink", "Save", "button", true, 78},
             {{"Save"}, "AXButton", "Save", "button", true, 98},
             {{"Save"}, "AXButton", "Save", "slider", true, 95},
             {{"Open the file"}, "AXLink", "file open", "button", false, 28},
             {{"Save All"}, "AXButton", "Save ⏎ All", std::nullopt, true, 95},
             {{}, "AXButton", "Save", std::nullopt, true, 0},
             {{"", "Save"}, "AXButton", "Save", std::nullopt, true, 95},
         }) {
        EXPECT_EQ(score(row.names, row.role, row.label, row.hint, row.enabled), row.expected)
            << row.label << " / " << (row.names.empty() ? "" : row.names.back());
    }
}

TEST(PointMatch, BestPrefersNearerThenSmallerThenFirst) {
    using C = Candidate<int>;
    const ScreenRect a{0, 0, 100, 20};
    const ScreenRect b{500, 0, 100, 20};
    EXPECT_EQ(PointMatch::best<int>({C{1, a, 80}, C{2, b, 80}}, ScreenPoint{560, 10}, 50)->item, 2);
    EXPECT_EQ(PointMatch::best<int>({C{1, a, 80}, C{2, {0, 0, 400, 400}, 80}}, std::nullopt, 50)->item, 1);
    EXPECT_EQ(PointMatch::best<int>({C{1, a, 80}, C{2, a, 80}}, std::nullopt, 50)->item, 1);
    // 600 points away or more the nearness bonus is 0.
    EXPECT_EQ(PointMatch::best<int>({C{1, {1000, 0, 10, 10}, 80}, C{2, {-1000, 0, 10, 10}, 80}},
                                    ScreenPoint{0, 5}, 50)
                  ->item,
              1);
    EXPECT_EQ(PointMatch::best<int>({C{1, {0, 0, 1, 20}, 99}}, std::nullopt, 50), std::nullopt);
    EXPECT_EQ(PointMatch::best<int>({C{1, a, 49}}, std::nullopt, 50), std::nullopt);
    EXPECT_EQ(PointMatch::best<int>({}, std::nullopt, 50), std::nullopt);
}

TEST(PointArc, ControlPointAndPath) {
    EXPECT_EQ(PointArc::make({0, 0}, {90, 0}).control, (ScreenPoint{45, -40}));
    const auto diagonal = PointArc::make({0, 0}, {300, 400}).control;
    EXPECT_DOUBLE_EQ(diagonal.x, 150);
    EXPECT_NEAR(diagonal.y, 200 - 500.0 / 3, 1e-9);
    EXPECT_EQ(PointArc::make({0, 0}, {1200, 0}).control, (ScreenPoint{600, -220}));
    EXPECT_EQ(PointArc::make({5, 5}, {5, 5}).control, (ScreenPoint{5, -35}));
    const auto arc = PointArc::make({0, 0}, {90, 0});
    EXPECT_EQ(arc.point(0), arc.from);
    EXPECT_EQ(arc.point(1), arc.to);
    EXPECT_EQ(arc.point(-1), arc.from);
    EXPECT_EQ(arc.point(2), arc.to);
    EXPECT_EQ(arc.point(0.5), (ScreenPoint{45, -20}));
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {0, 0}, {0.25, 0.0625}, {0.5, 0.5}, {0.75, 0.9375}, {1, 1}, {3, 1}, {-1, 0}}) {
        EXPECT_DOUBLE_EQ(PointArc::ease(x), y) << x;
    }
}

TEST(AnswerCardPlacement, Frames) {
    const ScreenRect screen{0, 0, 1440, 900};
    const ScreenSize card{360, 240};
    using AnswerCardPlacement::frame;
    EXPECT_EQ(frame({100, 100, 800, 600}, screen, card, 16), (ScreenRect{916, 160, 360, 240}));
    EXPECT_EQ(frame({1000, 50, 440, 800}, screen, card, 16), (ScreenRect{624, 110, 360, 240}));
    EXPECT_EQ(frame({0, 0, 1440, 900}, screen, card, 16), (ScreenRect{1056, 60, 360, 240}));
    EXPECT_EQ(frame({0, -200, 1440, 900}, screen, card, 16).y, 60);
    EXPECT_EQ(frame({0, 800, 1440, 100}, screen, card, 16).y, 648);
    // Exactly 12 points to spare on the right is taken; 11.9 moves the card to the left.
    EXPECT_EQ(frame({100, 100, 952, 600}, screen, card, 16).x, 1068);
    EXPECT_EQ(frame({500, 100, 552.1, 600}, screen, card, 16).x, 124);
    EXPECT_EQ(frame({0, 0, 100, 100}, screen, ScreenSize{1430, 100}, 16).x, 1440 - 1430 - 12);
}

} // namespace
} // namespace tandro::device
