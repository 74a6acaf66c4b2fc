#pragma once

#include <stdexcept>
#include <string>

namespace tandro {

/// Base of every error the system throws as a value (decoding failures, client errors, ...), so that one
/// `catch (const tandro::Error&)` sees them all. Cancellation is not an Error.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tandro
