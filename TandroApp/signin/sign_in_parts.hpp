#pragma once

#include "ui/ui.hpp"

#include <functional>
#include <optional>
#include <string>

// The small pieces the sign-in steps share.

namespace tandro {

/// The heading of a sign-in step: the title and an optional subtitle whose first occurrence of `bold` is
/// set in bold ink.
struct Heading {
    std::string title{};
    std::optional<std::string> subtitle{};
    std::optional<std::string> bold{};
    ui::Node body(ui::Context& context) const;
};

/// Minutes and seconds of a countdown: "m:ss", without hours (3600 seconds read "60:00").
std::string clock(long seconds);

/// The four-colour G mark, `size` points across.
struct GoogleMark {
    double size = 18;
    ui::Node body(ui::Context& context) const;

    /// The geometry of the mark at a size: the ring's stroke width, its inset from each side, and the bar.
    struct Geometry {
        double stroke = 0;
        double inset = 0;
        double barWidth = 0;
        double barHeight = 0;
        /// The bar's centre, right of the mark's centre.
        double barOffset = 0;
        bool operator==(const Geometry&) const = default;
    };
    static Geometry geometry(double size);
    /// The mark as an SVG picture.
    static std::string svg(double size);
};

/// "Continue with Google" beside the mark; a spinner and "Waiting for Google…" while waiting.
struct GoogleButton {
    bool waiting = false;
    std::function<void()> action{};
    ui::Node body(ui::Context& context) const;
};

/// "Continue with Apple" beside the Apple symbol; a spinner and "Waiting for Apple…" while waiting.
struct AppleButton {
    bool waiting = false;
    std::function<void()> action{};
    ui::Node body(ui::Context& context) const;
};

/// The footer under the start step: "New to tandro?" and "Start free".
struct NewToTandro {
    std::function<void()> start{};
    ui::Node body(ui::Context& context) const;
};

/// One numbered instruction; the runs of `text` may carry their own weight and colour.
struct NumberedLine {
    int n = 1;
    std::vector<ui::TextRun> text{};
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
