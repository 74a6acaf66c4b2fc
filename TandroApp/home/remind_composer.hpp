#pragma once

#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <memory>

namespace tandro {

class HomeModel;

/// One line that opens into a small form for a new reminder: the text, when it is due, and a pill that hands
/// them to the Home model. It collapses after a success and stays open with the text after a failure.
struct RemindComposer {
    std::shared_ptr<HomeModel> home;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
