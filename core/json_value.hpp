#pragma once

#include "base/json/value.hpp"

namespace tandro {

/// The one free-form JSON value: the fallback case of every union, free-form maps (a proposal's preview,
/// passkey options), the input of device tool calls. It is the codec kit's own value type, so a union's
/// `Unknown` holds a JSONValue without any conversion.
///
/// Cases in order: string, number (a double; no integer case), bool, object (unordered, unique keys), array,
/// null; `kind()` names the case and `ifString()`... give the payload. Reading any JSON value gives its case
/// (true/false are never numbers, a string of digits stays a string); writing gives the same JSON back.
/// Equality: same case and equal payloads; strings as canonically equivalent text, numbers by IEEE
/// comparison (0 equals -0, a NaN equals nothing), objects without regard to member order.
///
/// Accessors: `string()` (non-empty text, untrimmed), `int_()` (finite number truncated toward zero, when it
/// fits 64 bits), `bool_()` (the flag). On a JSONObject (the map of tool arguments): `string(key)` (trimmed),
/// `int_(key, default, max)` (clamped to 1...max), `bool_(key)`.
using JSONValue = json::Value;
using JSONObject = json::Object;
using JSONArray = json::Array;

} // namespace tandro
