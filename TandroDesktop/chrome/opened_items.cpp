/*
 * Sorts opened items into files and links, then acts on the files before the links. Files go to
 * the caller's hook or, without one, to a coroutine on the main queue that attaches them to the
 * Ask model. Options and links are handled one by one in their given order.
 */
#include "TandroDesktop/chrome/opened_items.hpp"

#include "TandroApp/app/deep_link.hpp"
#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroDesktop/forwarded_message.hpp"
#include "TandroDesktop/launch_options.hpp"
#include "base/async/spawn.hpp"

namespace tandro {

OpenedItems::Split OpenedItems::split(const std::vector<std::string>& items) {
    Split out;
    for (const auto& item : items) {
        // An item that starts with "file:" but yields no file goes into neither list, so it is
        // never tried as a link.
        if (auto file = ForwardedMessage::fileOf(item))
            out.files.push_back(std::move(*file));
        else if (!item.starts_with("file:"))
            out.links.push_back(item);
    }
    return out;
}

rt::Task<void> OpenedItems::attach(std::shared_ptr<SessionModel> session,
                                   std::vector<std::filesystem::path> files) {
    // The session is taken by value and the model held here, so both stay alive across the awaits.
    const auto model = session->askModel();
    if (model->gate.peek().is<AskModel::Gate::checking>())
        co_await model->prepare();
    co_await model->attach(std::move(files));
}

void OpenedItems::open(const std::shared_ptr<SessionModel>& session, const std::vector<std::string>& items,
                       const Hooks& hooks) {
    Split parts = split(items);
    if (!parts.files.empty()) {
        if (session->phase.peek() != SessionModel::Phase::signedIn) {
            if (hooks.showMain)
                hooks.showMain();
        } else if (hooks.attach) {
            hooks.attach(std::move(parts.files));
        } else {
            // The panel opens on the chat; an open panel stays as it is.
            if (!session->askOpen.peek())
                session->askOpen = true;
            rt::spawn(rt::mainQueue(), attach(session, std::move(parts.files)));
        }
    }
    for (const auto& item : parts.links) {
        if (item == LaunchOptions::askOption) {
            if (hooks.openAsk)
                hooks.openAsk();
            continue;
        }
        if (item == LaunchOptions::showOption) {
            if (hooks.showMain)
                hooks.showMain();
            continue;
        }
        const auto link = DeepLink::parse(item, session->environment.server);
        // An item that does not parse is skipped, and the loop goes on with the next.
        if (!link)
            continue;
        // A returned page goes to the browser; without one, the main window is shown.
        if (auto page = session->open(*link)) {
            if (hooks.openPage)
                hooks.openPage(*page);
        } else if (hooks.showMain) {
            hooks.showMain();
        }
    }
}

} // namespace tandro
