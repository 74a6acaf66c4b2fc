#pragma once

#include "TandroApp/signin/sign_in_sources.hpp"

#include <string>
#include <string_view>

namespace tandro {

/// Sign in with Apple. This system has no Apple sign-in service, so the build switch that offers it stays off
/// and no button shows; the protocol's pure parts (the nonce digest, the credential's address rules) are here
/// for the sign-in model. A request fails at once.
class SystemAppleSignIn final : public AppleCredentialSource {
public:
    SystemAppleSignIn() = default;

    rt::Task<AppleCredential> credential(std::string hashedNonce) override;

    /// SHA-256 of the UTF-8 bytes, as 64 lower-case hexadecimal digits.
    static std::string sha256Hex(std::string_view text);
};

} // namespace tandro
