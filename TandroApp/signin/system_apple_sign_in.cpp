/*
 * Holds the rules for reading an Apple credential, the nonce digest, and a credential source that
 * fails each request. The address comes from the credential's e-mail or, failing that, from the
 * payload of the identity token, and the relay check builds on that address. No signature is
 * checked, so the address is a claim and not proof of who signed in.
 */
#include "TandroApp/signin/system_apple_sign_in.hpp"

#include "base/codec/base64.hpp"
#include "base/text/unicode.hpp"
#include "platform/crypto/sha256.hpp"

#include <cstdio>

namespace tandro {

namespace {

std::string lower(const std::string& text) {
    return text::lowercased(text);
}

/// The unverified "email" claim of a compact JWT.
std::optional<std::string> tokenEmail(const std::string& token) {
    // Splits at the dots and drops empty pieces, so "a.b." counts as two pieces and gives no
    // address.
    std::vector<std::string> pieces;
    std::string piece;
    for (const char ch : token) {
        if (ch == '.') {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += ch;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    if (pieces.size() != 3)
        return std::nullopt;
    // The payload is base64url without padding, but the decoder gets the standard alphabet: "-"
    // and "_" are swapped back and "=" fills the last group of four, one for a length of 43.
    std::string payload = pieces[1];
    for (auto& ch : payload) {
        if (ch == '-')
            ch = '+';
        else if (ch == '_')
            ch = '/';
    }
    while (payload.size() % 4 != 0)
        payload += '=';
    const auto bytes = base64Decode(payload);
    if (!bytes)
        return std::nullopt;
    try {
        const auto value = json::Value::parse(std::string(bytes->begin(), bytes->end()));
        const auto* object = value.ifObject();
        if (!object)
            return std::nullopt;
        const auto at = object->find("email");
        if (at == object->end())
            return std::nullopt;
        if (auto text = at->second.string())
            return lower(*text);
    } catch (const Error&) {
    }
    // Reached when the payload is not valid JSON or the claim is not a string.
    return std::nullopt;
}

} // namespace

std::optional<std::string> AppleCredential::address() const {
    if (email && !email->empty())
        return lower(*email);
    return tokenEmail(identityToken);
}

// The address is already lower-cased, so a plain comparison of its end is enough. The "@" in the
// suffix keeps out a longer domain that merely ends in the same letters, and the size check keeps
// the subtraction from wrapping below zero.
bool AppleCredential::isHiddenEmail() const {
    const auto a = address();
    const std::string suffix = "@" + std::string(relayDomain);
    return a && a->size() >= suffix.size() &&
           a->compare(a->size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool AppleCredential::isFirstAuthorization() const {
    return email.has_value() || givenName.has_value() || familyName.has_value();
}

std::string SystemAppleSignIn::sha256Hex(std::string_view text) {
    const auto digest = platform::sha256(text);
    std::string out;
    out.reserve(64);
    // Two digits and the terminating zero; "%02x" keeps the leading zero, so 10 gives "0a".
    char two[3];
    for (const auto byte : digest) {
        std::snprintf(two, sizeof two, "%02x", byte);
        out += two;
    }
    return out;
}

rt::Task<AppleCredential> SystemAppleSignIn::credential(std::string) {
    throw AppleSignInError::failed("Sign in with Apple is not available on this system");
    // Never reached, but it makes this function a coroutine, so the error goes through the task
    // and not out of the call itself.
    co_return AppleCredential{};
}

} // namespace tandro
