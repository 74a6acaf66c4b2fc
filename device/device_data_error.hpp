#pragma once

#include "base/error.hpp"

#include <string>

namespace tandro::device {

/// The device layer's one error: a complete sentence. Its description is exactly the message, and whoever
/// catches it passes the message on unchanged.
class DeviceDataError : public Error {
public:
    explicit DeviceDataError(std::string text) : Error(text), message(std::move(text)) {}

    std::string message;
};

} // namespace tandro::device
