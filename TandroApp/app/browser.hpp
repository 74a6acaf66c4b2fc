#pragma once

#include "TandroApp/app/off_main.hpp"
#include "platform/workspace/workspace.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// Opens web links in the person's default browser, never on the calling thread.
class Browser {
public:
    /// Told, on the main queue, of a link no browser opened, with what the link was for.
    using Unopened = std::function<void(const std::string& url, const std::string& purpose)>;

    /// `runner` is the application's workspace queue (app::OffMain::workspaceLabel).
    Browser(std::shared_ptr<platform::Workspace> workspace, std::shared_ptr<app::OffMain> runner,
            Unopened unopened = {});

    /// Opens the link later, on the workspace queue, when it is acceptable; drops it silently otherwise.
    /// `purpose` names what the link is for as the person would ("the page to add a business"); when no
    /// handler opens the link, the Unopened hook is told it. Callable from any thread; links are opened in
    /// the order of the calls.
    void open(std::string_view url, std::string_view purpose) const;

    /// The program quits: links still queued are handed over, but from now on no one is told of one that
    /// no handler opened. Callable from any thread.
    void quit() const { *quitting_ = true; }

    /// Starts a new e-mail in the person's mail program with `text` as its body, through the desktop's plain
    /// opener (a "mailto:" link), later, on the workspace queue.
    void compose(std::string_view text) const;

    /// Brings up the person's mail program at its inbox (the desktop's handler of "mailto:" links, started
    /// without one), on the workspace queue: true when it started, false when the desktop has none, none
    /// when the queue gave no answer within `mailLimit` seconds. One launch at a time: a call while one is
    /// under way starts none and answers none at once. A launch not yet begun when its limit passes is
    /// given up for good; one already begun may still bring the program up, and is still under way until
    /// it ends.
    rt::Task<std::optional<bool>> openMail() const;
    static constexpr double mailLimit = 10;

    /// Only https links, and http links to this machine ("localhost"); scheme and host compared without case.
    static bool accepts(std::string_view url);

    /// A plain https link any web browser claims, to find the default one.
    static constexpr std::string_view probe = "https://example.com/";

    /// The blocking part, run on the workspace queue: the default browser unless that is this program itself,
    /// else the desktop's plain opener. `ended` is told once whether a handler took the link: by the default
    /// browser before this returns, by the plain opener within its first moments, on any thread.
    static void openNow(platform::Workspace& workspace, const std::string& url,
                        std::function<void(bool opened)> ended);

private:
    struct MailLaunch;
    static rt::Task<std::optional<bool>> launchMail(std::shared_ptr<platform::Workspace> workspace,
                                                    std::shared_ptr<app::OffMain> runner,
                                                    std::shared_ptr<MailLaunch> mail);

    std::shared_ptr<platform::Workspace> workspace_;
    std::shared_ptr<app::OffMain> runner_;
    Unopened unopened_;
    // Shared with the queue's jobs and what they post to the main queue.
    std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
    // Shared with the queue's job, which may end after the caller and the browser are gone.
    std::shared_ptr<MailLaunch> mail_;
};

} // namespace tandro
