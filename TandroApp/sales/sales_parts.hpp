#pragma once

#include "TandroApp/kit/text.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The small pieces the sales screens and sheets share: the model's loads as tasks a view starts, and the
// write sheets' look.

namespace tandro::sales {

inline rt::Task<void> loadOrders(std::shared_ptr<SalesModel> model) {
    co_await model->loadOrders();
}
inline rt::Task<void> loadMoreOrders(std::shared_ptr<SalesModel> model) {
    co_await model->loadMoreOrders();
}
inline rt::Task<void> loadInvoices(std::shared_ptr<SalesModel> model) {
    co_await model->loadInvoices();
}
inline rt::Task<void> openOrder(std::shared_ptr<SalesModel> model, std::optional<std::string> id) {
    co_await model->selectOrder(std::move(id));
}
inline rt::Task<void> openInvoice(std::shared_ptr<SalesModel> model, std::optional<std::string> id) {
    co_await model->selectInvoice(std::move(id));
}
/// Opens an order or invoice in its place, on its tab (`SalesModel::showOrder`).
inline rt::Task<void> showOrder(std::shared_ptr<SalesModel> model, std::string id) {
    co_await model->showOrder(std::move(id));
}
inline rt::Task<void> showInvoice(std::shared_ptr<SalesModel> model, std::string id) {
    co_await model->showInvoice(std::move(id));
}
/// For a state row that only shows it is loading.
inline rt::Task<void> nothing() {
    co_return;
}

inline ui::Node muted(std::string text, ui::TextStyle style = ui::TextStyle::body) {
    return kit::Text(std::move(text), {.style = style, .color = Palette::muted});
}

/// A write sheet's title: title 3, semibold, a heading.
inline ui::Node sheetTitle(std::string text) {
    ui::Node heading =
        kit::Text(std::move(text), {.style = ui::TextStyle::title3, .weight = ui::Weight::semibold});
    heading.accessibilityTraits(ui::AccessibilityTrait::header);
    return heading;
}

/// A write sheet's text field, with the rounded border.
inline ui::Node sheetField(std::string placeholder, ui::Binding<std::string> text,
                           ui::TextFieldOptions options = {}) {
    ui::Node f = ui::TextField(std::move(placeholder), std::move(text), std::move(options));
    f.textFieldStyle(ui::TextFieldStyle::roundedBorder);
    return f;
}

/// A write sheet's one column: leading, 14 points apart, 20 points of padding.
inline ui::Node sheetColumn(std::vector<ui::Node> rows, double minWidth, std::string id) {
    ui::Node column = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 14}, std::move(rows));
    column.padding(20)
        .frame(ui::FrameSpec{.minWidth = minWidth, .alignment = ui::Alignment::topLeading()})
        .testId(std::move(id));
    return column;
}

} // namespace tandro::sales
