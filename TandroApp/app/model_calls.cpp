/*
 * Sorts the exception a call ended with into the notice a screen shows, or reads a single fact out
 * of it. Failures travel as `exception_ptr`, so each reader checks for null, rethrows and lets the
 * catch clauses pick the kind. `record` ties it together: the model's `refused` first, then
 * `problemOf`, then `onFailure`, and last the write to `problem`.
 */
#include "TandroApp/app/model_calls.hpp"

#include "api/client/api_error.hpp"

namespace tandro::app {

Problem offlineProblem() {
    return Problem{"You\u2019re offline.", "Connect to the internet, then try again.",
                   Problem::Tone::attention, std::nullopt, true};
}

Problem problemOf(const APIError& error) {
    if (error.is<APIError::offline>())
        return offlineProblem();
    // `server` is tested before `as` reads it. With no wait given by the service, the notice
    // carries 60 seconds.
    if (error.is<APIError::server>() && error.as<APIError::server>().code.rawValue == "rate_limited")
        return Problem{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad,
                       error.as<APIError::server>().retryAfterSeconds.value_or(60)};
    return Problem::didntGoThrough();
}

std::optional<Problem> problemOf(std::exception_ptr failure, Call call) {
    // Rethrowing a null pointer is undefined, so null is answered here, as a call that didn't go
    // through.
    if (!failure)
        return Problem::didntGoThrough();
    try {
        std::rethrow_exception(failure);
    } catch (const rt::Cancelled&) {
        return std::nullopt;
    } catch (const APIError& error) {
        if (error.is<APIError::signedOut>())
            return std::nullopt;
        if (const auto* server = std::get_if<APIError::server>(&error.value());
            server && call == Call::write) {
            const std::string& code = server->code.rawValue;
            // A write refused with "conflict" and a message shows that message as its title; with
            // an empty message, or on a read, it falls through to the general words.
            if ((code == "conflict" || code == "invalid" || code == "bad_request") &&
                !server->message.empty())
                return Problem{server->message, "",
                               code == "conflict" ? Problem::Tone::attention : Problem::Tone::bad};
            if (code == "forbidden")
                return Problem{"Your role can\u2019t do that here.", "Ask the owner.",
                               Problem::Tone::attention};
        }
        // A write refused as "rate_limited" matches neither test above and gets its wait notice
        // here.
        return problemOf(error);
    } catch (...) {
        return Problem::didntGoThrough();
    }
}

const APIError* serviceError(const std::exception_ptr& failure) {
    if (!failure)
        return nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        // The exception object lives in `failure`, so the address stays good while it does.
        return &error;
    } catch (...) {
        return nullptr;
    }
}

APIError errorOf(const std::exception_ptr& failure) {
    try {
        // Null throws nothing and ends at the last return, as does an exception of a foreign type:
        // both become "unknown error".
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error;
    } catch (const std::exception& error) {
        return APIError(APIError::transport{error.what()});
    } catch (...) {
    }
    return APIError(APIError::transport{"unknown error"});
}

std::string serverCode(const APIError& error) {
    if (const auto* server = std::get_if<APIError::server>(&error.value()))
        return server->code.rawValue;
    return {};
}

std::string serverCode(const std::exception_ptr& failure) {
    const APIError* error = serviceError(failure);
    return error ? serverCode(*error) : std::string{};
}

bool isCancelled(const std::exception_ptr& failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const rt::Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool ModelCalls::refused(const APIError&, Call) {
    return false;
}

void ModelCalls::record(Call call, std::exception_ptr failure, const Shown& shown) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError& error) {
        // An ended session is never offered to `refused`; `problemOf` then makes nothing of it.
        if (!error.is<APIError::signedOut>() && refused(error, call))
            return;
    } catch (...) {
    }
    // When no notice is made, or `onFailure` returns false, `problem` keeps what it held.
    if (auto made = problemOf(failure, call))
        if (!shown.onFailure || shown.onFailure(*made))
            problem = std::move(*made);
}

} // namespace tandro::app
