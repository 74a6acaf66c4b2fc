#pragma once

#include <string>

namespace tandro {

/// Keys that let the service recognise a repeated request.
struct IdempotencyKey {
    /// A new random (version 4) UUID, lower-case, 36 characters.
    static std::string make();
};

} // namespace tandro
