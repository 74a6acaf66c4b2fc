#pragma once

// What the till model's two sources share: a service call's outcome and the texts read off a failure.

#include "api/client/api_error.hpp"

#include <boost/url/parse.hpp>

#include <optional>
#include <string>

namespace tandro::till_calls {

inline constexpr const char* kOffline = "No internet: take cash or send a link.";
inline constexpr const char* kNotNow =
    "Taking payments isn\u2019t available right now. Try again in a moment.";
inline constexpr const char* kUpdating =
    "The card reader is updating. Card payments wait until it\u2019s done.";
inline constexpr const char* kNotConfirmed =
    "We couldn\u2019t confirm this payment yet. Try again: it won\u2019t be recorded twice.";
inline constexpr const char* kNotOnThisRegister =
    "You can\u2019t take payments on this register. Ask a manager.";

/// A call's answer, or the service's failure; neither for any other failure.
template <class T> struct Outcome {
    std::optional<T> value;
    std::optional<APIError> error;
};

/// The text when it reads as an absolute URL.
inline std::optional<std::string> urlOf(const std::string& text) {
    if (text.empty() || !boost::urls::parse_absolute_uri(text)) {
        return std::nullopt;
    }
    return text;
}

} // namespace tandro::till_calls
