/*
 * Checks InlineMarkdown::parse by comparing the list of styled runs it returns with runs built by
 * small helpers. Marks such as emphasis, code spans and links become flags or an address on a run,
 * while block syntax and unclosed markers stay in the text. The result can be empty-handed, which
 * is different from a list with no runs, so each test checks it before looking inside.
 */
#include "TandroApp/ask/inline_markdown.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using MdRun = InlineMarkdown::Run;

namespace {

// The helpers fill Run by position: text, bold, italic, code, address. Reordering those fields
// would change what they build.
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
// A link inside bold text carries both the address and the bold flag, so a link whose label is
// partly bold becomes two runs with the same address.
MdRun link(std::string t, std::string url, bool b = false) {
    return MdRun{std::move(t), b, false, false, std::move(url)};
}

TEST(InlineMarkdown, ParsesInlineMarksAndLeavesBlocksAsTyped) {
    struct Row {
        std::string in;
        std::vector<MdRun> out;
    };
    // Asterisks work inside a word and underscores do not: in the "2*3*4" row the 3 turns italic
    // while snake_case_name stays whole. Escaped characters lose their backslash and join the
    // plain run around them.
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
        // Empty input must pass this too: it parses to zero runs.
        ASSERT_TRUE(runs) << row.in;
        EXPECT_EQ(*runs, row.out) << row.in;
    }
}

TEST(InlineMarkdown, TextThatIsNotUtf8DoesNotParse) {
    // The byte 0xff never occurs in UTF-8.
    EXPECT_FALSE(InlineMarkdown::parse("bad \xff byte"));
}

TEST(InlineMarkdown, ManyUnclosedMarkersStayQuick) {
    std::string text;
    // Each round opens three markers that nothing closes, 9000 characters in all. Everything must
    // come back unchanged as a single plain run.
    for (int i = 0; i < 1000; ++i)
        text += "*a _b [c ";
    text += "`d";
    const auto runs = InlineMarkdown::parse(text);
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 1u);
    EXPECT_EQ((*runs)[0].text, text);
}

} // namespace
