#pragma once

#include "TandroApp/shipping/shipping_model.hpp"
#include "TandroApp/shipping/shipping_panel.hpp"
#include "platform/print/label_printing.hpp"
#include "ui/core/context.hpp"
#include "ui/core/environment.hpp"
#include "ui/core/node.hpp"

#include <memory>

namespace tandro {

/// The desktop's label printing, made once by the composition root and put in the root environment; each
/// card hands it to its model as the model's printer.
inline const ui::EnvKey<std::shared_ptr<platform::LabelPrinting>> labelPrintingEnvironment{nullptr};

/// The shipping block of an order's detail, over the model of that one order. The card keeps the first model
/// it is given for as long as it keeps its identity: the order detail gives it the order id (`.id(orderId)`),
/// so another order makes another card with another model and fresh view state. A model without a printer
/// gets the environment's.
struct OrderShippingCard {
    std::shared_ptr<ShippingModel> model;
    ShippingPanel::Money money;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
