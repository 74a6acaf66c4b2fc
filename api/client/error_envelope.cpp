#include "api/client/error_envelope.hpp"

#include <boost/json.hpp>

namespace tandro {

// Interim decoder until the codec kit's lands.
std::optional<ErrorEnvelope> ErrorEnvelope::decode(std::string_view body) {
    boost::system::error_code ec;
    auto value = boost::json::parse(body, ec);
    if (ec || !value.is_object()) {
        return std::nullopt;
    }
    const auto* error = value.as_object().if_contains("error");
    if (error == nullptr || !error->is_object()) {
        return std::nullopt;
    }
    const auto& e = error->as_object();
    const auto* code = e.if_contains("code");
    const auto* message = e.if_contains("message");
    if (code == nullptr || !code->is_string() || message == nullptr || !message->is_string()) {
        return std::nullopt;
    }
    ErrorEnvelope out;
    out.error.code = ErrorValue::Code(std::string(code->as_string()));
    out.error.message = std::string(message->as_string());
    auto text = [&](const char* key, std::optional<std::string>& field) {
        const auto* v = e.if_contains(key);
        if (v == nullptr || v->is_null()) {
            return true;
        }
        if (!v->is_string()) {
            return false;
        }
        field = std::string(v->as_string());
        return true;
    };
    if (!text("field", out.error.field) || !text("webUrl", out.error.webUrl) ||
        !text("lockedUntil", out.error.lockedUntil)) {
        return std::nullopt;
    }
    if (const auto* v = e.if_contains("retryAfterSeconds"); v != nullptr && !v->is_null()) {
        if (v->is_int64()) {
            out.error.retryAfterSeconds = v->as_int64();
        } else {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace tandro
