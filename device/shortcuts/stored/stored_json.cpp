/*
 * Turns JSON text into a tree, looks members up in it and narrows numbers to signed 64-bit; input
 * of the wrong shape gives none or nullptr, which is tested before the next step.
 */
#include "device/shortcuts/stored/stored_json.hpp"

#include <boost/json/parse.hpp>

#include <cmath>

namespace tandro::device::stored {

std::optional<std::int64_t> asInt(const bj::value& value) {
    if (value.is_int64()) {
        return value.get_int64();
    }
    // Boost.JSON's parser picks this kind only above INT64_MAX, so 9223372036854775808 read from
    // text gives none.
    if (value.is_uint64()) {
        const auto n = value.get_uint64();
        if (n <= static_cast<std::uint64_t>(INT64_MAX)) {
            return static_cast<std::int64_t>(n);
        }
        return std::nullopt;
    }
    if (value.is_double()) {
        // 3.0 and 1e3 arrive as doubles and give 3 and 1000; 2.5 gives none. The range is tested
        // first because casting a double outside it is undefined.
        const double d = value.get_double();
        // 2^63 is the first double past the range.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0) {
            return static_cast<std::int64_t>(d);
        }
    }
    return std::nullopt;
}

std::optional<bj::value> parse(std::string_view text) {
    boost::system::error_code ec;
    bj::value value = bj::parse(text, ec);
    if (ec) {
        return std::nullopt;
    }
    return value;
}

const bj::value* member(const bj::value& value, std::string_view key) {
    const auto* object = value.if_object();
    if (object == nullptr) {
        return nullptr;
    }
    // Points into `value`, so it must not be used after that is gone.
    return object->if_contains(key);
}

std::optional<KeyChord> readChord(const bj::value& value) {
    const auto* code = member(value, "keyCode");
    const auto* modifiers = member(value, "modifiers");
    if (code == nullptr || modifiers == nullptr) {
        return std::nullopt;
    }
    const auto keyCode = asInt(*code);
    const auto raw = asInt(*modifiers);
    if (!keyCode || !raw) {
        return std::nullopt;
    }
    return KeyChord{*keyCode, ChordModifiers{*raw}};
}

} // namespace tandro::device::stored
