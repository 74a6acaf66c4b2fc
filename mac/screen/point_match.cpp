/*
 * Holds the arithmetic for pointing at things on a screen: scoring element names against a wanted
 * label, bending a path between two points, and placing a card beside a window. For scoring, both
 * sides go through the same normalisation, the best name sets a base, and role and enabled state
 * adjust it. The functions are pure apart from constant tables built on first use.
 */
#include "mac/screen/point_match.hpp"

#include "base/text/segments.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>

namespace tandro::mac {

namespace {

// Splits at spaces and drops empty pieces, so " a  b" gives "a" and "b". Without a further space,
// `end` is the size and the next `start` lies past it, which ends the loop.
std::vector<std::string> words(const std::string& normalized) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < normalized.size()) {
        const std::size_t space = normalized.find(' ', start);
        const std::size_t end = space == std::string::npos ? normalized.size() : space;
        if (end > start) {
            out.push_back(normalized.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

bool startsWith(const std::string& text, const std::string& start) {
    return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Expects `n` and `l` already normalised. The tiers run from strictest to loosest and the first
// hit returns, so their order matters. The spaces added around the label keep matches to whole
// words: "save" fits "save as" (72) but not "saved".
std::int64_t nameScore(const std::string& n, const std::string& l, const std::vector<std::string>& labelWords,
                       std::size_t labelLength) {
    if (n.empty()) {
        return 0;
    }
    if (n == l) {
        return 90;
    }
    if (startsWith(n, l + " ") || endsWith(n, " " + l)) {
        return 72;
    }
    // The label must make up at least a quarter of the name's length. "save" has 4 graphemes, so
    // it scores 60 inside "do save it now" (14) but not inside "please save it now" (18).
    if (4 * labelLength >= text::graphemeCount(n) &&
        (" " + n + " ").find(" " + l + " ") != std::string::npos) {
        return 60;
    }
    // Word order is ignored here, and a set is used so that a repeated word counts once: "save
    // save" does not qualify as two words.
    const std::set<std::string> distinct(labelWords.begin(), labelWords.end());
    if (distinct.size() >= 2) {
        const auto nameWords = words(n);
        const std::set<std::string> have(nameWords.begin(), nameWords.end());
        if (std::all_of(distinct.begin(), distinct.end(),
                        [&](const std::string& w) { return have.count(w) > 0; })) {
            return 55;
        }
    }
    return 0;
}

} // namespace

namespace PointMatch {

const std::map<std::string, std::set<std::string>, std::less<>>& roles() {
    static const std::map<std::string, std::set<std::string>, std::less<>> table{
        {"button",
         {"AXButton", "AXMenuButton", "AXPopUpButton", "AXToolbarButton", "AXCheckBox", "AXRadioButton",
          "AXDisclosureTriangle"}},
        {"link", {"AXLink"}},
        {"tab", {"AXRadioButton", "AXTab", "AXButton"}},
        {"menu", {"AXMenuItem", "AXMenuBarItem", "AXMenuButton", "AXPopUpButton"}},
        {"field", {"AXTextField", "AXTextArea", "AXSearchField", "AXComboBox", "AXSecureTextField"}},
        {"text", {"AXStaticText", "AXHeading", "AXCell"}},
    };
    return table;
}

const std::set<std::string, std::less<>>& clickable() {
    static const std::set<std::string, std::less<>> set{
        "AXButton",      "AXMenuButton",         "AXPopUpButton", "AXToolbarButton", "AXCheckBox",
        "AXRadioButton", "AXDisclosureTriangle", "AXLink",        "AXMenuItem",      "AXMenuBarItem",
        "AXTab",         "AXTextField",          "AXSearchField", "AXComboBox"};
    return set;
}

// Turns each character that is not a letter or digit into a space, then rejoins the words with
// single spaces, so "Save-As" becomes "save as". Text made up of punctuation alone becomes empty.
std::string normalize(std::string_view text) {
    const std::u16string folded = text::toUtf16(text::foldedIgnoringCaseAndDiacritics(text));
    std::u16string spaced;
    spaced.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        char32_t c = folded[i];
        std::size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < folded.size()) {
            const char32_t low = folded[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Joins a surrogate pair so the letter test sees the whole character: D83D DE00
                // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Both units are then copied or replaced
                // together.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                units = 2;
            }
        }
        if (text::isLetterOrDigit(c)) {
            spaced.append(folded, i, units);
        } else {
            spaced.push_back(u' ');
        }
        i += units - 1;
    }
    std::string joined;
    for (const auto& word : words(text::toUtf8(spaced))) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += word;
    }
    return joined;
}

std::int64_t score(const std::vector<std::string>& names, std::string_view role, std::string_view label,
                   const std::optional<std::string>& roleHint, bool enabled) {
    const std::string l = normalize(label);
    if (l.empty() || names.empty()) {
        return 0;
    }
    const auto labelWords = words(l);
    const std::size_t labelLength = text::graphemeCount(l);
    std::int64_t base = 0;
    for (const auto& name : names) {
        base = std::max(base, nameScore(normalize(name), l, labelWords, labelLength));
    }
    // Leaves before the adjustments, so a fitting role alone can never produce a score.
    if (base == 0) {
        return 0;
    }
    std::int64_t result = base;
    const auto& table = roles();
    // An unknown hint is treated like no hint and falls to the clickable bonus. An exact name with
    // a fitting hint gives 90 + 8 = 98, or 83 when disabled; the weakest match still gives 55 - 12
    // - 15 = 28.
    const auto kind = roleHint ? table.find(*roleHint) : table.end();
    if (kind != table.end()) {
        result += kind->second.count(std::string(role)) > 0 ? 8 : -12;
    } else if (clickable().count(role) > 0) {
        result += 5;
    }
    if (!enabled) {
        result -= 15;
    }
    return std::max<std::int64_t>(result, 0);
}

} // namespace PointMatch

// The control point sits above the midpoint by a third of the distance, held between 40 and 220.
// From (0,0) to (300,0) the lift is 100 and the control (150,-100); the curve itself reaches only
// y = -50.
PointArc PointArc::make(ScreenPoint from, ScreenPoint to) {
    const double d = std::hypot(to.x - from.x, to.y - from.y);
    const double lift = d / 3 <= 40 ? 40 : std::min(d / 3, 220.0);
    return {from, to, {(from.x + to.x) * 0.5, (from.y + to.y) * 0.5 - lift}};
}

ScreenPoint PointArc::point(double t) const {
    // Written as a negated test so that NaN also becomes 0.
    if (!(t > 0)) {
        t = 0;
    } else if (t > 1) {
        t = 1;
    }
    const double a = (1 - t) * (1 - t);
    const double b = 2 * (1 - t) * t;
    const double c = t * t;
    return {a * from.x + b * control.x + c * to.x, a * from.y + b * control.y + c * to.y};
}

// Cubic ease in and out, with both halves meeting at 0.5: 0.25 gives 0.0625 and 0.75 gives 0.9375.
double PointArc::ease(double x) {
    if (x <= 0) {
        return 0;
    }
    if (x > 1) {
        return 1;
    }
    if (x < 0.5) {
        return 4 * x * x * x;
    }
    const double u = 2 - 2 * x;
    return 1 - 0.5 * u * u * u;
}

namespace AnswerCardPlacement {

// Tries right of the window, then left, then inside its right edge. With a screen from 0 to 1440,
// a card 300 wide and a gap of 16, a window from 100 to 1000 puts x at 1016, and one from 500 to
// 1400 puts it at 184.
ScreenRect frame(const ScreenRect& w, const ScreenRect& s, ScreenSize card, double gap) {
    double x = 0;
    if (w.maxX() + gap + card.width <= s.maxX() - 12) {
        x = w.maxX() + gap;
    } else if (w.minX() - gap - card.width >= s.minX() + 12) {
        x = w.minX() - gap - card.width;
    } else {
        x = std::min(w.maxX(), s.maxX()) - card.width - 24;
    }
    double y = std::max(w.minY(), s.minY()) + 60;
    // The far edge is applied last, so it wins when the card is too large to keep both margins.
    x = std::max(x, s.minX() + 12);
    if (x > s.maxX() - card.width - 12) {
        x = s.maxX() - card.width - 12;
    }
    y = std::max(y, s.minY() + 12);
    if (y > s.maxY() - card.height - 12) {
        y = s.maxY() - card.height - 12;
    }
    return {x, y, card.width, card.height};
}

} // namespace AnswerCardPlacement

} // namespace tandro::mac
