#pragma once

#include "TandroApp/signin/sign_in_sources.hpp"
#include "base/codec/bytes.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

namespace platform {
class SecurityKeys;
}

/// Passkeys on this system: WebAuthn JSON to and from a roaming security key. The client writes the client
/// data itself, with the relying party's own https origin. Only the service's own relying parties are
/// served: a relying-party id from the service that is not one of them fails as a refused passkey, so that
/// an answer from elsewhere cannot have a key sign for another site. One request at a time: a second one
/// while the first is open fails at once.
class SystemPasskeys final : public PasskeySignIn {
public:
    /// `relyingParties`: the ids that may be asked for (lower-case host names).
    SystemPasskeys(std::shared_ptr<platform::SecurityKeys> keys, std::vector<std::string> relyingParties);

    /// The service's own web hosts and the host of the configured server.
    static std::vector<std::string> ownRelyingParties(const std::string& server);

    rt::Task<PasskeyVerifyBody::Credential> signIn(JSONObject options) override;
    rt::Task<JSONObject> register_(JSONObject options) override;

    /// Unpadded or padded base64url; nothing for anything else.
    static std::optional<Bytes> bytes(std::string_view base64URL);
    /// The client data of a ceremony ("webauthn.get" or "webauthn.create") as WebAuthn writes it.
    static std::string clientDataJSON(std::string_view type, const Bytes& challenge, std::string_view rpId);

private:
    static rt::Task<PasskeyVerifyBody::Credential> signInTask(std::shared_ptr<platform::SecurityKeys> keys,
                                                              std::vector<std::string> allowed,
                                                              std::shared_ptr<bool> open, JSONObject options);
    static rt::Task<JSONObject> registerTask(std::shared_ptr<platform::SecurityKeys> keys,
                                             std::vector<std::string> allowed, std::shared_ptr<bool> open,
                                             JSONObject options);

    std::shared_ptr<platform::SecurityKeys> keys_;
    std::vector<std::string> relyingParties_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(false);
};

} // namespace tandro
