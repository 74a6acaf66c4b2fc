#pragma once

#include "base/codec/bytes.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tandro {

/// Standard alphabet with "=" padding.
std::string base64Encode(std::span<const std::uint8_t> data);
std::string base64Encode(std::string_view data);
/// Strict: standard alphabet, length a multiple of four, padding only at the end, no white space.
std::optional<Bytes> base64Decode(std::string_view text);

/// URL-safe alphabet ("-" and "_"), without padding.
std::string base64UrlEncode(std::span<const std::uint8_t> data);
std::string base64UrlEncode(std::string_view data);
/// URL-safe alphabet; padding is optional but must be right when present.
std::optional<Bytes> base64UrlDecode(std::string_view text);

} // namespace tandro
