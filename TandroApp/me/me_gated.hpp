#pragma once

#include "TandroApp/me/me_view_parts.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

class MeModel;

/// What every Me screen wraps its content in: the content while the space is open on this device, else
/// "opening", "not on yet" or the screen that opens it with the person's own key.
struct MeGated {
    std::shared_ptr<MeModel> model;
    me::WebPage webPage;
    ui::Node content;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
