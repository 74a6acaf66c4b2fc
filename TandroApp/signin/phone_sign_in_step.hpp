#pragma once

#include "TandroApp/signin/sign_in_model.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

class PhoneSignInModel;

/// Signing this computer in with the phone: the QR code of one attempt, its state, a new code on request,
/// and the way back. The step owns the attempts; each new one is a new phone model.
struct PhoneSignInStep {
    std::shared_ptr<SignInModel> model;

    ui::Node body(ui::Context& context) const;

private:
    [[nodiscard]] std::vector<ui::Node> content(const std::shared_ptr<PhoneSignInModel>& phone,
                                                std::function<void()> again) const;
};

} // namespace tandro
