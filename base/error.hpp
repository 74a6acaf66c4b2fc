#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tandro {

/// Base of every error the system throws as a value (decoding failures, client errors, ...), so that one
/// `catch (const tandro::Error&)` sees them all. Cancellation is not an Error. `what()` is the error's text;
/// `errorDescription()` is the text to show a person, when the error offers one (by default the same text).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual std::optional<std::string> errorDescription() const { return std::string(what()); }
};

} // namespace tandro
