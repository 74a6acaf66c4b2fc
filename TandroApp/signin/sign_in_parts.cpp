/*
 * Builds the small views the sign-in steps share as node trees: step heading, provider buttons,
 * sign-up footer and numbered lines. The Google and Apple buttons differ just in icon and wording
 * and go through one helper, which holds their look and waiting state. The Google mark is drawn as
 * SVG text from proportions of its size, then handed to an image node as bytes. The views keep no
 * state of their own; what they show comes from their fields, and taps go to the callback they
 * were given.
 */
#include "TandroApp/signin/sign_in_parts.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "ui/core/node_data.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace tandro {

using namespace ui;

Node Heading::body(Context&) const {
    Node titleRow = Text(title);
    titleRow.font(Font::of(TextStyle::title2, Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink))
        .multilineAlignment(HAlign::center);
    std::vector<Node> rows{titleRow};
    if (subtitle) {
        std::vector<TextRun> runs;
        // Without `bold`, or when the subtitle doesn't contain it, `at` is npos and the whole
        // subtitle becomes one plain run, so a mismatch loses the emphasis but no text.
        const auto at = bold ? subtitle->find(*bold) : std::string::npos;
        if (at == std::string::npos) {
            runs.push_back(Plain(*subtitle));
        } else {
            runs.push_back(Plain(subtitle->substr(0, at)));
            runs.push_back(Colored(Strong(*bold), kit::color(Palette::ink)));
            runs.push_back(Plain(subtitle->substr(at + bold->size())));
        }
        Node sub = Text(std::move(runs));
        sub.font(Font::of(TextStyle::callout))
            .foreground(kit::color(Palette::muted))
            .multilineAlignment(HAlign::center)
            .fixedSize(false, true);
        rows.push_back(std::move(sub));
    }
    Node stack = VStack({.alignment = HAlign::center, .spacing = 6}, std::move(rows));
    // Title and subtitle are combined into one accessibility element, marked as a header.
    stack.accessibilityElement(AccessibilityChildren::combine)
        .accessibilityTraits(AccessibilityTrait::header);
    return stack;
}

std::string clock(long seconds) {
    char buf[32];
    // The seconds are padded to two digits and the minutes are not: 65 gives "1:05", 600 gives
    // "10:00".
    std::snprintf(buf, sizeof buf, "%ld:%02ld", seconds / 60, seconds % 60);
    return buf;
}

GoogleMark::Geometry GoogleMark::geometry(double size) {
    const double w = 0.2 * size;
    // The order follows the fields of Geometry: stroke, inset, barWidth, barHeight, barOffset. At
    // size 18 that is 3.6, 1.8, 7.2, 3.6 and 3.6.
    return Geometry{w, 0.1 * size, 0.5 * size - 0.5 * w, w, 0.25 * size - 0.25 * w};
}

std::string GoogleMark::svg(double size) {
    const auto g = geometry(size);
    const double c = size / 2;
    // The radius runs to the middle of the stroke. At size 18 it is 7.2, and half the 3.6 stroke
    // brings the outer edge to 9, exactly the edge of the picture.
    const double r = 0.4 * size;
    struct Arc {
        double from, to;
        const char* colour;
    };
    // Fractions of the ring from 3 o'clock, clockwise on screen; 0.875 to 1 stays open (the mouth).
    const Arc arcs[] = {
        {0, 0.125, "#4285f4"}, {0.125, 0.42, "#34a853"}, {0.42, 0.58, "#fbbc05"}, {0.58, 0.875, "#ea4335"}};
    // SVG's y axis points down, so a growing angle turns clockwise. At size 18, fraction 0.125 is
    // 45 degrees and lands at about (14.09, 14.09), lower right of the centre.
    const auto point = [&](double fraction, double& x, double& y) {
        const double angle = fraction * 2 * std::numbers::pi;
        x = c + r * std::cos(angle);
        y = c + r * std::sin(angle);
    };
    char buf[512];
    // Only width and height are enlarged; at size 18 they are 72 while the viewBox stays 18, so
    // the coordinates below remain in the mark's own units.
    std::snprintf(
        buf, sizeof buf,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">",
        size * 4, size * 4, size, size);
    std::string out = buf;
    for (const auto& arc : arcs) {
        double x0, y0, x1, y1;
        point(arc.from, x0, y0);
        point(arc.to, x1, y1);
        // The large-arc flag is needed only past half a turn; the longest arc here spans 0.295, so
        // it comes out 0. The sweep flag 1 draws clockwise, matching `point`.
        std::snprintf(buf, sizeof buf,
                      "<path d=\"M %.4f %.4f A %.4f %.4f 0 %d 1 %.4f %.4f\" fill=\"none\" stroke=\"%s\" "
                      "stroke-width=\"%.4f\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" "
                      "stroke-miterlimit=\"10\"/>",
                      x0, y0, r, r, arc.to - arc.from > 0.5 ? 1 : 0, x1, y1, arc.colour, g.stroke);
        out += buf;
    }
    // Drawn last, so it lies over the start of the blue arc. At size 18 it runs from the centre, x
    // 9, to x 16.2, the middle of the ring's stroke.
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%.4f\" y=\"%.4f\" width=\"%.4f\" height=\"%.4f\" fill=\"#4285f4\"/>",
                  c + g.barOffset - g.barWidth / 2, c - g.barHeight / 2, g.barWidth, g.barHeight);
    out += buf;
    out += "</svg>";
    return out;
}

Node GoogleMark::body(Context&) const {
    const std::string picture = svg(size);
    // Drawn at four times its size, and scaled to its frame.
    ImageProps props;
    props.source = ImageProps::Source::bytes;
    props.bytes = std::make_shared<const std::vector<std::uint8_t>>(picture.begin(), picture.end());
    props.resizable = true;
    Node mark = makeNode(Kind::Image, std::move(props));
    mark.frame(size, size).accessibilityHidden().testId("google-mark");
    return mark;
}

namespace {

Node providerButton(bool waiting, Node icon, const std::string& title, const std::string& waitingTitle,
                    std::function<void()> action) {
    // The spinner takes the icon's place, so the label keeps the same layout in both states.
    Node lead = waiting ? Spinner() : std::move(icon);
    if (waiting)
        lead.controlSize(ControlSize::small);
    Node label =
        HStack({.alignment = VAlign::center, .spacing = 10}, {lead, Text(waiting ? waitingTitle : title)});
    label.font(Font::of(TextStyle::body, Weight::semibold))
        .foreground(kit::color(Palette::ink))
        .frame({.maxWidth = infinity, .minHeight = 32})
        .background(kit::color(Palette::surface), capsule())
        .border(kit::color(Palette::line), 1, capsule())
        .contentShape(capsule());
    Node button = Button(std::move(label), std::move(action));
    // Disabled while waiting, so a second tap can't start the same sign-in again.
    button.buttonStyle(ButtonStyle::plain).disabled(waiting);
    return button;
}

} // namespace

Node GoogleButton::body(Context&) const {
    return providerButton(waiting, GoogleMark{18}, "Continue with Google", "Waiting for Google\u2026",
                          action);
}

Node AppleButton::body(Context&) const {
    Node icon = SymbolImage("apple.logo");
    icon.font(Font::of(TextStyle::body, Weight::medium)).accessibilityHidden();
    return providerButton(waiting, std::move(icon), "Continue with Apple", "Waiting for Apple\u2026", action);
}

Node NewToTandro::body(Context&) const {
    Node ask = Text("New to tandro?");
    ask.foreground(kit::color(Palette::muted));
    Node label = Text("Start free");
    label.fontWeight(Weight::semibold)
        .foreground(kit::color(Palette::accentText))
        .frame({.minHeight = 28})
        .contentShape(rectangle());
    Node button = Button(std::move(label), start);
    button.buttonStyle(ButtonStyle::plain);
    Node row = HStack({.alignment = VAlign::center, .spacing = 4}, {ask, button});
    row.font(Font::of(TextStyle::callout)).padding(EdgeInsets{0, 0, 20, 0});
    return row;
}

Node NumberedLine::body(Context&) const {
    Node number = Text(std::to_string(n));
    number.font(Font::of(TextStyle::caption, Weight::bold))
        .foreground(kit::color(Palette::accentText))
        .frame(24, 24)
        .background(kit::color(Palette::accentSoft), circle())
        .accessibilityHidden();
    // `text` arrives as runs; the muted colour set here is for the line as a whole.
    Node words = Text(text);
    words.font(Font::of(TextStyle::callout)).foreground(kit::color(Palette::muted)).fixedSize(false, true);
    Node row = HStack({.alignment = VAlign::firstTextBaseline, .spacing = 12}, {number, words});
    row.accessibilityElement(AccessibilityChildren::combine);
    return row;
}

} // namespace tandro
