/*
 * Writes notes and failures to one shared logger. The text overloads meet in `note`, while the
 * exception overloads first work out a domain and a code. A caught exception pointer is rethrown
 * to learn its type and, if it is a `std::exception`, takes the same path as one passed directly.
 * Messages, domains and codes are logged as public, details and exception texts as private.
 */
#include "TandroVoice/basics/live_log.hpp"

#include "core/exception_bridge.hpp"
#include "core/kit_brand.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace tandro::voice {
namespace {

std::string typeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so `std::free` must release it; when it
    // reports failure the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void note(log::Level level, std::string_view message, const std::optional<std::string>& detail) {
    if (detail) {
        liveLog().log(level, "%{public}s %{private}s", message, *detail);
    } else {
        liveLog().log(level, "%{public}s", message);
    }
}

} // namespace

const log::Logger& liveLog() {
    static const log::Logger logger(KitBrand::current().id, "voice");
    return logger;
}

void liveNote(std::string_view message, const std::optional<std::string>& detail) {
    note(log::Level::notice, message, detail);
}

void liveError(std::string_view message, const std::optional<std::string>& detail) {
    note(log::Level::error, message, detail);
}

void liveError(std::string_view message, const std::exception& error) {
    // Every error gets a domain and a code: system errors their own, bridged platform exceptions their
    // name, anything else its type.
    std::string domain;
    // Stays 0 for errors that bring no code of their own.
    std::int64_t code = 0;
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        domain = system->code().category().name();
        code = system->code().value();
    } else if (const auto* bridged = dynamic_cast<const ExceptionBridgeError*>(&error)) {
        domain = bridged->name;
    } else {
        // `typeid` on a reference gives the dynamic type, so a `std::runtime_error` is logged
        // under its own name.
        domain = typeName(typeid(error));
    }
    liveLog().error("%{public}s [%{public}s %{public}ld] %{private}s", message, domain, code,
                    std::string(error.what()));
}

void liveError(std::string_view message, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // `e` refers to the thrown object itself, so the casts in that overload still see its full
        // type.
        liveError(message, e);
    } catch (...) {
        liveLog().error("%{public}s [%{public}s %{public}ld] %{private}s", message, "unknown",
                        std::int64_t{0}, "an exception that is not an error");
    }
}

} // namespace tandro::voice
