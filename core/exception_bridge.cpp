/*
 * Ends a failed run by throwing, on every path: an ExceptionBridgeError for a caught platform
 * exception or a missing cause, the platform's own error otherwise.
 */
#include "core/exception_bridge.hpp"

namespace tandro {

ExceptionBridgeError::ExceptionBridgeError(std::string name, std::string reason)
    : Error(name + ": " + reason), name(std::move(name)), reason(std::move(reason)) {}

void ExceptionBridge::throwCaught(const std::optional<PlatformError>& caught) {
    if (!caught) {
        throw ExceptionBridgeError("NSException", "The call didn't finish.");
    }
    // Another domain means no exception was caught, so the error leaves with its type unchanged.
    if (caught->domain != TDExceptionCatcher::kDomain) {
        throw *caught;
    }
    auto it = caught->userInfo.find(TDExceptionCatcher::kNameKey);
    throw ExceptionBridgeError(it != caught->userInfo.end() ? it->second : "NSException",
                               caught->localizedDescription());
}

} // namespace tandro
