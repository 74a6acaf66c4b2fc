#pragma once

#include <optional>
#include <string>

namespace tandro {

/// Credentials of the paired shop register, sent when no session is stored.
struct RegisterCredentials {
    std::string deviceToken;
    std::optional<std::string> operatorToken;

    bool operator==(const RegisterCredentials&) const = default;
};

} // namespace tandro
