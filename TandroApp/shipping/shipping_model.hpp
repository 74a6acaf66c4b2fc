#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "api/wire/orders/order_shipping.hpp"
#include "api/wire/orders/shipping_steps.hpp"
#include "base/async/task.hpp"
#include "base/json/json.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"
#include "platform/print/label_printing.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

class APIClient;

/// The shipping section of one order: the shipping record the service last answered, the parcel the person
/// types before buying a label, and the steps that move the record on. The model decides nothing itself:
/// every step answers with the order's whole new record, which replaces `view`, so nothing is reloaded after
/// a step. Main thread only; `busy` is raised while a step or a print runs, `loading` while the record loads.
/// Whoever starts one of its tasks keeps the model alive while it runs (a view's `start(model, task)`).
class ShippingModel final : public rt::Observable, public app::ModelCalls {
public:
    /// What every step answers: the service's sentence and the order's new record.
    struct StepAnswer {
        std::string message;
        OrderShippingResponse shipping;
        bool operator==(const StepAnswer&) const = default;
    };

    using Parcel = OrderLabelBuyBody::Parcel;

    /// The job name of every print.
    static constexpr const char* jobName = "Shipping label";

    /// Without `org` every service operation returns at once and changes nothing.
    ShippingModel(std::shared_ptr<APIClient> client, std::optional<std::string> org, std::string orderId,
                  std::shared_ptr<platform::LabelPrinting> printer = nullptr);

    /// The record as last answered; none until a load or a step has gone through.
    rt::Prop<std::optional<OrderShippingResponse>> view{};
    /// The service's sentence about the last step that went through.
    rt::Prop<std::optional<std::string>> done{};
    // The parcel as typed: centimetres and grams.
    rt::Prop<std::string> lengthCm{};
    rt::Prop<std::string> widthCm{};
    rt::Prop<std::string> heightCm{};
    rt::Prop<std::string> weightGrams{};

    /// Prints the fetched label files; the holder may put another in its place. None prints nothing.
    std::shared_ptr<platform::LabelPrinting> printer;

    [[nodiscard]] const std::optional<std::string>& org() const { return org_; }
    [[nodiscard]] const std::string& orderId() const { return orderId_; }

    rt::Task<void> load();
    /// The parcel typed: none with no problem when all four fields are empty (the service packs the items by
    /// their weights), else the parcel in whole millimetres and grams, or the fill-in problem.
    [[nodiscard]] std::pair<std::optional<Parcel>, std::optional<Problem>> parcel() const;
    /// The parcel read from four texts, as `parcel()` reads the typed fields.
    static std::pair<std::optional<Parcel>, std::optional<Problem>> parcelOf(const std::string& lengthCm,
                                                                             const std::string& widthCm,
                                                                             const std::string& heightCm,
                                                                             const std::string& weightGrams);
    /// "Fill in the box’s three sides and its weight, or leave them all empty."
    static Problem fillIn();

    rt::Task<void> buyLabel();
    rt::Task<void> cancelLabel(std::string labelId);
    /// `step` is "out", "delivered" or "failed"; passed as given.
    rt::Task<void> local(std::string step, std::optional<std::string> reason);
    /// `step` is "ready" or "collected"; only the code's digits are sent.
    rt::Task<void> pickup(std::string step, std::optional<std::string> code);
    rt::Task<void> decideReturn(std::string returnId, bool approve);
    /// Fetches the label files one after another, in the order given, and prints them as one job. A failed
    /// fetch prints nothing. Leaves `problem` and `done` as they were when it goes through.
    rt::Task<void> print(std::vector<std::string> labelIds);

private:
    template <class E> rt::Task<void> step(typename E::Body body, std::map<std::string, std::string> path);
    rt::Task<void> fetchAndPrint(std::vector<std::string> labelIds);

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::string orderId_;
};

BOOST_DESCRIBE_STRUCT(ShippingModel::StepAnswer, (), (message, shipping))

} // namespace tandro
