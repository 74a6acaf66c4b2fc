/*
 * Sorts a service error into one of three problems, testing for offline first, then for a
 * "rate_limited" server answer, and treating everything else alike.
 */
#include "TandroApp/session/api_problem.hpp"

#include "api/client/api_error.hpp"

namespace tandro {

Problem problemOf(const APIError& error) {
    if (error.is<APIError::offline>())
        return Problem{"You\u2019re offline.", "Connect to the internet, then try again.",
                       Problem::Tone::attention, std::nullopt, true};
    // The kind is tested before `as` reads it; without a retry time from the service, the wait is
    // 60 seconds.
    if (error.is<APIError::server>() && error.as<APIError::server>().code.rawValue == "rate_limited")
        return Problem{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad,
                       error.as<APIError::server>().retryAfterSeconds.value_or(60)};
    return Problem::didntGoThrough();
}

} // namespace tandro
