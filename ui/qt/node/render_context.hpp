#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/log/logger.hpp"
#include "ui/core/geometry.hpp"
#include "ui/qt/look/color_resolver.hpp"
#include "ui/qt/look/symbol_images.hpp"
#include "ui/runtime/kept.hpp"
#include "ui/runtime/tree.hpp"

namespace tandro::ui::qt {

// What every widget of one mounted tree shares: its colours for the window's scheme, the symbol images, the
// tree itself and the logger.
//
// Who outlives whom: the tree outlives every widget that draws it, and a presentation's layer the window that
// shows it. The host (`ViewHost`) owns this context and every widget that reads it, and goes before the tree:
// a window whose scene closes loses its host there and then, before its tree is freed (only the empty window
// shell is deleted later); a presentation's content goes in the sync that finds its layer gone. Deleting a
// widget drops its queued calls, timers and connections, so what a widget queues, and what it keeps of the
// tree, may take the tree as there. An instance it keeps between syncs may still have been rebuilt away:
// it asks through `Kept`.
struct RenderContext {
    RenderContext(Tree& t, log::Logger l, TokenResolver tokens = {})
        : tree(t), logger(l), colors(l, std::move(tokens)), symbols(l) {}

    Tree& tree;
    log::Logger logger;
    ColorResolver colors;
    SymbolImages symbols;
    // Asks the host to rebuild and resync soon (a widget changed something the tree measures, such as its
    // offered size).
    std::function<void()> requestSync;
    // Brings the tree and the widgets up to date with every write made so far, now; false when that cannot
    // be done here (a sync is running further up the stack) or the writes keep coming.
    std::function<bool()> catchUp;
    // What the host knows of the keyboard among its windows' widgets: the control the person acted on last in
    // a window, and whether views are being rebuilt now (the keyboard Qt passes on from a widget that goes,
    // as if by Tab, is no Tab of the person's).
    std::function<QWidget*(const QWidget& window)> lastActedOn;
    std::function<bool()> viewsRebuilding;
    // How many node widgets were synced with their instance: what a change costs the widgets, for tests and
    // benchmarks.
    std::uint64_t widgetSyncs = 0;
    // Moves on whenever node widgets are made or taken away, so that what depends on the set of widgets (the
    // order Tab follows) is worked out again only then.
    std::uint64_t widgetsChanged = 0;
    // Views whose nodes went while they held the keyboard, kept hidden for a moment (see `ChildList`): the
    // host deletes those left before the tree goes.
    std::vector<QPointer<QWidget>> lingering;
};

// What a parent tells the children it syncs: the axis it stacks along, and the colour its content takes
// when the tree sets none (a prominent button's label is white, a link's accent), and whether they sit in
// a list or a form (sections there are drawn as groups of rows).
struct Inherit {
    enum class Container { none, list, form };
    std::optional<Axis> axis;
    std::optional<Color> foreground;
    Container container = Container::none;
    // Inside a list with a selection: the chosen row's tag, which the rows of its sections highlight.
    struct Selection {
        std::optional<std::string> chosen;
        bool operator==(const Selection&) const = default;
    };
    std::optional<Selection> selection{};
    // Inside the label of a button or chip of a few words: its texts stay whole on one line.
    bool wholeLabel = false;
    bool operator==(const Inherit&) const = default;
};

} // namespace tandro::ui::qt
