#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/platform_word_values.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

// A value enters every text a node takes as it came, on screen and in the accessible tree.
TEST(OwnWords, AValueIsShownAsItCame) {
    for (const std::string& value : tandro::test::platformWordValues()) {
        Host host;
        bool on = false;
        std::string typed;
        host.mount(VStack({
            Text(value).testId("text"),
            Text({Plain("From "), Strong(value)}).testId("runs"),
            Button(value, [] {}).testId("button"),
            Label(value, "doc").testId("label"),
            Toggle(value, Binding<bool>{[&] { return on; }, [&](bool v) { on = v; }}).testId("toggle"),
            TextField(value, Binding<std::string>{[&] { return typed; }, [&](std::string t) { typed = t; }})
                .testId("field"),
            Text("Row").accessibilityLabel(value).accessibilityValue(value).help(value).testId("named"),
        }));
        EXPECT_EQ(host.find(by::testId("text")).text(), value);
        EXPECT_EQ(host.find(by::testId("text")).label(), value);
        EXPECT_EQ(host.find(by::testId("runs")).text(), "From " + value);
        EXPECT_EQ(host.find(by::testId("button")).label(), value);
        EXPECT_TRUE(host.find(by::testId("label")).has(by::text(value)));
        EXPECT_TRUE(host.find(by::testId("toggle")).has(by::text(value)));
        EXPECT_TRUE(host.has(by::placeholder(value)));
        EXPECT_EQ(host.find(by::testId("named")).label(), value);
    }
}

// The program's own words, a literal or one marked `own`, read as this desktop names its parts and keys;
// in a sentence with a value only the sentence's words do.
TEST(OwnWords, OwnWordsTakeTheDesktopsWords) {
    const std::string table = "Open the camera on this Mac"; // a words table's sentence
    const std::string name = "Mac Finder";                   // a customer
    Host host;
    host.mount(VStack({
        Text("\u2318K").testId("literal"),
        Text(own(table)).testId("marked"),
        Text(own("Ask {} about Finder on this Mac, or press \u2318K", {name})).testId("sentence"),
        Button("Open System Settings", [] {}).testId("button"),
        Text("Row").accessibilityLabel("Approve, \u2318\u21a9").testId("named"),
    }));
    EXPECT_EQ(host.find(by::testId("literal")).text(), "Ctrl+K");
    EXPECT_EQ(host.find(by::testId("marked")).text(), "Open the camera on this computer");
    EXPECT_EQ(host.find(by::testId("sentence")).text(),
              "Ask Mac Finder about Files on this computer, or press Ctrl+K");
    EXPECT_EQ(host.find(by::testId("button")).label(), "Open Settings");
    EXPECT_EQ(host.find(by::testId("named")).label(), "Approve, Ctrl+Enter");
}

// A value is never converted twice: own words taken out of a node and shown again stay as shown.
TEST(OwnWords, OwnWordsConvertOnce) {
    const Words spoken = "Command K";
    EXPECT_EQ(spoken.str(), "Control K");
    EXPECT_EQ(Words(spoken.str()).str(), "Control K");
    EXPECT_EQ(own("{} and {}", {"Mac", "\u2318"}).str(), "Mac and \u2318");
    EXPECT_EQ(own("{} left", {}).str(), "{} left");
}
