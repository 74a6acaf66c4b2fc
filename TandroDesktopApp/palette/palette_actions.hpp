#pragma once

#include "TandroDesktopApp/palette/desktop_ask_state.hpp"
#include "TandroDesktopApp/palette/palette_vocabulary.hpp"
#include "base/async/task.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro {

class SessionModel;

/// Carries out what a palette result stands for, on the main thread.
struct PaletteActions {
    /// The program's windows: each brings its window forward; an empty one does nothing.
    struct Windows {
        std::function<void()> openMain;
        std::function<void()> openSettings;
        std::function<void()> openPermissions;
    };
    /// What opens outside the program (the browser, a file's application); both return at once and do their
    /// work off the main thread.
    struct Outside {
        std::function<void(std::string)> page;
        std::function<void(std::filesystem::path)> file;
    };

    /// Does what the target asks; true when the panel stays open on the chat (asking, attaching).
    static rt::Task<bool> perform(PaletteTarget target, std::shared_ptr<SessionModel> session,
                                  std::shared_ptr<DesktopAskState> state, Windows windows, Outside outside);
    /// Asks the current space's assistant, or leaves the question in its composer while it cannot answer.
    static rt::Task<void> ask(std::string text, std::shared_ptr<SessionModel> session);
    /// Turns the panel to the chat and attaches the files to the current space's next question.
    static rt::Task<void> attach(std::vector<std::filesystem::path> files,
                                 std::shared_ptr<SessionModel> session,
                                 std::shared_ptr<DesktopAskState> state);
    /// The web-app page of one inbox conversation, its thread id one path segment.
    static std::string inboxPath(const std::string& threadId);
};

} // namespace tandro
