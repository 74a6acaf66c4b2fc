#pragma once

#include "base/async/time.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::platform {

/// A state of an element that the readers ask about.
enum class ElementState { focused, active };

/// One element of another program's accessibility tree. Every read is one round trip of at most a quarter
/// of a second; what cannot be read is absent, and a failed action answers false. Callable from any thread:
/// the AT-SPI backend runs every call on the one thread that owns its library.
class AccessibleElement {
public:
    virtual ~AccessibleElement() = default;
    /// The role in the readers' names: "AXWindow", "AXButton", "AXTextField", "AXSecureTextField",
    /// "AXWebArea", "AXStaticText"... ("AXUnknown" for roles without one).
    virtual std::string role() = 0;
    virtual std::optional<std::string> name() = 0;
    virtual std::optional<std::string> description() = 0;
    /// The developer's id of the element (Firefox's address field is "urlbar-input").
    virtual std::optional<std::string> identifier() = 0;
    virtual std::optional<std::string> placeholder() = 0;
    virtual std::optional<std::string> help() = 0;
    /// The text or value the element holds; never read for a password field.
    virtual std::optional<std::string> value() = 0;
    virtual bool focused() = 0;
    virtual bool active() = 0;
    virtual std::optional<bool> enabled() = 0;
    /// A document's address ("DocURL").
    virtual std::optional<std::string> documentUrl() = 0;
    /// Screen coordinates.
    virtual std::optional<ScreenRect> extents() = 0;
    /// Up to `limit` children; a walk ends at the first child that cannot be read, with those read before.
    virtual std::vector<std::shared_ptr<AccessibleElement>> children(std::size_t limit) = 0;

    // The reads below tell "could not read" (none) apart from "nothing there", for the walks that decide
    // by what they find.

    /// As `children`, but none unless every child up to `limit` was read.
    virtual std::optional<std::vector<std::shared_ptr<AccessibleElement>>> readChildren(std::size_t limit) {
        return children(limit);
    }
    /// As `role`; none when it could not be read.
    virtual std::optional<std::string> readRole() { return role(); }
    /// As `parent`; none when it could not be read (null: it has none).
    virtual std::optional<std::shared_ptr<AccessibleElement>> readParent() { return parent(); }
    /// Whether it is in the state; none when its states could not be read.
    virtual std::optional<bool> state(ElementState which) {
        return which == ElementState::focused ? focused() : active();
    }

    /// A finer kind of the role: "AXDialog" for dialogs and alerts, "AXSecureTextField" for a password
    /// field, "AXStandardWindow" for an ordinary top-level window.
    virtual std::optional<std::string> subrole() { return std::nullopt; }
    /// The process the element belongs to; 0 when unknown.
    virtual std::int32_t pid() { return 0; }
    virtual std::shared_ptr<AccessibleElement> parent() { return nullptr; }
    /// False once the element is gone from its program's tree.
    virtual bool exists() { return true; }
    /// The selected part of its text; never for a password field.
    virtual std::optional<std::string> selectedText() { return std::nullopt; }
    /// The deepest child that lies under a screen point, itself when no child does.
    virtual std::shared_ptr<AccessibleElement> elementAt(ScreenPoint) { return nullptr; }
    /// As `elementAt`, but none when a call of the descent could not be read.
    virtual std::optional<std::shared_ptr<AccessibleElement>> readElementAt(ScreenPoint p) {
        return elementAt(p);
    }
    /// The actions it offers, in the readers' names ("AXPress", "AXShowMenu", "AXIncrement"...).
    virtual std::vector<std::string> actions() { return {}; }
    /// Performs one action by the readers' name; false when it offers none such or the program refused.
    virtual bool perform(std::string_view) { return false; }
    /// As `perform`, but none when its program did not answer in time: the action may yet be done.
    virtual std::optional<bool> act(std::string_view action) { return perform(action); }
    /// Whether its value can be set: editable text, or a number for a value control.
    virtual bool valueSettable() { return false; }
    virtual bool setValue(std::string_view) { return false; }
    /// Gives it the keyboard focus.
    virtual bool setFocused() { return false; }
};

/// What a program's accessibility answered to one probe.
enum class AccessibleProbe {
    answered,      ///< the program answered (whatever its answer)
    unanswered,    ///< it is on the bus but the call failed or took too long
    notRegistered, ///< it has not joined the accessibility bus
};

/// The bus-wide switches of the accessibility bus (org.a11y.Status): programs publish their trees while
/// `enabled` is on, and richer ones while a screen reader is said to run.
enum class AccessibleSwitch { enabled, screenReader };

/// The accessibility bus of the desktop.
class AccessibleDesktop {
public:
    virtual ~AccessibleDesktop() = default;
    /// Whether the bus is there (programs publish their trees on it); none when it could not be read: it
    /// stopped answering.
    virtual std::optional<bool> available() = 0;
    /// The top-level windows of a process, in the order it gives them (none for a process not on the bus);
    /// none when they could not all be read.
    virtual std::optional<std::vector<std::shared_ptr<AccessibleElement>>> windows(std::int32_t pid) = 0;

    /// The processes that have joined the bus, in the order it lists them; none when the list could not be
    /// read.
    virtual std::optional<std::vector<std::int32_t>> applications() { return std::vector<std::int32_t>{}; }
    /// The application element of a process on the bus (its children are its windows); null when it is not
    /// there, none when the bus could not be read.
    virtual std::optional<std::shared_ptr<AccessibleElement>> application(std::int32_t) {
        return std::shared_ptr<AccessibleElement>{};
    }
    /// Reads the application's role, waiting at most a second; `unanswered` too when the bus could not be
    /// read.
    virtual AccessibleProbe probe(std::int32_t) { return AccessibleProbe::notRegistered; }
    /// A bus-wide switch; none when it cannot be read within half a second.
    virtual std::optional<bool> switchOn(AccessibleSwitch) { return std::nullopt; }
    /// Sets a bus-wide switch, waiting at most half a second; the outcome is not reported.
    virtual void setSwitch(AccessibleSwitch, bool) {}
    /// How long reads are still answered "could not read" without asking the bus, after it stopped
    /// answering; zero when the next read asks it.
    virtual rt::Duration pauseLeft() { return rt::Duration::zero(); }
};

/// AT-SPI 2 through libatspi, on one thread of its own that owns the library (it is not thread-safe): each
/// call runs there with its own time limit (0.25 s for element reads, 1 s for the window lookup and the
/// probe), and a caller waits 10 s at most. Blocking; never call it on the main queue.
std::shared_ptr<AccessibleDesktop> makeAtspiDesktop();

} // namespace tandro::platform
