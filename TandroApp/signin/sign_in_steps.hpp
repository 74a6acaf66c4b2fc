#pragma once

#include "TandroApp/signin/sign_in_model.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <vector>

// The step views of the sign-in screen. Each reads the model directly and starts its operations as tasks of
// their own; none keeps sign-in state.

namespace tandro {

class Browser;

/// The first step: the provider buttons, e-mail, the phone, and the passkey row.
struct StartStep {
    std::shared_ptr<SignInModel> model;
    ui::Node body(ui::Context& context) const;
};

/// Typing the address and asking for a code.
struct EmailStep {
    std::shared_ptr<SignInModel> model;
    ui::Node body(ui::Context& context) const;
};

/// Typing the six-digit code; it verifies itself at the sixth digit.
struct CodeStep {
    std::shared_ptr<SignInModel> model;
    ui::Node body(ui::Context& context) const;

private:
    [[nodiscard]] ui::Node codeField(ui::Context& context) const;
    [[nodiscard]] ui::Node actions(ui::WallTime at, std::shared_ptr<const Browser> browser,
                                   ui::State<bool> noMail) const;
    [[nodiscard]] std::vector<ui::Node> links(long seconds) const;
};

/// Apple cannot vouch for the address: sign in once with a code, then connect Apple.
struct AppleLinkFirstStep {
    std::shared_ptr<SignInModel> model;
    ui::Node body(ui::Context& context) const;
};

/// The person hid their address from Apple: the relay address, and going on.
struct HiddenEmailStep {
    std::shared_ptr<SignInModel> model;
    ui::Node body(ui::Context& context) const;
};

namespace signin {
/// Starts a model operation as a task of its own on the main queue; nobody awaits or cancels it.
} // namespace signin

} // namespace tandro
