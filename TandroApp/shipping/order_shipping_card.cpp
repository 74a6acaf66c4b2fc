/*
 * Reads the model from view state and fills its empty printer slot before handing it to the panel.
 */
#include "TandroApp/shipping/order_shipping_card.hpp"

namespace tandro {

ui::Node OrderShippingCard::body(ui::Context& c) const {
    auto kept = c.state<std::shared_ptr<ShippingModel>>("model", model);
    if (*kept && !(*kept)->printer)
        (*kept)->printer = c.env().get(labelPrintingEnvironment);
    return ShippingPanel{*kept, money};
}

} // namespace tandro
