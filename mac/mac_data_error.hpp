#pragma once

#include "base/error.hpp"

#include <string>

namespace tandro::mac {

/// The device layer's one error: a complete sentence. Its description is exactly the message, and whoever
/// catches it passes the message on unchanged.
class MacDataError : public Error {
public:
    explicit MacDataError(std::string text) : Error(text), message(std::move(text)) {}

    std::string message;
};

} // namespace tandro::mac
