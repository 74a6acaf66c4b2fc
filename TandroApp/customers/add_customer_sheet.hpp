#pragma once

#include "TandroApp/customers/customers_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

/// Adds one customer by hand, a person or a business. Stays open with what was typed and the problem when
/// the add fails; every try of one opening goes under the same key.
struct AddCustomerSheet {
    std::shared_ptr<CustomersModel> model;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// Whether the texts may be sent: a name with more than spaces and tabs, an e-mail holding "@".
    static bool valid(const std::string& name, const std::string& email);
};

} // namespace tandro
