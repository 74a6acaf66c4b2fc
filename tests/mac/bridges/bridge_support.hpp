#pragma once

#include "mac/mac_data_error.hpp"

#include <functional>
#include <string>

namespace tandro::mac::test {

/// The sentence a bridge call refused with, or "no error".
inline std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const MacDataError& error) {
        return error.message;
    }
    return "no error";
}

} // namespace tandro::mac::test
