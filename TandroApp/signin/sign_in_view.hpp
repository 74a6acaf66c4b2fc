#pragma once

#include "TandroApp/signin/sign_in_model.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

/// The sign-in screen. Its steps come with the sign-in issue; meanwhile it names what it is.
struct SignInView {
    std::shared_ptr<SignInModel> model;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
