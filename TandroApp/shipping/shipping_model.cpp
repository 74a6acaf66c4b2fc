#include "TandroApp/shipping/shipping_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/payments_endpoints.hpp"
#include "base/json/codec.hpp"
#include "base/random/uuid.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

TANDRO_JSON_CODEC(tandro::ShippingModel::StepAnswer)

namespace tandro {

namespace {

/// Spaces and tabs off both ends (line breaks stay), and a decimal comma as a point.
std::string typed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::string out = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    for (char& c : out)
        if (c == ',')
            c = '.';
    return out;
}

/// A decimal number over the whole text, in no locale and never hex.
std::optional<double> number(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// `value` times `scale`, rounded with halves away from zero, when it fits 64 bits.
std::optional<std::int64_t> whole(double value, double scale) {
    const double rounded = std::round(value * scale);
    // 2^63: the first double past the largest 64-bit integer.
    if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

/// The raw answer of one step, read as its shipping record and sentence.
template <class E>
rt::Task<ShippingModel::StepAnswer> stepCall(std::shared_ptr<APIClient> client, typename E::Body body,
                                             APIClient::Options<NoQuery> options) {
    auto sending = client->raw<E>(std::move(body), std::move(options));
    const std::string bytes = co_await std::move(sending);
    co_return json::decode<ShippingModel::StepAnswer>(bytes);
}

} // namespace

ShippingModel::ShippingModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                             std::string orderId, std::shared_ptr<platform::LabelPrinting> printer)
    : printer(std::move(printer)), client_(std::move(client)), org_(std::move(org)),
      orderId_(std::move(orderId)) {}

Problem ShippingModel::fillIn() {
    return Problem{"Fill in the box\u2019s three sides and its weight, or leave them all empty.", "",
                   Problem::Tone::attention};
}

std::pair<std::optional<ShippingModel::Parcel>, std::optional<Problem>>
ShippingModel::parcelOf(const std::string& lengthCm, const std::string& widthCm, const std::string& heightCm,
                        const std::string& weightGrams) {
    const std::string texts[] = {typed(lengthCm), typed(widthCm), typed(heightCm), typed(weightGrams)};
    bool allEmpty = true;
    for (const auto& text : texts)
        allEmpty = allEmpty && text.empty();
    if (allEmpty)
        return {std::nullopt, std::nullopt};
    std::int64_t figures[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto value = number(texts[i]);
        if (!value || !std::isfinite(*value) || !(*value > 0))
            return {std::nullopt, fillIn()};
        // Above zero once scaled too: a side of 0.04 cm is no millimetre, a weight of 0.4 g no gram.
        const auto figure = whole(*value, i < 3 ? 10.0 : 1.0);
        if (!figure || *figure <= 0)
            return {std::nullopt, fillIn()};
        figures[i] = *figure;
    }
    return {Parcel{figures[0], figures[1], figures[2], figures[3]}, std::nullopt};
}

std::pair<std::optional<ShippingModel::Parcel>, std::optional<Problem>> ShippingModel::parcel() const {
    return parcelOf(lengthCm.peek(), widthCm.peek(), heightCm.peek(), weightGrams.peek());
}

rt::Task<void> ShippingModel::load() {
    if (!org_)
        co_return;
    auto reading = client_->send<API::OrderShipping>({.path = {{"orderId", orderId_}}, .org = org_});
    // A failed load keeps what was shown and words the failure as a step's; an earlier problem stays until
    // the load goes through.
    auto running = write(std::move(reading), {.flag = &loading, .clearsProblem = false});
    if (auto answer = co_await std::move(running)) {
        view = std::move(*answer);
        problem = std::nullopt;
    }
}

template <class E>
rt::Task<void> ShippingModel::step(typename E::Body body, std::map<std::string, std::string> path) {
    if (!org_)
        co_return;
    done = std::nullopt;
    path.emplace("orderId", orderId_);
    // A new key for every press; the client's own retries of this one call reuse it.
    auto calling = stepCall<E>(client_, std::move(body),
                               {.path = std::move(path), .idempotencyKey = makeUuid(), .org = org_});
    auto running = write(std::move(calling));
    if (auto answer = co_await std::move(running)) {
        view = std::move(answer->shipping);
        done = std::move(answer->message);
    }
}

rt::Task<void> ShippingModel::buyLabel() {
    auto [box, refused] = parcel();
    if (refused) {
        problem = std::move(*refused);
        co_return;
    }
    auto buying = step<API::OrderLabelBuy>(OrderLabelBuyBody{box}, {});
    co_await std::move(buying);
}

rt::Task<void> ShippingModel::cancelLabel(std::string labelId) {
    auto cancelling = step<API::OrderLabelCancel>(NoBody{}, {{"labelId", std::move(labelId)}});
    co_await std::move(cancelling);
}

rt::Task<void> ShippingModel::local(std::string step_, std::optional<std::string> reason) {
    auto moving =
        step<API::OrderLocalStep>(OrderLocalStepBody{OrderLocalStepBody::Step(std::move(step_)), reason}, {});
    co_await std::move(moving);
}

rt::Task<void> ShippingModel::pickup(std::string step_, std::optional<std::string> code) {
    std::optional<std::string> digits;
    if (code) {
        digits.emplace();
        for (char c : *code)
            if (c >= '0' && c <= '9')
                digits->push_back(c);
    }
    auto moving = step<API::OrderPickupStep>(
        OrderPickupStepBody{OrderPickupStepBody::Step(std::move(step_)), std::move(digits)}, {});
    co_await std::move(moving);
}

rt::Task<void> ShippingModel::decideReturn(std::string returnId, bool approve) {
    auto deciding =
        step<API::OrderReturnDecide>(OrderReturnDecideBody{approve}, {{"returnId", std::move(returnId)}});
    co_await std::move(deciding);
}

rt::Task<void> ShippingModel::fetchAndPrint(std::vector<std::string> labelIds) {
    std::vector<std::string> files;
    for (auto& id : labelIds) {
        auto fetching = client_->raw<API::OrderLabelFile>(
            NoBody{}, {.path = {{"orderId", orderId_}, {"labelId", std::move(id)}}, .org = org_});
        files.push_back(co_await std::move(fetching));
    }
    if (!printer)
        co_return;
    auto printing = printer->print(std::move(files), jobName);
    co_await std::move(printing);
}

rt::Task<void> ShippingModel::print(std::vector<std::string> labelIds) {
    if (!org_ || labelIds.empty())
        co_return;
    // A print leaves the last step's sentence and problem in place; a failed fetch still shows its problem.
    auto printing = write(fetchAndPrint(std::move(labelIds)), {.clearsProblem = false});
    (void)co_await std::move(printing);
}

} // namespace tandro
