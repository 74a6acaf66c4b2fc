#pragma once

#include "TandroApp/products/products_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// Sets the stock of one size to what is on the shelf now, with a reason; one idempotency key per sheet.
struct StockSheet {
    std::shared_ptr<ProductsModel> model;
    ProductsModel::Size size;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

/// The count of every stock-keeping size of the listed products: only what is typed changes, and all of it
/// is saved at once, product by product, each under its own key.
struct CountStockSheet {
    std::shared_ptr<ProductsModel> model;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;

    /// The typed counts that read as counts.
    static std::map<std::string, std::int64_t> parsed(const std::map<std::string, std::string>& counts);
    /// How many sizes of `sizes` have a parsed count other than their stock.
    static std::size_t changes(const std::vector<ProductsModel::Size>& sizes,
                               const std::map<std::string, std::int64_t>& parsed);
    /// The sizes whose title or SKU holds the filter, in any letter case; all for an empty filter.
    static std::vector<ProductsModel::Size> shown(const std::vector<ProductsModel::Size>& sizes,
                                                  const std::string& filter);
};

} // namespace tandro
