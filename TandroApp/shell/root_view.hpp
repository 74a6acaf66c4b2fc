#pragma once

#include "TandroApp/signin/sign_in_platform.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro {

class SessionModel;
class SignInModel;

/// The main window's content: the splash while the stored session is read, the sign-in screen while
/// nobody is signed in, the shell otherwise; above it the computer-approval and sign-in-again sheets.
struct RootView {
    std::shared_ptr<SessionModel> session;
    /// The launch arguments, read in development builds for the sign-in screen's demo state.
    std::vector<std::string> arguments{};
    /// The platform's sign-in providers and this computer's name.
    SignInPlatform signIn{};

    ui::Node body(ui::Context& context) const;

    /// A URL handed to the window: a link of the app goes to the session; a page it returns is opened with
    /// `openPage`. Anything else (files included) is ignored.
    static void handleURL(const std::shared_ptr<SessionModel>& session, const std::string& url,
                          const std::function<void(const std::string&)>& openPage);
};

} // namespace tandro
