#pragma once

#include "base/json/json.hpp"

#include <string>

namespace tandro {

/// The signed-in session as the token store keeps it.
struct StoredSession {
    std::string token;
    std::string sessionId;
    /// The expiry instant exactly as the service sent it; not interpreted here.
    std::string expiresAt;
    std::string userId;
    std::string name;
    std::string email;
    bool staff = false;

    bool operator==(const StoredSession&) const = default;

    /// From any of the sign-in answers: {token, expiresAt, sessionId, user {id, name, email, staff, ...}}.
    template <class SignInAnswer> static StoredSession from(const SignInAnswer& answer) {
        return StoredSession{answer.token,     answer.sessionId,  answer.expiresAt, answer.user.id,
                             answer.user.name, answer.user.email, answer.user.staff};
    }
};

BOOST_DESCRIBE_STRUCT(StoredSession, (), (token, sessionId, expiresAt, userId, name, email, staff))

} // namespace tandro
