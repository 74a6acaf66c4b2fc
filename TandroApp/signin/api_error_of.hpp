#pragma once

#include "api/client/api_error.hpp"

#include <exception>

namespace tandro::signin {

/// A failed call's error as the sign-in models handle it: an APIError as it is, anything else as a transport
/// error carrying its description.
inline APIError apiErrorOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const APIError& e) {
        return e;
    } catch (const std::exception& e) {
        return APIError(APIError::transport{e.what()});
    } catch (...) {
        return APIError(APIError::transport{"unknown error"});
    }
}

} // namespace tandro::signin
