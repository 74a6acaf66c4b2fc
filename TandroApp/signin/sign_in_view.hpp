#pragma once

#include "TandroApp/signin/sign_in_model.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

/// The sign-in screen: the view of the model's step in a centred column on the window background, with the
/// new-business footer under the start step.
struct SignInView {
    std::shared_ptr<SignInModel> model;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
