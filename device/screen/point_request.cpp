#include "device/screen/point_request.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "device/device_data_error.hpp"

#include <cmath>

namespace tandro::device {

namespace {

// The first `limit` characters, with a carriage return a space and a line feed the return symbol.
std::string shown(std::string_view text, std::size_t limit) {
    return text::graphemePrefix(text::oneLine(text), limit);
}

std::optional<ScreenPoint> pointOf(const JSONObject& object) {
    const auto found = object.find("point");
    if (found == object.end()) {
        return std::nullopt;
    }
    const JSONObject* point = found->second.ifObject();
    if (point == nullptr) {
        return std::nullopt;
    }
    const auto number = [&](std::string_view key) -> std::optional<double> {
        const auto value = point->find(key);
        if (value == point->end()) {
            return std::nullopt;
        }
        const double* n = value->second.ifNumber();
        if (n == nullptr || !std::isfinite(*n) || *n < 0) {
            return std::nullopt;
        }
        return *n;
    };
    const auto x = number("x");
    const auto y = number("y");
    if (!x || !y) {
        return std::nullopt;
    }
    return ScreenPoint{*x, *y};
}

} // namespace

PointRequest::PointRequest(std::optional<std::string> title_, std::vector<PointStep> steps_)
    : title(std::move(title_)), steps(std::move(steps_)) {}

PointRequest::PointRequest(const JSONObject& input) {
    if (auto text = input.string("title")) {
        title = text::graphemePrefix(*text, maxTitle);
    }
    std::vector<const JSONObject*> objects;
    if (const auto found = input.find("steps"); found != input.end()) {
        if (const JSONArray* array = found->second.ifArray()) {
            for (const JSONValue& element : *array) {
                if (const JSONObject* object = element.ifObject()) {
                    objects.push_back(object);
                }
            }
        }
    }
    if (objects.empty() && input.string("label")) {
        objects.push_back(&input);
    }
    if (objects.size() > maxSteps) {
        objects.resize(maxSteps);
    }
    for (const JSONObject* object : objects) {
        if (auto s = step(*object)) {
            steps.push_back(std::move(*s));
        }
    }
    if (steps.empty()) {
        throw DeviceDataError("Say what to point at (a label as it appears on screen).");
    }
}

std::optional<PointStep> PointRequest::step(const JSONObject& object) {
    const auto label = object.string("label");
    if (!label) {
        return std::nullopt;
    }
    PointStep out{shown(*label, maxText), std::nullopt, std::nullopt, pointOf(object)};
    if (out.label.empty()) {
        return std::nullopt;
    }
    if (auto hint = object.string("hint")) {
        out.hint = shown(*hint, maxText);
    }
    if (auto role = object.string("role")) {
        if (std::string lower = text::lowercased(*role); lower != "any") {
            out.role = std::move(lower);
        }
    }
    return out;
}

} // namespace tandro::device
