#include "device/screen/point_match.hpp"

#include "base/text/segments.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>
#include <cctype>

namespace tandro::device {

namespace {

std::vector<std::string> wordsOf(const std::string& normalized) {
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

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t characters(std::string_view text) {
    return isAscii(text) ? text.size() : text::graphemeCount(text);
}

/// `part` stands in `text` between word boundaries (the ends or a space), as the padded texts would show.
bool containsWord(std::string_view text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        const std::size_t end = at + part.size();
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' ')) {
            return true;
        }
    }
    return false;
}

std::int64_t nameScore(const std::string& n, const PointMatch::Label& label) {
    const std::string& l = label.text;
    if (n.empty()) {
        return 0;
    }
    if (n == l) {
        return 90;
    }
    const bool startsWithLabel = n.size() > l.size() && n.compare(0, l.size(), l) == 0 && n[l.size()] == ' ';
    const bool endsWithLabel = n.size() > l.size() && n.compare(n.size() - l.size(), l.size(), l) == 0 &&
                               n[n.size() - l.size() - 1] == ' ';
    if (startsWithLabel || endsWithLabel) {
        return 72;
    }
    if (containsWord(n, l) && 4 * label.length >= characters(n)) {
        return 60;
    }
    if (label.distinctWords.size() >= 2 &&
        std::all_of(label.distinctWords.begin(), label.distinctWords.end(),
                    [&](const std::string& w) { return containsWord(n, w); })) {
        return 55;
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

std::string normalize(std::string_view text) {
    // Most labels are plain ASCII: fold them without a round trip through ICU.
    if (isAscii(text)) {
        std::string out;
        out.reserve(text.size());
        bool space = false;
        for (char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                if (space && !out.empty()) {
                    out += ' ';
                }
                space = false;
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else {
                space = true;
            }
        }
        return out;
    }
    const std::u16string folded = text::toUtf16(text::foldedIgnoringCaseAndDiacritics(text));
    std::u16string spaced;
    spaced.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        char32_t c = folded[i];
        std::size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < folded.size()) {
            const char32_t low = folded[i + 1];
            if (low >= 0xDC00 && low <= 0xDFFF) {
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
    for (const auto& word : wordsOf(text::toUtf8(spaced))) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += word;
    }
    return joined;
}

Label::Label(std::string_view label) : text(normalize(label)), length(characters(text)) {
    const auto all = wordsOf(text);
    distinctWords.assign(all.begin(), all.end());
    std::sort(distinctWords.begin(), distinctWords.end());
    distinctWords.erase(std::unique(distinctWords.begin(), distinctWords.end()), distinctWords.end());
}

std::int64_t score(const std::vector<std::string>& names, std::string_view role, std::string_view label,
                   const std::optional<std::string>& roleHint, bool enabled) {
    return score(names, role, Label(label), roleHint, enabled);
}

std::int64_t score(const std::vector<std::string>& names, std::string_view role, const Label& label,
                   const std::optional<std::string>& roleHint, bool enabled) {
    const std::string& l = label.text;
    if (l.empty() || names.empty()) {
        return 0;
    }
    std::int64_t base = 0;
    for (const auto& name : names) {
        base = std::max(base, nameScore(normalize(name), label));
    }
    if (base == 0) {
        return 0;
    }
    std::int64_t result = base;
    const auto& table = roles();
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

PointArc PointArc::make(ScreenPoint from, ScreenPoint to) {
    const double d = std::hypot(to.x - from.x, to.y - from.y);
    const double lift = d / 3 <= 40 ? 40 : std::min(d / 3, 220.0);
    return {from, to, {(from.x + to.x) * 0.5, (from.y + to.y) * 0.5 - lift}};
}

ScreenPoint PointArc::point(double t) const {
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

} // namespace tandro::device
