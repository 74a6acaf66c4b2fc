#pragma once

#include "core/error.hpp"
#include "core/td_exception_catcher.hpp"
#include "platform/exception/platform_exception.hpp"

#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace tandro {

/// A platform exception turned into an ordinary error.
class ExceptionBridgeError : public Error {
public:
    ExceptionBridgeError(std::string name, std::string reason);
    std::string name;
    std::string reason;
};

/// Runs work that may raise a platform exception and fails with ExceptionBridgeError instead. Errors the work
/// throws itself come out unchanged, so callers can tell them apart by type.
struct ExceptionBridge {
    template <class Body> static std::invoke_result_t<Body&> catching(Body&& body) {
        using T = std::invoke_result_t<Body&>;
        using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
        std::optional<Value> value;
        std::exception_ptr thrown;
        std::optional<PlatformError> caught;
        bool ran = TDExceptionCatcher::performBlock(
            [&] {
                try {
                    if constexpr (std::is_void_v<T>) {
                        body();
                        value.emplace();
                    } else {
                        value.emplace(body());
                    }
                } catch (const platform::PlatformException&) {
                    throw;
                } catch (...) {
                    thrown = std::current_exception();
                }
            },
            &caught);
        if (!ran) {
            throwCaught(caught);
        }
        if (thrown) {
            std::rethrow_exception(thrown);
        }
        if (!value) {
            throw ExceptionBridgeError("NSException", "The call didn't finish.");
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*value);
        }
    }

private:
    [[noreturn]] static void throwCaught(const std::optional<PlatformError>& caught);
};

} // namespace tandro
