/*
 * Decodes a reply body into an ErrorEnvelope, turning a DecodeError into an empty result; other
 * exceptions pass through.
 */
#include "api/client/error_envelope.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::ErrorEnvelope)

namespace tandro {

std::optional<ErrorEnvelope> ErrorEnvelope::decode(std::string_view body) {
    try {
        return json::decode<ErrorEnvelope>(body);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace tandro
