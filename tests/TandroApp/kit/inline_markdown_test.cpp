/*
 * Compares the runs the inline parser gives with runs built by hand. A table covers marks, links,
 * code and text that must stay as typed; further cases feed it a bad byte and a long row of
 * openers. The streaming parser is held to the plain one: after each piece, both must give the
 * same answer for the text so far.
 */
#include "TandroApp/kit/inline_markdown.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tandro;
using MdRun = InlineMarkdown::Run;

namespace {

// These helpers fill a run by position: text, bold, italic, code, link address. The three flags
// are neighbouring bools, so a new order in Run would still compile and quietly change what the
// rows expect.
MdRun plain(std::string t) {
    return MdRun{std::move(t)};
}
MdRun bold(std::string t) {
    return MdRun{std::move(t), true};
}
MdRun italic(std::string t) {
    return MdRun{std::move(t), false, true};
}
MdRun both(std::string t) {
    return MdRun{std::move(t), true, true};
}
MdRun code(std::string t) {
    return MdRun{std::move(t), false, false, true};
}
MdRun link(std::string t, std::string url, bool b = false) {
    return MdRun{std::move(t), b, false, false, std::move(url)};
}

TEST(InlineMarkdown, ParsesInlineMarksAndLeavesBlocksAsTyped) {
    struct Row {
        std::string in;
        std::vector<MdRun> out;
    };
    // A change of any mark starts a new run: "[**Invoice** 12](/sales/i/12)" is one link but two
    // runs, a bold one and a plain one, each with the same address.
    const std::vector<Row> rows = {
        {"plain text", {plain("plain text")}},
        {"", {}},
        {"**bold** and *italic*", {bold("bold"), plain(" and "), italic("italic")}},
        {"__bold__ _italic_", {bold("bold"), plain(" "), italic("italic")}},
        {"***both***", {both("both")}},
        // Nesting.
        {"**bold *and italic* bold**", {bold("bold "), both("and italic"), bold(" bold")}},
        {"*italic **and bold** italic*", {italic("italic "), both("and bold"), italic(" italic")}},
        {"**[a link](https://x.example) inside**",
         {link("a link", "https://x.example", true), bold(" inside")}},
        // Unclosed markers stay as text.
        {"**not closed", {plain("**not closed")}},
        {"a * b * c", {plain("a * b * c")}},
        {"`open code", {plain("`open code")}},
        {"[no address]", {plain("[no address]")}},
        {"[text](no close", {plain("[text](no close")}},
        {"[spaced](a b)", {plain("[spaced](a b)")}},
        {"2*3*4 is snake_case_name", {plain("2"), italic("3"), plain("4 is snake_case_name")}},
        // Links with brackets and parentheses.
        {"[see [the] list](https://x.example/a_(b))", {link("see [the] list", "https://x.example/a_(b)")}},
        {"[**Invoice** 12](/sales/i/12)", {link("Invoice", "/sales/i/12", true), link(" 12", "/sales/i/12")}},
        {"\\[not a link\\](x)", {plain("[not a link](x)")}},
        // Code spans keep markers.
        {"`**not bold**`", {code("**not bold**")}},
        {"run `a_b * [c](d)` now", {plain("run "), code("a_b * [c](d)"), plain(" now")}},
        {"`` has ` tick ``", {code("has ` tick")}},
        {"**bold `code*` bold**", {bold("bold "), MdRun{"code*", true, false, true}, bold(" bold")}},
        // Blocks, white space and line breaks as typed.
        {"# Heading\n- item\n  two  spaces", {plain("# Heading\n- item\n  two  spaces")}},
        {"* not a list item*", {plain("* not a list item*")}},
        {"\\*escaped\\*", {plain("*escaped*")}},
    };
    for (const auto& row : rows) {
        const auto runs = InlineMarkdown::parse(row.in);
        // An empty text parses too, to an empty list, so a missing result means failure and must
        // stop the test before it is dereferenced.
        ASSERT_TRUE(runs) << row.in;
        EXPECT_EQ(*runs, row.out) << row.in;
    }
}

// The byte 0xFF cannot occur in UTF-8, and the parser gives no result at all rather than the
// readable part.
TEST(InlineMarkdown, TextThatIsNotUtf8DoesNotParse) {
    EXPECT_FALSE(InlineMarkdown::parse("bad \xff byte"));
}

// The text has 3,001 openers in 9,002 characters, none of them closed. A parser that searched the
// rest of the text for each one would do work that grows with the square of the length. The pieces
// must also come back joined as a single run.
TEST(InlineMarkdown, ManyUnclosedMarkersStayQuick) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "*a _b [c ";
    text += "`d";
    const auto runs = InlineMarkdown::parse(text);
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 1u);
    EXPECT_EQ((*runs)[0].text, text);
}

// A reply streamed in pieces parses, piece by piece, as the whole text so far does; so does a text that
// does not extend the last one.
TEST(InlineMarkdown, AStreamedTextParsesAsTheWholeText) {
    // The streaming parser answers with a pointer; copying the runs into an optional, with null as
    // nullopt, lets the answer be compared directly with that of parse().
    const auto streamed = [](InlineMarkdown::Streaming& s, std::string_view text) {
        const auto* runs = s.parse(text);
        return runs ? std::optional(*runs) : std::nullopt;
    };
    // Stars, underscores, backticks and spaces stand here twice, so they are drawn twice as often
    // as the rest.
    const std::string alphabet = "**__``[]()\\  ab\n.";
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // The standard fixes the sequence of mt19937 for a given seed, so the seed in a failure
        // message is enough to build the same text again.
        std::mt19937 random(seed);
        std::string text;
        const size_t length = random() % 80;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        InlineMarkdown::Streaming streaming;
        for (size_t at = 0; at < text.size();) {
            at = std::min(text.size(), at + 1 + random() % 6);
            const std::string_view sofar(text.data(), at);
            ASSERT_EQ(streamed(streaming, sofar), InlineMarkdown::parse(sofar))
                << "seed " << seed << ": " << sofar;
        }
        // The same parser now gets a text with its first character replaced by a star, so what it
        // kept from the last one may no longer fit. If the text began with a star already, it gets
        // the same text twice.
        const std::string edited = text.empty() ? "x" : "*" + text.substr(1);
        ASSERT_EQ(streamed(streaming, edited), InlineMarkdown::parse(edited)) << "seed " << seed;
    }
    InlineMarkdown::Streaming streaming;
    EXPECT_TRUE(streaming.parse("**fine** so far"));
    // A failed parse must not linger: after the bad byte, the shorter text on the next line has to
    // parse as if it came first.
    EXPECT_FALSE(streaming.parse("**fine** so far \xff"));
    EXPECT_EQ(streamed(streaming, "**fine**"), InlineMarkdown::parse("**fine**"));
}

} // namespace
