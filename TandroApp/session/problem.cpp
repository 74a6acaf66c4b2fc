/*
 * Turns a failed service call into the note a screen shows; whatever is neither offline nor a rate
 * limit gets the general text.
 */
#include "TandroApp/session/problem.hpp"

#include "api/client/api_error.hpp"

namespace tandro {

Problem Problem::didntGoThrough() {
    return Problem{"That didn\u2019t go through.", "Check your connection and try again.", Tone::bad};
}

Problem Problem::from(const APIError& error) {
    if (error.is<APIError::offline>())
        return Problem{"You\u2019re offline.", "Connect to the internet, then try again.", Tone::attention,
                       std::nullopt, true};
    // Without a retry time from the service the wait is 60 seconds, matching the minute in the
    // text.
    if (error.is<APIError::server>() && error.as<APIError::server>().code.rawValue == "rate_limited")
        return Problem{"Too many tries.", "Wait a minute, then try again.", Tone::bad,
                       error.as<APIError::server>().retryAfterSeconds.value_or(60)};
    return didntGoThrough();
}

} // namespace tandro
