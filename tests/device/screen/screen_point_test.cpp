/*
 * Exercises the search that turns a label into a place on screen, using a hand-built accessibility
 * tree. The walk tests collect the elements that match a label from several roots in order, while
 * the choose tests rank those matches, drop ones that lie off the screens and return a frame. The
 * nodes count how often their value is read, so a test can prove that a value was left alone and
 * not merely ignored afterwards.
 */
#include "device/screen/memory_point_node.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Node = MemoryPointNode;

// The default frame lies inside the test screen, so tests that care only about matching can leave
// it out.
std::shared_ptr<Node> node(std::string role, std::vector<std::string> names,
                           ScreenRect frame = {10, 10, 80, 20}) {
    return std::make_shared<Node>(std::move(role), std::move(names), frame);
}

// A single screen; a frame starting at x 1920 or beyond is outside it.
const std::vector<ScreenRect> kScreens{{0, 0, 1920, 1080}};

TEST(ScreenPointAX, FindsTheLabelledButtonOnScreen) {
    auto window = node("AXWindow", {"Editor"});
    // This text contains the label but isn't equal to it, so the button named exactly Save must
    // win.
    window->add(node("AXStaticText", {"Save your work"}, ScreenRect{0, 0, 300, 20}));
    auto save = window->add(node("AXButton", {"Save"}, ScreenRect{500, 400, 80, 30}));
    window->add(node("AXButton", {"Save"}, ScreenRect{3000, 400, 80, 30})); // off every screen
    const auto found =
        ScreenPointAX::choose({window}, "Save", std::nullopt, std::nullopt, kScreens, "Editor");
    EXPECT_EQ(found, (ScreenPointAX::Found{{500, 400, 80, 30}, "Editor"}));
    EXPECT_EQ(ScreenPointAX::choose({window}, "Quit", std::nullopt, std::nullopt, kScreens, "Editor"),
              std::nullopt);
}

TEST(ScreenPointAX, NeverReadsASecureFieldsValueAndReadsValuesOfTextRoles) {
    auto window = node("AXWindow", {});
    auto secret = window->add(node("AXSecureTextField", {}));
    secret->value_ = "Save";
    // The role alone would allow reading this value. The secure subrole must be checked as well,
    // before the read.
    auto masked = window->add(node("AXStaticText", {}));
    masked->subrole_ = "AXSecureTextField";
    masked->value_ = "Save";
    auto text = window->add(node("AXStaticText", {}));
    text->value_ = "Save";
    auto longText = window->add(node("AXStaticText", {}));
    longText->value_ = std::string(121, 'x');
    auto field = window->add(node("AXTextField", {}));
    field->value_ = "Save";
    const auto candidates = ScreenPointAX::walk({window}, "Save", std::nullopt);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].item.get(), text.get());
    // Zero reads matter more than the missing match: fetching a secure value would already bring
    // it into the process.
    EXPECT_EQ(secret->valueReads, 0);
    EXPECT_EQ(masked->valueReads, 0);
    EXPECT_EQ(field->valueReads, 0);
}

TEST(ScreenPointAX, BoundsTheWalk) {
    // A chain 20 deep: elements below depth 17 are never visited.
    auto root = node("AXGroup", {});
    // The root is depth 0, so the loop puts Level N at depth N and the last button at 19.
    auto at = root;
    for (int depth = 1; depth < 20; ++depth) {
        at = at->add(node("AXButton", {"Level " + std::to_string(depth)}));
    }
    EXPECT_EQ(ScreenPointAX::walk({root}, "Level 17", std::nullopt).size(), 1u);
    EXPECT_TRUE(ScreenPointAX::walk({root}, "Level 18", std::nullopt).empty());

    // 301 children: the last is never read. 4000 elements in all across both roots.
    auto wide = node("AXGroup", {});
    // Index 300 is the 301st child, one more than is read from a single parent.
    for (int i = 0; i < 301; ++i) {
        wide->add(node("AXButton", {i == 300 ? "Last" : "Other"}));
    }
    EXPECT_TRUE(ScreenPointAX::walk({wide}, "Last", std::nullopt).empty());
    auto big = node("AXGroup", {});
    for (int i = 0; i < 14; ++i) {
        auto group = big->add(node("AXGroup", {}));
        // Each group stays under the limit on children, so only the total budget can cut this walk
        // short.
        for (int j = 0; j < 299; ++j) {
            group->add(node("AXButton", {"Other"}));
        }
    }
    auto menu = node("AXMenuBar", {});
    menu->add(node("AXMenuItem", {"Late"}));
    // 1 + 14 × 300 = 4201 elements fill the budget before the menu bar is reached.
    EXPECT_TRUE(ScreenPointAX::walk({big, menu}, "Late", std::nullopt).empty());
    // The same menu item is found behind a small first root, which shows that the budget hid it
    // above and not its role or label.
    EXPECT_EQ(ScreenPointAX::walk({node("AXGroup", {}), menu}, "Late", std::nullopt).size(), 1u);
}

TEST(ScreenPointAX, FocusedWindowBeforeMenuBarAmongEquals) {
    auto window = node("AXWindow", {});
    window->add(node("AXButton", {"Export"}, ScreenRect{100, 100, 50, 20}));
    auto menu = node("AXMenuBar", {});
    menu->add(node("AXButton", {"Export"}, ScreenRect{300, 0, 50, 20}));
    EXPECT_EQ(
        ScreenPointAX::choose({window, menu}, "Export", std::nullopt, std::nullopt, kScreens, std::nullopt)
            ->frame.x,
        100);
    // The point 325, 10 is the centre of the menu button (300 + 50 / 2, 0 + 20 / 2), so closeness
    // overrides the order of the roots.
    EXPECT_EQ(ScreenPointAX::choose({window, menu}, "Export", std::nullopt, ScreenPoint{325, 10}, kScreens,
                                    std::nullopt)
                  ->frame.x,
              300);
}

} // namespace
} // namespace tandro::device
