/*
 * Tests the splitting of lightly marked-up text into headings, bullets and paragraphs. Each result
 * is flattened to one string, so kind, text and order are compared together.
 */
#include "core/brief_text.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using B = BriefText;

namespace {

std::string show(const std::vector<B::Block>& blocks) {
    std::string out;
    for (const auto& block : blocks) {
        std::visit(
            [&](const auto& b) {
                using T = std::decay_t<decltype(b)>;
                // Whatever is neither heading nor bullet prints as P, so a new block kind would
                // need its own letter here.
                out += std::is_same_v<T, B::Heading> ? "H(" : std::is_same_v<T, B::Bullet> ? "B(" : "P(";
                out += b.text + ")";
            },
            block);
    }
    return out;
}

} // namespace

TEST(BriefText, Blocks) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Inline marks and a closing colon are dropped from headings, while bullets and paragraphs
    // keep their marks. A # needs white space and text after it to make a heading, so "#hashtag"
    // and "#   " stay paragraphs, as does a run of seven. The --- rule and code fences split
    // paragraphs and yield no block of their own.
    const Case cases[] = {
        {"", ""},
        {"\n\n  \n\t\n", ""},
        {"## Today:", "H(Today)"},
        {"**Next steps**:", "H(Next steps)"},
        {"**Next steps:**", "H(Next steps)"},
        {"# **Big** _news_ `now`", "H(Big news now)"},
        {"1. Call Ana", "B(Call Ana)"},
        {"2) Call Ana", "B(Call Ana)"},
        {"- Pay **now**", "B(Pay **now**)"},
        {"* item", "B(item)"},
        {"\u2022 item", "B(item)"},
        {"   - indented", "B(indented)"},
        {"one\ntwo", "P(one\ntwo)"},
        {"one\n\ntwo", "P(one)P(two)"},
        {"#hashtag", "P(#hashtag)"},
        {"####### seven", "P(####### seven)"},
        {"#   ", "P(#)"},
        {"one\n---\ntwo", "P(one)P(two)"},
        {"one\n```swift\ncode\n```\ntwo", "P(one)P(code)P(two)"},
        {"***", "P(***)"},
        {"**Bold** and more", "P(**Bold** and more)"},
        {"one\r\ntwo\r\nthree", "P(one)P(two)P(three)"},
        {"a\u2028b", "P(a\nb)"},
        {"Intro\n## Head\nbody *kept*\n- x\nafter", "P(Intro)H(Head)P(body *kept*)B(x)P(after)"},
        {"  spaced  \n\tline\t", "P(spaced\nline)"},
        {"##\tTabbed", "H(Tabbed)"},
        {"-no space", "P(-no space)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(BriefText::blocks(c.in)), c.out) << c.in;
    }
}

TEST(BriefText, BlocksCompareByCaseAndText) {
    EXPECT_EQ(B::Block(B::Heading{"x"}), B::Block(B::Heading{"x"}));
    EXPECT_NE(B::Block(B::Heading{"x"}), B::Block(B::Paragraph{"x"}));
    EXPECT_NE(B::Block(B::Bullet{"x"}), B::Block(B::Bullet{"y"}));
}
