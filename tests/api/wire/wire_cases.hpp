#pragma once

#include "api/contract/type_name.hpp"
#include "base/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tandro::wire_test {

/// What becomes of JSON read as T: the bytes T writes for it again, or "error: " and the failure
/// ("error: user.needsTerms: missing").
template <class T> std::string outcome(std::string_view input) {
    try {
        return json::encode(json::decode<T>(input));
    } catch (const json::DecodeError& e) {
        return std::string("error: ") + e.what();
    }
}

/// One row of a fixture table: JSON read as one wire type, and what must become of it.
struct WireCase {
    std::string type;
    std::string input;
    std::string expected;
    std::string (*outcome)(std::string_view);
};

/// Reads `input` as T; `expected` is the re-encoded bytes, or "error: <key path>: <reason>".
template <class T> WireCase reads(std::string_view input, std::string_view expected) {
    return WireCase{contract::printedTypeName<T>(), std::string(input), std::string(expected), &outcome<T>};
}

/// A row whose input comes back byte for byte.
template <class T> WireCase same(std::string_view input) {
    return reads<T>(input, input);
}

inline void check(const std::vector<WireCase>& table) {
    for (const WireCase& row : table) {
        EXPECT_EQ(row.outcome(row.input), row.expected) << row.type << " from " << row.input;
    }
}

/// An object holding one array: {"<key>":[<items>]<rest>}.
inline std::string listOf(std::string_view key, std::string_view items, std::string_view rest = "") {
    return "{\"" + std::string(key) + "\":[" + std::string(items) + "]" + std::string(rest) + "}";
}

/// Reads JSON that must decode.
template <class T> T read(std::string_view input) {
    return json::decode<T>(input);
}

} // namespace tandro::wire_test
