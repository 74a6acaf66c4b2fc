#include "api/client/api_error.hpp"

namespace tandro {

namespace {

std::string describe(const APIError::Case& value) {
    struct Describe {
        std::string operator()(const APIError::server& e) const {
            return "server error " + std::to_string(e.status) + " " + e.code.rawValue + ": " + e.message;
        }
        std::string operator()(const APIError::unreadable& e) const { return "unreadable answer: " + e.text; }
        std::string operator()(const APIError::missingPathParameter& e) const {
            return "missing path parameter " + e.name;
        }
        std::string operator()(const APIError::transport& e) const { return "transport failure " + e.text; }
        std::string operator()(const APIError::signedOut&) const { return "signed out"; }
        std::string operator()(const APIError::notAvailable&) const { return "not available"; }
        std::string operator()(const APIError::offline&) const { return "offline"; }
        std::string operator()(const APIError::timedOut&) const { return "timed out"; }
    };
    return std::visit(Describe{}, value);
}

} // namespace

APIError::APIError(Case value) : Error(describe(value)), value_(std::move(value)) {}

std::optional<APIError::Code> APIError::code() const {
    if (const auto* s = std::get_if<server>(&value_)) {
        return s->code;
    }
    return std::nullopt;
}

std::optional<std::int64_t> APIError::retryAfterSeconds() const {
    if (const auto* s = std::get_if<server>(&value_)) {
        return s->retryAfterSeconds;
    }
    return std::nullopt;
}

bool APIError::isTransient() const {
    if (is<offline>() || is<timedOut>()) {
        return true;
    }
    if (const auto* s = std::get_if<server>(&value_)) {
        return s->status >= 500 || s->status == 429 || s->code == Code::rateLimited;
    }
    return false;
}

} // namespace tandro
