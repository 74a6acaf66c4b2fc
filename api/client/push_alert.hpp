#pragma once

#include "base/json/json.hpp"

#include <optional>
#include <string>

namespace tandro {

/// Remote-notification payload: a notice pointing at something in a business. Absent keys are left out.
struct PushAlert {
    std::string kind;
    std::optional<std::string> link;
    std::optional<std::string> orgId;
    std::optional<std::string> threadId;
    std::optional<std::string> bookingId;

    bool operator==(const PushAlert&) const = default;
};

BOOST_DESCRIBE_STRUCT(PushAlert, (), (kind, link, orgId, threadId, bookingId))

} // namespace tandro
