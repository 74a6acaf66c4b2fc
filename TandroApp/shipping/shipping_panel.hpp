#pragma once

#include "TandroApp/shipping/shipping_model.hpp"
#include "api/wire/orders/order_shipping.hpp"
#include "base/text/locale.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// How an order travels to its customer, and the owner's actions on it: the summary of what was paid, the
/// label cards with tracking and history, printing and cancelling, buying a label, the local-delivery and
/// pickup steps and the customer's returns. It sends nothing itself: every control starts an operation of its
/// model, whose answer rebuilds the panel. Disabled as a whole while the model is busy.
struct ShippingPanel {
    /// Money text from minor units and a currency code.
    using Money = std::function<std::string(std::int64_t amount, const std::string& currency)>;
    using Record = OrderShippingResponse;

    std::shared_ptr<ShippingModel> model;
    Money money;

    ui::Node body(ui::Context& context) const;

    /// The view-local state, which lives as long as the card: whether the parcel fields are unfolded, the
    /// pickup code typed, and the entry for why a local delivery failed.
    struct Local {
        ui::State<bool> parcelOpen;
        ui::State<std::string> pickupCode;
        ui::State<bool> failing;
        ui::State<std::string> failReason;
    };

    // The section builders.
    [[nodiscard]] ui::Node how(const Record::Shipping& shipping, const std::string& currency) const;
    [[nodiscard]] ui::Node label(const Record::Label& label, const std::string& currency,
                                 const text::Locale& locale, std::string_view timeZone) const;
    [[nodiscard]] ui::Node buy(const Local& local) const;
    [[nodiscard]] ui::Node local(const std::optional<std::string>& localStatus, const Local& state) const;
    [[nodiscard]] ui::Node pickup(const Record::Shipping& shipping, const Local& state) const;
    [[nodiscard]] ui::Node ret(const Record::Return& ret) const;

    /// The look of a label or return card: its lines 6 points apart, 10 inside a rounded third-level fill.
    static ui::Node card(std::vector<ui::Node> lines);

    // Words.
    /// Carrier and service joined, or "Label" when both are absent.
    static std::string labelTitle(const Record::Label& label);
    /// The time (when `at` reads as a date-time), the words and the place, joined.
    static std::string eventLine(const Record::Label::Event& event, const text::Locale& locale,
                                 std::string_view timeZone);
    static std::string localStatusLine(const std::optional<std::string>& localStatus);
    /// The status words and who pays the return label, joined.
    static std::string returnLine(const Record::Return& ret);
    /// Parts joined with " · ", absent and empty ones skipped.
    static std::string joined(std::initializer_list<std::optional<std::string>> parts);
};

} // namespace tandro
