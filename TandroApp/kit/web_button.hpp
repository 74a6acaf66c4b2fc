#pragma once

#include "TandroApp/app/browser.hpp"
#include "ui/core/context.hpp"
#include "ui/core/environment.hpp"
#include "ui/core/node.hpp"

#include <memory>
#include <string>

namespace tandro {

/// The browser the views open links with; the composition root puts it in the root environment.
inline const ui::EnvKey<std::shared_ptr<const Browser>> browserEnvironment{nullptr};

/// A button that opens a page of the service's web app in the person's browser. It takes the button style in
/// force where it is placed.
struct WebButton {
    ui::Words title{};
    std::string url{};
    /// What assistive technologies read in place of the title, when set.
    ui::Words label{};

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
