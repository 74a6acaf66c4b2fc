/*
 * Draws a new UUID on every call, so a repeated request has to reuse its first key.
 */
#include "api/client/idempotency_key.hpp"

#include "base/random/uuid.hpp"

namespace tandro {

std::string IdempotencyKey::make() {
    return makeUuid();
}

} // namespace tandro
