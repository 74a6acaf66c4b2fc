/*
 * Builds order shipping records with fixed values and encodes them as the JSON that answers a load
 * or a step. Tests take a fresh record, change the members they care about and compare the model's
 * view with that same value. The fixture ties a model to its client and to a fake printer whose
 * jobs the test can read.
 */
#pragma once

#include "TandroApp/shipping/shipping_model.hpp"
#include "api/wire/orders/order_shipping.hpp"
#include "base/json/json.hpp"
#include "platform/print/fake_label_printing.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Shipping's records as the service writes them, and the shipping model of one order on the feature fixture.
namespace tandro::shipping_test {

using namespace feature_test;
using Record = OrderShippingResponse;

inline Record::Label label(std::string id, bool printable = true) {
    Record::Label l{};
    l.id = std::move(id);
    l.carrier = "Canada Post";
    l.service = "Expedited Parcel";
    l.status = "purchased";
    l.words = "Label ready to print.";
    l.trackingNumber = "7023210039414604";
    l.trackingUrl = "https://tracking.example.com/7023210039414604";
    l.printable = printable;
    l.format = "pdf";
    l.cost = 1450;
    l.canCancel = true;
    l.events = {{"2026-03-14T15:20:00Z", "Label created", "Montréal"}};
    return l;
}

// Filled by position, so the values must follow the member order of Record::Return: not approved
// automatically, paid by the shop and still open for a decision.
inline Record::Return returned(std::string id, std::string status = "requested") {
    return Record::Return{
        std::move(id), "Too small", std::move(status), false, true, "It fits my cat instead.", true};
}

/// A shipped order: kind "ship", labels open, buying allowed, no labels and no returns yet.
inline Record record(std::string kind = "ship") {
    Record r{};
    r.on = true;
    r.currency = "CAD";
    Record::Shipping s{};
    s.kind = Record::Shipping::Kind(std::move(kind));
    s.title = "Standard shipping";
    s.buyerPaid = 1200;
    s.labelCost = 1450;
    s.priceUntil = "March 20";
    r.shipping = s;
    // In order: buying a label, local delivery, pickup. Another `kind` doesn't change these, so
    // tests of the other steps set `can` themselves.
    r.can = {true, false, false};
    return r;
}

inline std::string recordJSON(const Record& r = record()) {
    return json::encode(r);
}
inline std::string stepJSON(const std::string& message, const Record& r = record()) {
    return json::encode(ShippingModel::StepAnswer{message, r});
}

struct Fixture : FeatureFixture {
    std::shared_ptr<platform::FakeLabelPrinting> printing = std::make_shared<platform::FakeLabelPrinting>();

    // The model gets `client` as it stands at this call; std::nullopt for `org` makes a model
    // without a business.
    std::shared_ptr<ShippingModel> make(std::optional<std::string> org = "org-1",
                                        std::string orderId = "o7") {
        return std::make_shared<ShippingModel>(client, std::move(org), std::move(orderId), printing);
    }
};

} // namespace tandro::shipping_test
