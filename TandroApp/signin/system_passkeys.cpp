/*
 * Signs in with and registers passkeys by translating between the service's WebAuthn JSON and the
 * platform's security key calls. Both operations follow one path: take the shared busy flag, read
 * and check the options, refuse a foreign relying party, build the client data, send its hash to
 * the key, and encode the answer as base64url. The flag is shared by both, so one open request
 * blocks the other kind as well. Key errors come out as PasskeyError.
 */
#include "TandroApp/signin/system_passkeys.hpp"

#include "TandroApp/app/deep_link.hpp"
#include "base/codec/base64.hpp"
#include "base/text/unicode.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/fido/security_keys.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>

namespace tandro {

namespace {

// The pointer leads into the given object and is valid as long as that object lives unchanged. A
// missing member and one of another type both give null, so callers need a single check.
const std::string* stringMember(const JSONObject& object, std::string_view key) {
    const auto at = object.find(key);
    return at == object.end() ? nullptr : at->second.ifString();
}

const JSONObject* objectMember(const JSONObject& object, std::string_view key) {
    const auto at = object.find(key);
    return at == object.end() ? nullptr : at->second.ifObject();
}

std::string b64(const Bytes& bytes) {
    return base64UrlEncode(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
}

Bytes hash(const std::string& text) {
    const auto digest = platform::sha256(text);
    return Bytes(digest.begin(), digest.end());
}

/// The relying party must be one of ours; anything else is refused before a key is asked.
void requireOwn(const std::vector<std::string>& allowed, const std::string& rpId) {
    // The asked id is lower-cased but the list is not, so the list has to hold lower-case names.
    // The match is exact: a subdomain of a listed host is refused.
    if (std::find(allowed.begin(), allowed.end(), text::lowercased(rpId)) == allowed.end())
        throw PasskeyError::failed("not this service's relying party");
}

/// Marks the provider busy for one request; a second request while one is open fails at once.
struct OpenRequest {
    std::shared_ptr<bool> open;
    explicit OpenRequest(std::shared_ptr<bool> flag) : open(std::move(flag)) {
        // When this throws, the object was never completed and its destructor does not run. The
        // flag therefore stays set for the request that owns it.
        if (*open)
            throw PasskeyError::failed("a sign-in is already open");
        *open = true;
    }
    // Runs on every way out of the coroutine: a result, an error, or the destruction of a
    // suspended task.
    ~OpenRequest() { *open = false; }
    OpenRequest(const OpenRequest&) = delete;
    OpenRequest& operator=(const OpenRequest&) = delete;
};

// Cancelling keeps its kind, and every other key error becomes `failed`, with a fixed text when
// the key holds no matching credential.
PasskeyError fromKey(const platform::SecurityKeyError& e) {
    using Kind = platform::SecurityKeyError::Kind;
    if (e.kind() == Kind::cancelled)
        return PasskeyError::cancelled();
    return PasskeyError::failed(e.kind() == Kind::noCredentials ? "no credentials" : e.what());
}

} // namespace

SystemPasskeys::SystemPasskeys(std::shared_ptr<platform::SecurityKeys> keys,
                               std::vector<std::string> relyingParties)
    : keys_(std::move(keys)), relyingParties_(std::move(relyingParties)) {}

// The built-in hosts come first, then the configured server's host if it is new. The port is not
// part of it: a server at Local.Test on port 8443 adds "local.test". A server text that does not
// parse, or has no host, adds nothing.
std::vector<std::string> SystemPasskeys::ownRelyingParties(const std::string& server) {
    std::vector<std::string> out(DeepLink::ownHosts.begin(), DeepLink::ownHosts.end());
    if (auto parsed = boost::urls::parse_absolute_uri(server); parsed && parsed->has_authority()) {
        const std::string host = text::lowercased(std::string(parsed->host()));
        if (!host.empty() && std::find(out.begin(), out.end(), host) == out.end())
            out.push_back(host);
    }
    return out;
}

// Accepts base64url with or without padding by turning it into standard base64: "-_8" becomes
// "+/8=" and decodes to the two bytes FB FF.
std::optional<Bytes> SystemPasskeys::bytes(std::string_view text) {
    std::string standard(text);
    for (auto& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    while (standard.size() % 4 != 0)
        standard += '=';
    return base64Decode(standard);
}

std::string SystemPasskeys::clientDataJSON(std::string_view type, const Bytes& challenge,
                                           std::string_view rpId) {
    // WebAuthn puts these three first, in this order; the values need no escaping beyond JSON's own.
    return R"({"type":)" + json::Value(std::string(type)).dump() + R"(,"challenge":)" +
           json::Value(b64(challenge)).dump() + R"(,"origin":)" +
           json::Value("https://" + std::string(rpId)).dump() + R"(,"crossOrigin":false})";
}

rt::Task<PasskeyVerifyBody::Credential> SystemPasskeys::signIn(JSONObject options) {
    return signInTask(keys_, relyingParties_, open_, std::move(options));
}

rt::Task<PasskeyVerifyBody::Credential>
SystemPasskeys::signInTask(std::shared_ptr<platform::SecurityKeys> keys, std::vector<std::string> allowed,
                           std::shared_ptr<bool> open, JSONObject options) {
    // Comes first, so the flag is held during the checks too and released if one of them throws.
    OpenRequest request(open);
    // This points into `options`, a by-value parameter that stays in the coroutine's frame across
    // the wait below.
    const std::string* rpId = stringMember(options, "rpId");
    if (!rpId)
        throw PasskeyError::badOptions();
    const std::string* challengeText = stringMember(options, "challenge");
    const auto challenge = challengeText ? bytes(*challengeText) : std::nullopt;
    if (!challenge)
        throw PasskeyError::badOptions();
    requireOwn(allowed, *rpId);

    platform::KeyAssertionRequest ask;
    ask.rpId = *rpId;
    // Kept as a string because the same bytes are needed twice: their hash is what the key signs
    // over, and the text itself goes back to the service, which hashes it again to verify the
    // signature.
    const std::string clientData = clientDataJSON("webauthn.get", *challenge, *rpId);
    ask.clientDataHash = hash(clientData);
    // Entries that are no object, or whose id is missing or does not decode, are left out without
    // an error, so the list can end up empty.
    if (const auto at = options.find("allowCredentials"); at != options.end())
        if (const auto* list = at->second.ifArray())
            for (const auto& element : *list)
                if (const auto* entry = element.ifObject())
                    if (const auto* id = stringMember(*entry, "id"))
                        if (auto decoded = bytes(*id))
                            ask.allowList.push_back(std::move(*decoded));
    // Set in every case; a "userVerification" member in the options is not read.
    ask.userVerification = true;

    std::optional<platform::KeyAssertion> answer;
    std::optional<PasskeyError> refused;
    try {
        auto asking = keys->getAssertion(std::move(ask));
        answer = co_await std::move(asking);
    } catch (const platform::SecurityKeyError& e) {
        refused = fromKey(e);
    }
    // Past this point `answer` holds a value, since the try block either filled it or set
    // `refused`.
    if (refused)
        throw *refused;
    const std::string id = b64(answer->credentialId);
    JSONObject response{{"clientDataJSON", base64UrlEncode(clientData)},
                        {"authenticatorData", b64(answer->authenticatorData)},
                        {"signature", b64(answer->signature)}};
    // Left out altogether when the key gave no user handle, instead of being sent as null or
    // empty.
    if (answer->userHandle)
        response.emplace("userHandle", b64(*answer->userHandle));
    // The same encoded id fills both the id and the raw id.
    co_return PasskeyVerifyBody::Credential{id, id, "public-key", std::move(response)};
}

rt::Task<JSONObject> SystemPasskeys::register_(JSONObject options) {
    return registerTask(keys_, relyingParties_, open_, std::move(options));
}

rt::Task<JSONObject> SystemPasskeys::registerTask(std::shared_ptr<platform::SecurityKeys> keys,
                                                  std::vector<std::string> allowed,
                                                  std::shared_ptr<bool> open, JSONObject options) {
    OpenRequest request(open);
    // Each nested lookup depends on its parent, so a missing "rp" or "user" ends as a null or
    // empty value here, and the single check below covers all four required values.
    const JSONObject* rp = objectMember(options, "rp");
    const std::string* rpId = rp ? stringMember(*rp, "id") : nullptr;
    const std::string* challengeText = stringMember(options, "challenge");
    const auto challenge = challengeText ? bytes(*challengeText) : std::nullopt;
    const JSONObject* user = objectMember(options, "user");
    const std::string* userIdText = user ? stringMember(*user, "id") : nullptr;
    const auto userId = userIdText ? bytes(*userIdText) : std::nullopt;
    const std::string* userName = user ? stringMember(*user, "name") : nullptr;
    if (!rpId || !challenge || !userId || !userName)
        throw PasskeyError::badOptions();
    requireOwn(allowed, *rpId);

    // The type is the one difference from the sign-in's client data; it keeps a signature made for
    // one operation from passing as the other.
    const std::string clientData = clientDataJSON("webauthn.create", *challenge, *rpId);
    platform::KeyCredentialRequest ask{*rpId, hash(clientData), *userId, *userName, true};
    std::optional<platform::KeyCredential> made;
    std::optional<PasskeyError> refused;
    try {
        auto making = keys->makeCredential(std::move(ask));
        made = co_await std::move(making);
    } catch (const platform::SecurityKeyError& e) {
        refused = fromKey(e);
    }
    if (refused)
        throw *refused;
    // Without an attestation object the service would have nothing to register, so an empty one is
    // a failure even though the key reported success.
    if (made->attestationObject.empty())
        throw PasskeyError::failed("not a passkey");
    const std::string id = b64(made->credentialId);
    // Binary values go out as base64url text, and the client data is the exact string whose hash
    // the key received.
    co_return JSONObject{{"id", id},
                         {"rawId", id},
                         {"type", "public-key"},
                         {"response", JSONObject{{"clientDataJSON", base64UrlEncode(clientData)},
                                                 {"attestationObject", b64(made->attestationObject)},
                                                 {"transports", JSONArray{"internal", "hybrid"}}}},
                         {"clientExtensionResults", JSONObject{}},
                         {"authenticatorAttachment", "platform"}};
}

} // namespace tandro
