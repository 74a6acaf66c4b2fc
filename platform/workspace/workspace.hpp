#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::platform {

/// The desktop's handlers for links. Calls may block (desktop database lookups, process start):
/// run them off the main thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    /// The desktop id of the application that opens links like this one, when the desktop knows one.
    virtual std::optional<std::string> applicationToOpen(std::string_view url) = 0;

    /// This program's own desktop id, to tell whether a handler is this program itself.
    virtual std::string ownApplication() const = 0;

    /// Opens the link with the given application; false when it is unknown or could not start.
    virtual bool open(std::string_view url, std::string_view application) = 0;

    /// Opens the link with the desktop's plain opener; true when it was handed over.
    virtual bool open(std::string_view url) = 0;

    /// Opens the link with the plain opener and tells `ended` whether the opener took it: false when it could
    /// not start or failed within its first moments (it found no handler), true when it ended well or still
    /// runs then (a browser it runs in the foreground). Returns once the opener has started; `ended` is told
    /// once, within those first moments, on any thread (at once on the calling one when it could not
    /// start), so the caller's queue is not held meanwhile. How the opener ends later is never told.
    virtual void open(std::string_view url, std::function<void(bool opened)> ended) { ended(open(url)); }

    /// Starts the desktop's application for links of `scheme` without any link (a mail program comes up at
    /// its inbox); false when the desktop knows none, it is this program itself, or it could not start.
    virtual bool startHandler(std::string_view scheme) = 0;
};

/// How long the plain opener is watched for a failure before the link counts as handed over.
inline constexpr std::chrono::milliseconds openerSettles{2000};

/// Handlers from the desktop's database of applications (GIO); the plain opener is a command started with
/// the link as its one argument (xdg-open by default, found on PATH), watched for `settles` when its caller
/// asks how it went, and reaped whenever it ends.
std::unique_ptr<Workspace> makeLinuxWorkspace(std::string ownDesktopId, std::string opener = "xdg-open",
                                              std::chrono::milliseconds settles = openerSettles);

} // namespace tandro::platform
