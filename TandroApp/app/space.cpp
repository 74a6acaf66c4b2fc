/*
 * Turns a space into the text it is remembered by and back. Both directions share one prefix, so
 * business `b7` becomes "business:b7" and reads back as `b7`.
 */
#include "TandroApp/app/space.hpp"

namespace tandro {

namespace {
constexpr std::string_view businessPrefix = "business:";
}

std::string Space::stored() const {
    return businessId ? std::string(businessPrefix) + *businessId : std::string("me");
}

std::optional<Space> Space::from(std::string_view stored) {
    if (stored == "me")
        return me();
    if (stored.starts_with(businessPrefix))
        return business(std::string(stored.substr(businessPrefix.size())));
    return std::nullopt;
}

} // namespace tandro
