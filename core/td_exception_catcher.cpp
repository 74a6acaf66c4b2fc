/*
 * Runs a block and turns a platform exception into a false result plus an optional error object,
 * whose message comes from its own table of texts.
 */
#include "core/td_exception_catcher.hpp"

#include "platform/exception/platform_exception.hpp"

namespace tandro {
namespace {

std::string describe(const std::map<std::string, std::string>& userInfo) {
    auto it = userInfo.find(PlatformError::kLocalizedDescriptionKey);
    return it == userInfo.end() ? std::string() : it->second;
}

} // namespace

// The base class is initialised before the members, so describe reads the userInfo parameter while
// it is still intact; the move into the member comes afterwards.
PlatformError::PlatformError(std::string domain, std::int64_t code,
                             std::map<std::string, std::string> userInfo)
    : Error(describe(userInfo)), domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {}

bool TDExceptionCatcher::performBlock(const std::function<void()>& block,
                                      std::optional<PlatformError>* error) {
    try {
        block();
        return true;
    } catch (const platform::PlatformException& exception) {
        if (error != nullptr) {
            const auto& name = exception.name();
            const auto& reason = exception.reason();
            // The reason is preferred, then the name, then the fixed sentence.
            std::string description = reason ? *reason : name ? *name : "A platform exception was raised.";
            // Replaces a value the caller left in the optional. After a successful block the
            // optional is not touched.
            error->emplace(kDomain, 1,
                           std::map<std::string, std::string>{
                               {kNameKey, name.value_or("NSException")},
                               {PlatformError::kLocalizedDescriptionKey, std::move(description)},
                           });
        }
        return false;
    }
}

} // namespace tandro
