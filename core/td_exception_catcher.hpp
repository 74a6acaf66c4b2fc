#pragma once

#include "core/error.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tandro {

/// A plain error object: a domain, a code and a table of texts, one of which is its description.
class PlatformError : public Error {
public:
    PlatformError(std::string domain, std::int64_t code, std::map<std::string, std::string> userInfo);

    static constexpr const char* kLocalizedDescriptionKey = "LocalizedDescription";

    std::string domain;
    std::int64_t code;
    std::map<std::string, std::string> userInfo;

    std::string localizedDescription() const { return what(); }
};

/// Runs a block inside a frame that catches the platform's exceptions (platform::PlatformException and its
/// subclasses). Any other exception passes on.
class TDExceptionCatcher {
public:
    /// Shared with the bridge: the domain and the name key of the error made for a caught exception.
    static constexpr const char* kDomain = "TandroBridge.Exception";
    static constexpr const char* kNameKey = "TDExceptionName";

    /// True when the block ran to its end. False when it raised a platform exception; then `error`, when
    /// given, receives the error object for it. The block is not kept after the call.
    static bool performBlock(const std::function<void()>& block, std::optional<PlatformError>* error);
};

} // namespace tandro
