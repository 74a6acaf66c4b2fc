/*
 * Turns the JSON text of a query value into the ordered name and value pairs of a URL query. The
 * text is parsed again, so the items follow what the encoder wrote, not the C++ fields behind it.
 * flattenQuery walks the top-level members in key order and hands single values or array elements
 * to addItem, which appends zero or one item to the shared list and gets number text from decimal.
 */
#include "base/json/codec.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tandro::json::detail {

namespace {

// Plain decimal: integers without a point, other numbers in fixed notation (never an exponent).
std::string decimal(const bj::value& number) {
    // Fixed notation can need over 300 characters: the largest double has 309 digits, the smallest
    // ones more than 320 zeros after the point.
    char buffer[400];
    std::to_chars_result result{};
    switch (number.kind()) {
    case bj::kind::int64:
        result = std::to_chars(buffer, buffer + sizeof buffer, number.get_int64());
        break;
    case bj::kind::uint64:
        result = std::to_chars(buffer, buffer + sizeof buffer, number.get_uint64());
        break;
    default: {
        const double value = number.get_double();
        // Up to 2^53 a whole double converts exactly, so 3.0 gives 3; 0.00001 goes the other way
        // and stays 0.00001, not 1e-05.
        if (value == std::trunc(value) && std::fabs(value) <= 9007199254740992.0) {
            result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        } else {
            result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        }
    }
    }
    return std::string(buffer, result.ptr);
}

void addItem(QueryItems& items, const std::string& key, const bj::value& value) {
    switch (value.kind()) {
    case bj::kind::bool_:
        items.emplace_back(key, value.get_bool() ? "true" : "false");
        break;
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_:
        items.emplace_back(key, decimal(value));
        break;
    case bj::kind::string:
        items.emplace_back(key, std::string(value.get_string().data(), value.get_string().size()));
        break;
    // Skipping null here also drops null elements of an array: {"b":[1,null,2],"a":true} gives
    // a=true, b=1, b=2.
    case bj::kind::null:
    case bj::kind::object:
    case bj::kind::array:
        break;
    }
}

} // namespace

QueryItems flattenQuery(std::string_view json) {
    const bj::value parsed = parseText(json);
    if (!parsed.is_object() && !parsed.is_array()) {
        throw DecodeError("a query must be written as a JSON object");
    }
    QueryItems items;
    const bj::object* object = parsed.if_object();
    if (object == nullptr) {
        return items;
    }
    std::vector<std::string> keys;
    keys.reserve(object->size());
    for (const auto& member : *object) {
        keys.emplace_back(member.key().data(), member.key().size());
    }
    // Only the keys are sorted; the elements of an array keep their own order under the repeated
    // key.
    std::sort(keys.begin(), keys.end()); // bytewise
    for (const std::string& key : keys) {
        const bj::value& value = object->at(key);
        if (const bj::array* array = value.if_array()) {
            for (const bj::value& element : *array) {
                addItem(items, key, element);
            }
        } else {
            addItem(items, key, value);
        }
    }
    return items;
}

} // namespace tandro::json::detail
