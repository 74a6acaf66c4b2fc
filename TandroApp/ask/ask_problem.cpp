#include "TandroApp/ask/ask_problem.hpp"

#include "api/client/api_error.hpp"

namespace tandro {

Problem problemFor(const APIError& error) {
    if (error.is<APIError::offline>())
        return Problem{"You\u2019re offline.", "Connect to the internet, then try again.",
                       Problem::Tone::attention, std::nullopt, true};
    if (error.is<APIError::server>() && error.as<APIError::server>().code.rawValue == "rate_limited")
        return Problem{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad,
                       error.as<APIError::server>().retryAfterSeconds.value_or(60)};
    return Problem{"That didn\u2019t go through.", "Check your connection and try again.",
                   Problem::Tone::bad};
}

Problem problemFor(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& e) {
        return problemFor(e);
    } catch (const std::exception& e) {
        return problemFor(APIError(APIError::transport{e.what()}));
    } catch (...) {
        return problemFor(APIError(APIError::transport{"unknown error"}));
    }
}

} // namespace tandro
