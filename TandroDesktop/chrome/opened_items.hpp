#pragma once

#include "base/async/task.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro {

class SessionModel;

/// Files and links opened with the program: on its command line, or handed over by a later start.
namespace OpenedItems {

struct Split {
    std::vector<std::filesystem::path> files;
    std::vector<std::string> links;
    bool operator==(const Split&) const = default;
};
/// Keeps the order of each kind; a "file://" item is a file, its path's percent escapes read as their bytes
/// (`ForwardedMessage::fileOf`).
Split split(const std::vector<std::string>& items);

struct Hooks {
    /// Brings the main window forward.
    std::function<void()> showMain;
    /// Opens a web page in the browser.
    std::function<void(const std::string&)> openPage;
    /// Hands files to the Ask panel's chat; none attaches them to the current space's Ask model directly.
    std::function<void(std::vector<std::filesystem::path>)> attach{};
    /// Opens the quick Ask over the current app, as the Ask hot key does.
    std::function<void()> openAsk{};
};

/// The files first, all at once, as attachments of the Ask chat (dropped while signed out, the main window
/// brought forward instead); then each link through the session, a page it names opening in the browser
/// and any other link showing in the main window; the Ask option ("--ask") opens Ask, the show option
/// ("--show") brings the main window forward. Links that are not the program's are ignored.
void open(const std::shared_ptr<SessionModel>& session, const std::vector<std::string>& items,
          const Hooks& hooks);

/// Attaches the files to the current space's Ask model, preparing it first while it is still checking.
rt::Task<void> attach(std::shared_ptr<SessionModel> session, std::vector<std::filesystem::path> files);

} // namespace OpenedItems

} // namespace tandro
