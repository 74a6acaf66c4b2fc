#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/products/products_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

/// The Products section: the searchable, filterable list on the left and the open product's detail (or a
/// hint to pick one) on the right; its header counts the stock of the listed products and opens the web
/// app to make a new product.
struct ProductsView {
    /// What the screen's reload task follows: a new value reloads, 0.3 s after the last change once the list
    /// has loaded.
    struct Query {
        ProductsModel::Filter filter;
        std::string search;
        bool operator==(const Query&) const = default;
    };

    std::shared_ptr<ProductsModel> model;
    app::WebPage webPage;

    ui::Node body(ui::Context& context) const;
};

/// The scrolling list of the products screen: its state, the rows and "Show more".
struct ProductsList {
    std::shared_ptr<ProductsModel> model;
    std::function<void(const std::string&)> select;

    ui::Node body(ui::Context& context) const;
};

/// One product of the list.
struct ProductRow {
    std::shared_ptr<ProductsModel> model;
    ProductsResponse::Item item;
    bool selected = false;
    std::function<void()> action;

    ui::Node body(ui::Context& context) const;
    /// "$10.00 – $25.00 · 3 sizes": the price or its range in the section's currency, and the number of sizes
    /// from two.
    [[nodiscard]] std::string price() const;
};

} // namespace tandro
