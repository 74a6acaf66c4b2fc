#pragma once

#include "ui/ui.hpp"

#include <memory>

namespace tandro {

class SessionModel;
class SignInModel;

/// Shown over the shell after the service ended the session: the quickest ways back in for the same
/// person, and a way out for somebody else.
struct SignInAgainSheet {
    std::shared_ptr<SessionModel> session;
    std::shared_ptr<SignInModel> model;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
