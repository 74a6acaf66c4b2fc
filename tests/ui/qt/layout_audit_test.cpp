#include <gtest/gtest.h>

#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/layout_audit.hpp"
#include "ui/qt/view_host.hpp"
#include "ui/ui.hpp"

namespace tandro::ui::qt {
namespace {

using Kind = LayoutFault::Kind;

const char* const sentence = "A sentence long enough to need more than one line in a narrow column";

// Each view shows one fault (or none), and the audit names it where it is.
TEST(LayoutAudit, FindsTheCutTextTheSqueezedControlAndTheViewOutsideItsRoom) {
    testing::app();
    const struct {
        const char* name;
        std::function<Node()> view;
        std::optional<Kind> fault;
    } cases[] = {
        {"a button narrower than its title",
         [] {
             return VStack({Button("Approve and send", [] {}).frame({.width = 40}).testId("it"), Spacer()});
         },
         Kind::controlSqueezed},
        {"a wrapping text given one line's height",
         [] {
             return VStack({Text(sentence).frame({.width = 100, .height = 16}).testId("it"), Spacer()});
         },
         Kind::textCut},
        {"a view wider than the page it scrolls in",
         [] {
             return ScrollView(ScrollOptions{.axes = Axis::vertical},
                               VStack({Text("Wide").frame({.width = 600, .height = 20})}))
                 .testId("it");
         },
         Kind::outside},
        {"a text on one line cut by design",
         [] {
             return VStack({Text(sentence).lineLimit(1).frame({.width = 100}).testId("it"), Spacer()});
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHost host(Environment{}, testing::testLogger());
        host.resize(300, 200);
        host.show();
        host.mount(c.view());
        testing::settle(host);
        const auto faults = auditLayout(host);
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << describe(faults.front());
            continue;
        }
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front().kind, *c.fault) << describe(faults.front());
        EXPECT_EQ(faults.front().where, "it");
    }
}

} // namespace
} // namespace tandro::ui::qt
