#pragma once

// The small views Home and the personal space's screens are built from. None keeps state: data comes in
// through the fields, actions leave through the closures.

#include "TandroApp/app/time_zone.hpp"
#include "base/time/wall_time.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <string>

namespace tandro {

/// A card: the content at full width on the surface colour, a 1-point line inside its rounded edge. The
/// card adds no padding.
struct TodayCard {
    ui::Node content;

    ui::Node body(ui::Context& context) const;
};

/// A section caption, in capitals.
struct Eyebrow {
    std::string text{};

    ui::Node body(ui::Context& context) const;
};

/// The round mark of the personal space.
struct MeMark {
    double size = 20;

    ui::Node body(ui::Context& context) const;
};

/// A symbol on a small soft accent tile, the leading icon of a row.
struct RowIcon {
    std::string name{};

    ui::Node body(ui::Context& context) const;
};

/// A capsule-shaped button; `filled` draws it on the accent fill, otherwise on the soft accent.
struct PillButton {
    std::string title{};
    bool filled = false;
    std::function<void()> action{};
    /// Read instead of the title when not empty ("Mark “Call Ann” done").
    std::string spokenLabel{};

    ui::Node body(ui::Context& context) const;
};

/// The standard row of Home: an icon, a title with an optional detail line, and a trailing control that acts
/// on its own. With `onTap` the whole label is one button.
struct TodayRow {
    ui::Node icon;
    std::string title{};
    std::string detail{};
    /// Read before the title, joined without a separator.
    std::string spokenPrefix{};
    std::function<void()> onTap{};
    ui::Node trailing = ui::Node();

    ui::Node body(ui::Context& context) const;
};

/// The line under an own event that closes the business for bookings from `from` to `to`: whether bookings
/// are closed in that window, and a button that asks for the opposite through `set`. It shows the `opened` it
/// is given.
struct GuardLine {
    WallTime from{};
    WallTime to{};
    bool opened = false;
    TimeZone zone;
    std::function<void(bool)> set{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
