#pragma once

#include "base/json/json.hpp"
#include "fuzz/support/target.hpp"

#include <cstddef>
#include <string_view>

namespace tandro::fuzz {

/// The codec's fixed point for one wire type: whatever decodes encodes to a form that decodes and encodes
/// to itself, compact and canonical alike.
template <class T> void wireFixedPoint(std::string_view json) {
    T value;
    try {
        value = json::decode<T>(json);
    } catch (const json::DecodeError&) {
        return;
    }
    for (const json::EncodeOptions options :
         {json::EncodeOptions{}, json::EncodeOptions{.sortedKeys = true}}) {
        const std::string once = json::encode(value, options);
        T again;
        try {
            again = json::decode<T>(once);
        } catch (const json::DecodeError&) {
            require(false, "what the codec writes reads back");
        }
        require(json::encode(again, options) == once, "encode(decode(encode(x))) == encode(x)");
    }
}

/// The first byte chooses one of the wire types; the rest is the JSON text. A wire area's target is one
/// line: `TANDRO_FUZZ_TARGET(wire_area) { fuzz::wireTypes<A, B, C>(input); }`.
template <class... Types> void wireTypes(std::string_view input) {
    if (input.empty()) {
        return;
    }
    const std::size_t chosen = static_cast<unsigned char>(input.front()) % sizeof...(Types);
    input.remove_prefix(1);
    std::size_t index = 0;
    ((index++ == chosen ? wireFixedPoint<Types>(input) : void()), ...);
}

} // namespace tandro::fuzz
