#include "device/screen/browser_page.hpp"

#include "base/async/clock.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Source = BrowserPage::Source;

/// A node made up in memory; counts how often its value and children are read.
struct Node : BrowserAXNode {
    std::optional<std::string> role_, subrole_, identifier_, desc_, placeholder_, title_, value_, url_;
    bool focused_ = false;
    std::vector<std::shared_ptr<Node>> children;
    int valueReads = 0;
    int* examined = nullptr;

    std::optional<std::string> role() override { return role_; }
    std::optional<std::string> subrole() override { return subrole_; }
    std::optional<std::string> identifier() override { return identifier_; }
    std::optional<std::string> desc() override { return desc_; }
    std::optional<std::string> placeholder() override { return placeholder_; }
    /// Read once for each group the reader examines (the private-marker test).
    std::optional<std::string> title() override {
        if (examined) {
            ++*examined;
        }
        return title_;
    }
    std::optional<std::string> value() override {
        ++valueReads;
        return value_;
    }
    bool focused() override { return focused_; }
    std::optional<std::string> urlString() override { return url_; }
    std::vector<std::shared_ptr<BrowserAXNode>> childNodes() override {
        return {children.begin(), children.end()};
    }
};

std::shared_ptr<Node> node(std::string role) {
    auto n = std::make_shared<Node>();
    n->role_ = std::move(role);
    return n;
}

std::shared_ptr<Node> webArea(std::string url) {
    auto n = node("AXWebArea");
    n->url_ = std::move(url);
    return n;
}

std::shared_ptr<Node> addressField(std::string value, bool focused = false) {
    auto n = node("AXTextField");
    n->identifier_ = "urlbar-input";
    n->value_ = std::move(value);
    n->focused_ = focused;
    return n;
}

class BrowserPageReaderTest : public ::testing::Test {
protected:
    rt::test::World world;
    rt::Instant later() { return rt::clock().now() + std::chrono::milliseconds(400); }
    BrowserPage read(Node& window, std::optional<std::string> title = "Docs - Mozilla Firefox",
                     std::optional<std::string> app = "Firefox") {
        return BrowserPageReader::read(window, title, app, later());
    }
};

TEST_F(BrowserPageReaderTest, WebAreaUrlWinsOverTheAddressField) {
    auto window = node("AXWindow");
    window->children = {addressField("other.example/x"), webArea("https://docs.example/page")};
    EXPECT_EQ(read(*window), (BrowserPage{"https://docs.example/page", "Docs", Source::axURL, false}));
}

TEST_F(BrowserPageReaderTest, AddressFieldGetsASchemeAndAFocusedOneIsNeverRead) {
    auto window = node("AXWindow");
    window->children = {addressField("example.com/path")};
    EXPECT_EQ(read(*window), (BrowserPage{"https://example.com/path", "Docs", Source::addressBar, false}));

    auto focused = addressField("example.com/path", true);
    auto other = addressField("second.example");
    window->children = {focused, other};
    EXPECT_EQ(read(*window), (BrowserPage{std::nullopt, "Docs", Source::titleOnly, false}));
    EXPECT_EQ(focused->valueReads, 0);
    EXPECT_EQ(other->valueReads, 0);
}

TEST_F(BrowserPageReaderTest, PrivateWindows) {
    auto window = node("AXWindow");
    window->children = {webArea("https://docs.example/")};
    EXPECT_EQ(read(*window, "Docs — InCognito"),
              (BrowserPage{std::nullopt, std::nullopt, Source::titleOnly, true}));

    auto label = node("AXStaticText");
    label->value_ = "  Private\t";
    window->children = {label, webArea("https://docs.example/")};
    EXPECT_TRUE(read(*window).isPrivate);

    auto longText = node("AXStaticText");
    longText->value_ = "An article about what private browsing mode really does";
    window->children = {longText, webArea("https://docs.example/")};
    EXPECT_FALSE(read(*window).isPrivate);
    auto link = node("AXLink");
    link->title_ = "Private";
    window->children = {link};
    EXPECT_FALSE(read(*window).isPrivate);
}

TEST_F(BrowserPageReaderTest, APastDeadlineReadsTheTitleAlone) {
    auto window = node("AXWindow");
    window->children = {webArea("https://docs.example/")};
    const auto page =
        BrowserPageReader::read(*window, "Docs - Google Chrome", "Google Chrome", rt::clock().now());
    EXPECT_EQ(page, (BrowserPage{std::nullopt, "Docs", Source::titleOnly, false}));
    EXPECT_TRUE(BrowserPageReader::read(*window, "Incognito", std::nullopt, rt::clock().now()).isPrivate);
}

TEST_F(BrowserPageReaderTest, StopsAfter220NodesAndTakes80ChildrenEach) {
    int examined = 0;
    auto window = node("AXWindow");
    // 100 children: only the first 80 are queued. Each has 5 children of its own.
    for (int i = 0; i < 100; ++i) {
        auto group = node("AXGroup");
        group->examined = &examined;
        for (int j = 0; j < 5; ++j) {
            auto leaf = node("AXGroup");
            leaf->examined = &examined;
            group->children.push_back(leaf);
        }
        window->children.push_back(group);
    }
    // The address field sits beyond the 80th child: never examined.
    window->children.push_back(addressField("late.example"));
    EXPECT_EQ(read(*window).source, Source::titleOnly);
    // The window, the first 80 groups and 139 of their children: 220 nodes.
    EXPECT_EQ(examined, 80 + 139);
}

TEST_F(BrowserPageReaderTest, FinishesEarlyAt40OnceUrlAndFieldAreKnown) {
    int examined = 0;
    auto window = node("AXWindow");
    window->children.push_back(webArea("https://docs.example/"));
    window->children.push_back(addressField("docs.example", true));
    for (int i = 0; i < 100; ++i) {
        auto group = node("AXGroup");
        group->examined = &examined;
        window->children.push_back(group);
    }
    EXPECT_EQ(read(*window).source, Source::axURL);
    // Nodes 0 to 2 are the window, the web area and the field; the groups from node 3 to node 40.
    EXPECT_EQ(examined, 38);
}

TEST(BrowserPageReader, CleanTitle) {
    using BrowserPageReader::cleanTitle;
    EXPECT_EQ(cleanTitle("Inbox - Google Chrome", "Google Chrome"), "Inbox");
    EXPECT_EQ(cleanTitle("A - Chromium b - Chromium", "Other"), "A - Chromium b");
    EXPECT_EQ(cleanTitle("Page – Firefox", std::nullopt), "Page");
    EXPECT_EQ(cleanTitle("   ", "Safari"), std::nullopt);
    EXPECT_EQ(cleanTitle(std::string(350, 'x'), "Safari")->size(), 300u);
    EXPECT_EQ(cleanTitle("  Plain  ", std::nullopt), "Plain");
    EXPECT_EQ(cleanTitle(std::nullopt, "Safari"), std::nullopt);
}

TEST(BrowserPageReader, Normalize) {
    using BrowserPageReader::normalize;
    struct Row {
        std::string text;
        std::optional<std::string> expected;
    };
    for (const auto& row : std::vector<Row>{
             {"about:blank", std::nullopt},
             {"javascript:alert(1)", std::nullopt},
             {"ftp://files.example", std::nullopt},
             {"two words.example", std::nullopt},
             {"intranet", std::nullopt},
             {".example.com", std::nullopt},
             {"example.com.", std::nullopt},
             {"localhost:3000/app", "http://localhost:3000/app"},
             {"192.168.1.20:8080", "http://192.168.1.20:8080"},
             {"300.1.1.1", "https://300.1.1.1"},
             {"printer.local", "http://printer.local"},
             {"HTTPS://Example.COM/A", "HTTPS://Example.COM/A"},
             {"  docs.example/Path  ", "https://docs.example/Path"},
             {"https://user:pw@example.com/", std::nullopt},
             {"https://example.com/" + std::string(2000, 'a'), std::nullopt},
         }) {
        EXPECT_EQ(normalize(row.text), row.expected) << row.text;
    }
    EXPECT_EQ(normalize(std::nullopt), std::nullopt);
    EXPECT_EQ(BrowserPageReader::valid("https://user@example.com"), std::nullopt);
    EXPECT_EQ(BrowserPageReader::valid("https://example.com"), "https://example.com");
}

TEST(BrowserPageReader, AddressFieldByIdOrWords) {
    auto byWords = node("AXComboBox");
    byWords->desc_ = "Address and search bar";
    EXPECT_TRUE(BrowserPageReader::isAddressField(*byWords));
    auto button = node("AXButton");
    button->identifier_ = "urlbar";
    EXPECT_FALSE(BrowserPageReader::isAddressField(*button));
    auto search = node("AXSearchField");
    search->placeholder_ = "Search the docs";
    EXPECT_FALSE(BrowserPageReader::isAddressField(*search));
}

TEST(BrowserPage, Json) {
    const BrowserPage page{"https://a.example", std::nullopt, Source::axURL, false};
    EXPECT_EQ(page.encode(), R"({"url":"https://a.example","source":"ax-url","isPrivate":false})");
    EXPECT_EQ(BrowserPage::decode(page.encode()), page);
    EXPECT_THROW(BrowserPage::decode(R"({"source":"ax-web","isPrivate":false})"), json::DecodeError);
    EXPECT_THROW(BrowserPage::decode(R"({"source":"title-only"})"), json::DecodeError);
    EXPECT_EQ(BrowserPage::decode(R"({"source":"title-only","isPrivate":true,"x":1})").isPrivate, true);
}

} // namespace
} // namespace tandro::device
