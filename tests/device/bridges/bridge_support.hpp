#pragma once

#include "device/device_data_error.hpp"

#include <functional>
#include <string>

namespace tandro::device::test {

/// The sentence a bridge call refused with, or "no error".
inline std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DeviceDataError& error) {
        return error.message;
    }
    return "no error";
}

} // namespace tandro::device::test
