#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tandro {

/// The service's error body.
struct ErrorEnvelope {
    struct ErrorValue {
        // Interim open string until the codec kit's lands.
        struct Code {
            std::string rawValue;
            Code() = default;
            explicit Code(std::string raw) : rawValue(std::move(raw)) {}
            bool operator==(const Code&) const = default;
            static const Code rateLimited, unauthorized, failed, registerRemoved, operatorRequired;
        };
        struct Details {
            std::string reason;
            bool operator==(const Details&) const = default;
        };

        Code code;
        std::string message;
        std::optional<std::string> field;
        std::optional<std::int64_t> retryAfterSeconds;
        std::optional<std::string> webUrl;
        std::optional<std::string> lockedUntil;
        std::optional<Details> details;

        bool operator==(const ErrorValue&) const = default;
    };

    ErrorValue error;

    bool operator==(const ErrorEnvelope&) const = default;

    /// Nothing when the body is not an envelope.
    static std::optional<ErrorEnvelope> decode(std::string_view body);
};

inline const ErrorEnvelope::ErrorValue::Code ErrorEnvelope::ErrorValue::Code::rateLimited{"rate_limited"};
inline const ErrorEnvelope::ErrorValue::Code ErrorEnvelope::ErrorValue::Code::unauthorized{"unauthorized"};
inline const ErrorEnvelope::ErrorValue::Code ErrorEnvelope::ErrorValue::Code::failed{"failed"};
inline const ErrorEnvelope::ErrorValue::Code ErrorEnvelope::ErrorValue::Code::registerRemoved{
    "register_removed"};
inline const ErrorEnvelope::ErrorValue::Code ErrorEnvelope::ErrorValue::Code::operatorRequired{
    "operator_required"};

} // namespace tandro
