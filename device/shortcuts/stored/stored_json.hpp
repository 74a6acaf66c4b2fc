#pragma once

// Reading helpers for the stored shortcut forms. Only .cpp files include this (it brings in Boost.JSON).

#include "base/json/writer.hpp"
#include "device/shortcuts/key_chord.hpp"
#include "device/shortcuts/shortcut_binding.hpp"

#include <boost/json/value.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tandro::device::stored {

namespace bj = boost::json;

/// An integral number in the signed 64-bit range; none for anything else (fractions, strings, booleans).
std::optional<std::int64_t> asInt(const bj::value& value);
/// Parses one JSON text; none when it is not valid JSON.
std::optional<bj::value> parse(std::string_view text);
/// The member of an object, or nullptr (also when `value` is no object).
const bj::value* member(const bj::value& value, std::string_view key);

std::optional<KeyChord> readChord(const bj::value& value);

// The binding forms. Readers throw ShortcutFormatError.
void writeChord(json::Writer& out, const KeyChord& chord);
void writeHoldKey(json::Writer& out, const HoldKey& key);
void writeBinding(json::Writer& out, const ShortcutBinding& binding);
void writeDoubleTap(json::Writer& out, const DoubleTap& doubleTap);
HoldKey readHoldKey(const bj::value& value);
ShortcutBinding readBinding(const bj::value& value);
DoubleTap readDoubleTap(const bj::value& value);

} // namespace tandro::device::stored
