#pragma once

#include "platform/windows/desktop_windows.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform {

/// One element of another program's accessibility tree. Every read is one round trip of at most a quarter
/// of a second; what cannot be read is absent. Used from one thread at a time: the desktop's queue.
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
    virtual std::vector<std::shared_ptr<AccessibleElement>> children(std::size_t limit) = 0;
};

/// The accessibility bus of the desktop.
class AccessibleDesktop {
public:
    virtual ~AccessibleDesktop() = default;
    /// The bus answers.
    virtual bool available() = 0;
    /// The top-level windows of a process that has joined the bus, in the order it gives them.
    virtual std::vector<std::shared_ptr<AccessibleElement>> windows(std::int32_t pid) = 0;
};

/// AT-SPI 2 through libatspi, each call limited to 0.25 s. Blocking; call it from one queue only.
std::shared_ptr<AccessibleDesktop> makeAtspiDesktop();

} // namespace tandro::platform
