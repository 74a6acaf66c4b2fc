#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/products/products_model.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The open product: its name with Discard and Save, its status and stock, the photos, details and tax on
/// the left, and its sizes with prices and stock, the stock switches and where it sells on the right. Edits
/// stay in the draft until Save; a failed save keeps its idempotency key for the next press.
struct ProductDetailView {
    std::shared_ptr<ProductsModel> model;
    app::WebPage webPage;

    ui::Node body(ui::Context& context) const;

    /// The status pill's words and tone, from the product as read.
    static std::pair<std::string, Pill::Tone> status(const ProductResponse& product);
    /// "the usual rate", "the reduced rate", "none", or the class in words.
    static std::string taxWords(const std::string& taxClass);
    /// The product's page in the web app, its id one path segment.
    static std::string pagePath(const std::string& productId);
    /// The scroll view `page` that shows the detail, with a failed save (else a failed photo) laid over its
    /// foot, in the room the detail keeps past its last panel.
};

/// A labelled switch row of the stock and where-it-sells panels.
struct SwitchRow {
    std::string title;
    std::optional<std::string> detail;
    ui::Binding<bool> isOn;
    bool disabled = false;

    ui::Node body(ui::Context& context) const;
};

/// The texts and status of the draft: name, "About it", categories and "Show it".
struct DetailsPanel {
    std::shared_ptr<ProductsModel> model;

    ui::Node body(ui::Context& context) const;
};

/// The price and SKU of every size, typed as text and written into the draft on Done.
struct SizesSheet {
    std::shared_ptr<ProductsModel> model;
    ProductResponse product;
    app::WebPage webPage;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
