// Query values flattened into URL query items.
#include "base/json/json.hpp"
#include "fuzz/support/target.hpp"

#include <algorithm>

using namespace tandro;

TANDRO_FUZZ_TARGET(query_items) {
    json::Value value;
    try {
        value = json::Value::parse(input);
    } catch (const json::DecodeError&) {
        return;
    }
    json::QueryItems items;
    try {
        items = json::queryItems(value);
    } catch (const json::DecodeError&) {
        // A bare scalar such as 5 may be refused; an object or array that is refused fails the
        // check.
        const auto kind = value.kind();
        fuzz::require(kind != json::Value::Kind::object && kind != json::Value::Kind::array,
                      "only a bare scalar is refused as a query");
        return;
    }
    // Equal neighbours pass, so a repeated name is no failure here.
    fuzz::require(std::is_sorted(items.begin(), items.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; }),
                  "items come in bytewise key order");
    // Null when the value is no object, so an array passes only if it gave no items: the loop
    // would fail on its first.
    const json::Object* object = value.ifObject();
    for (const auto& [name, text] : items) {
        fuzz::require(object != nullptr && object->contains(name), "every item names a member");
        // Only number members are held to this: the string "hello" may keep its e, but 1e3 must
        // come without an exponent.
        fuzz::require(text.find('e') == std::string::npos || object->at(name).ifNumber() == nullptr,
                      "numbers are plain decimal");
    }
    fuzz::require(json::queryItems(json::Value::parse(value.dump())) == items,
                  "the same value, the same items");
}
