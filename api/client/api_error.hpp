#pragma once

#include "api/client/error_envelope.hpp"

#include "core/error.hpp"
#include <cstdint>
#include <optional>

#include <stdexcept>
#include <string>
#include <variant>

namespace tandro {

/// Every failure of a call to the service, except cancellation and the JSON encoder's own errors.
class APIError : public Error {
public:
    using Code = ErrorEnvelope::ErrorValue::Code;

    /// The service answered with a status outside 200 to 299 (other than 501).
    struct server {
        std::int64_t status = 0;
        Code code;
        std::string message;
        std::optional<std::int64_t> retryAfterSeconds;
        std::optional<std::string> field;
        bool operator==(const server&) const = default;
    };
    /// A successful answer did not decode, or the request could not be formed.
    struct unreadable {
        std::string text;
        bool operator==(const unreadable&) const = default;
    };
    struct missingPathParameter {
        std::string name;
        bool operator==(const missingPathParameter&) const = default;
    };
    /// Failed below HTTP: the error code's decimal text, or "not an HTTP answer".
    struct transport {
        std::string text;
        bool operator==(const transport&) const = default;
    };
    /// The service refused the stored session; the client has signed out locally.
    struct signedOut {
        bool operator==(const signedOut&) const = default;
    };
    /// The service answered 501.
    struct notAvailable {
        bool operator==(const notAvailable&) const = default;
    };
    struct offline {
        bool operator==(const offline&) const = default;
    };
    struct timedOut {
        bool operator==(const timedOut&) const = default;
    };

    using Case = std::variant<server, unreadable, missingPathParameter, transport, signedOut, notAvailable,
                              offline, timedOut>;

    APIError(Case value);

    [[nodiscard]] const Case& value() const { return value_; }
    template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value_); }
    template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value_); }

    /// The code of a `server` error.
    [[nodiscard]] std::optional<Code> code() const;
    /// The retry-after of a `server` error.
    [[nodiscard]] std::optional<std::int64_t> retryAfterSeconds() const;
    /// Whether offering another try makes sense: offline, timed out, 5xx, 429 or "rate_limited".
    [[nodiscard]] bool isTransient() const;

    bool operator==(const APIError& other) const { return value_ == other.value_; }

private:
    Case value_;
};

} // namespace tandro
