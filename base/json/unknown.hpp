#pragma once

#include "base/json/value.hpp"

namespace tandro::json {

/// The fallback case of every union: the whole JSON value of a kind the client does not know, written back
/// unchanged (apart from key order and the spelling of numbers).
struct Unknown {
    Value value;

    bool operator==(const Unknown&) const = default;
};

} // namespace tandro::json
