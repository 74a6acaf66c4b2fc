#pragma once

#include "TandroApp/signin/sign_in_model.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>

namespace tandro {

/// Starting a new business: a sentence about it, then the service's start page in the browser with the
/// sentence in the address's fragment. Nothing goes to the service from here.
struct StartNewStep {
    std::shared_ptr<SignInModel> model;

    ui::Node body(ui::Context& context) const;

    /// The start page with the trimmed words as the fragment "p=<words>", or the page unchanged when nothing
    /// is left of them.
    static std::string url(const std::string& base, const std::string& words);
};

} // namespace tandro
