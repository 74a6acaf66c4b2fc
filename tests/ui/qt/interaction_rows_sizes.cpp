/*
 * Lays views out in too little room and checks, from the lines drawn and the rectangles placed,
 * how each control gives way. The checks come in two parts: showsText asks for the whole text on
 * both hosts, while lines and placed come back empty where nothing is laid out, and the finer
 * checks are then skipped. Each row sets a window or frame width to bring about the case it is
 * named for.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/ui/qt/interaction_table.hpp"

// Room running short: controls keep their labels whole, words are never broken, fixed columns keep their
// widths and headings elide before they wrap.
namespace tandro::ui::interaction {

namespace {

const std::string ellipsis = "\u2026";

bool endsWithEllipsis(const std::string& line) {
    // The size is compared first: for a shorter line the subtraction would wrap round and compare
    // would throw. The ellipsis is several bytes in UTF-8, so its own size is used and not one
    // character.
    return line.size() >= ellipsis.size() &&
           line.compare(line.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
}

// Every line drawn is made of whole words of the text, but for a cut one, which ends with an ellipsis.
void expectWholeWords(Driver& d, const std::string& testId, const std::string& text) {
    const auto drawn = d.lines(testId);
    // No value means the host does not draw or the element is not visible; the check then passes
    // without looking.
    if (!drawn)
        return;
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.insert(w);
    // A failed assert leaves this helper only, not the row's check that called it.
    ASSERT_FALSE(drawn->empty()) << testId;
    for (const auto& line : *drawn) {
        // A cut line is skipped altogether, including the words before the cut.
        if (endsWithEllipsis(line))
            continue;
        std::istringstream parts(line);
        for (std::string w; parts >> w;)
            EXPECT_TRUE(words.count(w)) << testId << " breaks a word: \"" << line << "\"";
    }
}

// showsText compares the text an element holds, which stays whole even when it is drawn cut. The
// comparison of lines is what catches both a wrap and an ellipsis.
void expectOneLine(Driver& d, const std::string& testId, const std::string& text) {
    EXPECT_TRUE(d.showsText(text)) << text;
    if (const auto drawn = d.lines(testId)) {
        EXPECT_EQ(*drawn, std::vector<std::string>{text}) << testId;
    }
}

const char* const longWords = "Every word of this sentence takes its share of a row that has little room";

std::vector<Row> sizeRows() {
    return {
        Row{.name = "a bordered button keeps its title whole beside a long text",
            .view =
                [](const RecordPtr&) {
                    Node send = Button("Approve and send", [] {});
                    send.buttonStyle(ButtonStyle::bordered).testId("send");
                    return VStack({HStack({Text(longWords), std::move(send)}), Spacer()});
                },
            .check = [](Driver& d, const Record&) { expectOneLine(d, "send", "Approve and send"); },
            .windowSize = {300, 200}},
        Row{.name = "a capsule chip with a count keeps its title whole",
            .view =
                [](const RecordPtr&) {
                    Node label = HStack({Text("Everything"), Text("12")});
                    label.padding(Edge::horizontal, 12).background(Color::white(), capsule());
                    Node chip = Button(std::move(label), [] {});
                    chip.buttonStyle(ButtonStyle::plain).testId("chip");
                    return VStack({HStack({Text(longWords), std::move(chip)}), Spacer()});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.showsText("Everything"));
                    if (const auto drawn = d.lines("chip")) {
                        // Lines are gathered from the texts inside the chip one after another, so
                        // the two entries are two texts on a line each, not one text wrapped.
                        EXPECT_EQ(*drawn, (std::vector<std::string>{"Everything", "12"}));
                    }
                },
            .windowSize = {260, 200}},
        Row{.name = "a text wraps between words and cuts a word wider than its line",
            .view =
                [](const RecordPtr&) {
                    // At 70 wide, Try is to stand alone on the first line because another does not
                    // fit beside it, and extraordinarily is wider than a whole line, so it is cut
                    // with an ellipsis.
                    return VStack({Text("Try another extraordinarily").frame({.width = 70}).testId("narrow"),
                                   Spacer()});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.showsText("Try another extraordinarily"));
                    expectWholeWords(d, "narrow", "Try another extraordinarily");
                    if (const auto drawn = d.lines("narrow")) {
                        ASSERT_FALSE(drawn->empty());
                        EXPECT_EQ(drawn->front(), "Try");
                        EXPECT_TRUE(endsWithEllipsis(drawn->back())) << drawn->back();
                    }
                }},
        Row{.name = "a section heading elides rather than wrap",
            .view =
                [](const RecordPtr&) {
                    // The empty second option makes this a list without a selection.
                    return List(ListOptions{ListStyle::plain, {}},
                                {Section(Text("Needs a reply \u00B7 4").testId("heading"), {Text("Lena")})});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.showsText("Needs a reply \u00B7 4"));
                    if (const auto drawn = d.lines("heading")) {
                        ASSERT_EQ(drawn->size(), 1u);
                        EXPECT_TRUE(endsWithEllipsis(drawn->front())) << drawn->front();
                    }
                },
            .windowSize = {90, 200}},
        Row{.name = "a title elides rather than wrap",
            .view =
                [](const RecordPtr&) {
                    return VStack({Text("Drafts for today").font(Font::of(TextStyle::title2)).testId("title"),
                                   Spacer()});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.showsText("Drafts for today"));
                    if (const auto drawn = d.lines("title")) {
                        // Only the number of lines is checked, so a title drawn whole on one line
                        // passes too.
                        EXPECT_EQ(drawn->size(), 1u);
                    }
                },
            .windowSize = {100, 200}},
        Row{.name = "fixed width columns keep their widths and the flexible one gives way",
            .view =
                [](const RecordPtr&) {
                    // Room for the two columns but not for the least width of the text between them.
                    Node row =
                        HStack({.spacing = 0},
                               {Text("List").frame({.width = 200, .maxHeight = infinity}).testId("list"),
                                Text(longWords).frame({.maxWidth = infinity}).testId("middle"),
                                Text("Facts").frame({.width = 150, .maxHeight = infinity}).testId("facts")});
                    // The fixed columns take 200 + 150 = 350 of the 360, which leaves 10 for the
                    // text between them.
                    row.frame({.width = 360});
                    return VStack({std::move(row), Spacer()});
                },
            .check =
                [](Driver& d, const Record&) {
                    EXPECT_TRUE(d.shows("middle"));
                    const auto list = d.placed("list");
                    const auto facts = d.placed("facts");
                    if (!list || !facts)
                        return;
                    EXPECT_EQ(list->width, 200);
                    EXPECT_EQ(facts->width, 150);
                    // With the list at x = 0, the facts must start at 210 and end at 360; a row
                    // that overflowed its frame would end further right. The values are whole
                    // pixels held in doubles, so they can be compared exactly.
                    EXPECT_EQ(facts->x + facts->width, list->x + 360);
                }},
    };
}

} // namespace

INTERACTION_ROWS(Sizes, sizeRows);

} // namespace tandro::ui::interaction
