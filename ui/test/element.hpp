#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/runtime/instance.hpp"
#include "ui/runtime/kept.hpp"
#include "ui/test/query.hpp"

namespace tandro::ui::test {

class Host;

// A failed query or an action the screen would not allow; the message includes the tree.
class QueryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A handle to something on screen. It stays valid while the node keeps its identity across rebuilds.
class Element {
public:
    Element(Host& host, const Instance& instance) : host_(&host), inst_(instance) {}

    [[nodiscard]] const Instance& instance() const;
    [[nodiscard]] Kind kind() const { return instance().kind(); }
    template <class P> [[nodiscard]] const P& props() const { return instance().data().as<P>(); }
    template <class M> [[nodiscard]] const M* modifier() const { return instance().node().modifier<M>(); }

    // What it shows.
    [[nodiscard]] std::string text() const;
    [[nodiscard]] std::vector<TextRun> runs() const;
    [[nodiscard]] std::string value() const;       // a text field's text
    [[nodiscard]] std::string placeholder() const; // a text field's placeholder
    [[nodiscard]] bool isOn() const;               // a toggle
    [[nodiscard]] std::optional<std::string> symbol() const;
    [[nodiscard]] std::optional<std::string> selectedOption() const; // a picker's chosen title
    [[nodiscard]] bool enabled() const;
    [[nodiscard]] bool visible() const;
    [[nodiscard]] double opacity() const;
    [[nodiscard]] bool focused() const;
    [[nodiscard]] Font font() const;
    [[nodiscard]] std::optional<Paint> foreground() const;
    // The foreground colour's token ("" when none is set).
    [[nodiscard]] std::string color() const;
    [[nodiscard]] std::string label() const; // accessibility label
    [[nodiscard]] std::string hint() const;
    [[nodiscard]] AccessibilityTrait traits() const;
    [[nodiscard]] bool hasTrait(AccessibilityTrait t) const;
    [[nodiscard]] bool accessibilityHidden() const;
    [[nodiscard]] std::vector<KeyboardShortcut> shortcuts() const; // the enabled ones

    // Around it.
    [[nodiscard]] std::vector<Element> children() const;
    [[nodiscard]] std::optional<Element> slot(Slot s) const;
    [[nodiscard]] std::optional<Element> parent() const;
    [[nodiscard]] Element find(const Query& q) const;
    [[nodiscard]] std::vector<Element> findAll(const Query& q) const;
    [[nodiscard]] bool has(const Query& q) const;
    [[nodiscard]] size_t count(const Query& q) const;
    [[nodiscard]] std::string dump() const;

    // Acting on it, as the person would. Presses on something disabled do nothing.
    void tap() const;
    void focus() const;
    void type(std::string_view keys) const;  // key by key, each seen by the view before the next
    void paste(std::string_view text) const; // appended in one change
    void setText(std::string text) const;    // the whole text replaced in one change
    void submit() const;                     // Return in a text field
    void toggle() const;
    void select(std::string_view option) const; // a picker's option by title
    void select() const;                        // a list row: makes its tag the list's selection
    void setDate(WallTime t) const;
    void increment() const;
    void decrement() const;
    [[nodiscard]] std::vector<MenuItem> menuItems() const;
    void choose(const std::vector<std::string>& path) const; // through a menu's items by title
    [[nodiscard]] std::vector<MenuItem> contextMenuItems() const;
    void chooseFromContextMenu(const std::vector<std::string>& path) const;
    void hover(bool inside) const;
    bool drop(std::vector<DropItem> items) const;
    // Drags what this view carries onto `target`, as a press, move and release would; true when taken.
    bool dragOnto(const Element& target) const;
    void pasteItems(std::vector<DropItem> items) const;
    void pressBegin() const;
    void pressEnd() const;
    void activate() const; // the accessibility default action
    // Follows the link of a text run (by the run's text) through the environment's openURL.
    void openLink(std::string_view runText) const;
    // Scrolls the row out of (into) the visible area of the scroll view or lazy container it is in.
    void scrollOutOfView() const;
    void scrollIntoView() const;
    // Starts the refresh action of the nearest refreshable view; run it with the host's settle().
    rt::TaskHandle<void> refresh() const;

    bool operator==(const Element& o) const { return inst_ == o.inst_; }

private:
    void settleAfter() const;
    // This element, or the one element of the kind below it (a field inside its styled wrapper).
    [[nodiscard]] const Instance& pick(Kind kind, const char* what, bool toAct) const;
    void step(int direction) const;
    void press(bool began) const;
    [[nodiscard]] const Instance& interactable() const;

    Host* host_;
    Kept<const Instance> inst_;
};

} // namespace tandro::ui::test
