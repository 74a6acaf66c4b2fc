#pragma once

#include "base/codec/bytes.hpp"

#include <cstddef>
#include <span>

namespace tandro {

/// Fills `out` from the kernel's cryptographic generator (getrandom); throws std::system_error if it fails.
void fillSecureRandom(std::span<std::uint8_t> out);
/// `count` bytes from fillSecureRandom.
Bytes secureRandomBytes(std::size_t count);

} // namespace tandro
