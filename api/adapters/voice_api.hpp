#pragma once

#include "api/adapters/voice_socket.hpp"
#include "api/client/api_client.hpp"
#include "base/async/task.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

// Whether live voice is available, and its WebSocket, both at "/api/assistant/voice" on the service:
//
//     TandroVoiceAPI voice(client, org, TandroVoiceAPI::thisSurface, connector);
//     VoiceCheckResult answer = co_await voice.check();     // on (with details), off or unknown
//     auto socket = voice.connect(conversationId, events);  // none without a session

namespace tandro {

/// Read leniently: a missing, null or mistyped key takes its default.
struct VoiceAllowance {
    bool reached = false;
    double usedShare = 0;
    std::optional<std::int64_t> left;
    std::optional<std::int64_t> warn;
    /// Milliseconds since 1970-01-01 UTC.
    std::optional<double> resetsAt;

    bool operator==(const VoiceAllowance&) const = default;
};

/// Read leniently, like VoiceAllowance.
struct VoiceCheck {
    bool firstNotice = false;
    bool notice = false;
    VoiceAllowance allowance;
    std::optional<std::int64_t> minutesLeft;
    std::string lang = "en";

    bool operator==(const VoiceCheck&) const = default;
};

namespace voice_check_result {
/// Voice is available, with these details.
struct On {
    VoiceCheck check;
    bool operator==(const On&) const = default;
};
/// Not available here, or nothing to ask with.
struct Off {
    bool operator==(const Off&) const = default;
};
/// No answer was had; ask again later.
struct Unknown {
    bool operator==(const Unknown&) const = default;
};
} // namespace voice_check_result

struct VoiceCheckResult
    : std::variant<voice_check_result::On, voice_check_result::Off, voice_check_result::Unknown> {
    using variant::variant;
    using On = voice_check_result::On;
    using Off = voice_check_result::Off;
    using Unknown = voice_check_result::Unknown;

    template <class T> bool is() const { return std::holds_alternative<T>(*this); }
    template <class T> const T& as() const { return std::get<T>(*this); }
};

class VoiceAPI {
public:
    virtual ~VoiceAPI() = default;
    /// Never throws: failures fold into off or unknown.
    virtual rt::Task<VoiceCheckResult> check() = 0;
    /// The new socket, connecting; none when there is nothing to connect with.
    virtual std::shared_ptr<VoiceSocket> connect(std::optional<std::string> conversationId,
                                                 VoiceSocketEvents events) = 0;
};

/// The voice service of one business, over the service client's server, user agent, token store and
/// current business. Immutable; usable from any thread.
class TandroVoiceAPI final : public VoiceAPI {
public:
    static constexpr const char* path = "/api/assistant/voice";
    static constexpr double checkSeconds = 15;
    static constexpr const char* thisSurface = "macos";

    /// `org` when set, else the client's current business, goes with every request.
    TandroVoiceAPI(std::shared_ptr<const APIClient> client, std::optional<std::string> org,
                   std::string surface, std::shared_ptr<platform::WebSocketConnector> connector);

    rt::Task<VoiceCheckResult> check() override;
    std::shared_ptr<VoiceSocket> connect(std::optional<std::string> conversationId,
                                         VoiceSocketEvents events) override;

    /// The check URL (socket false) or the socket URL, with exactly these query items.
    [[nodiscard]] std::optional<std::string> url(bool socket, const QueryItems& query) const;
    /// A GET of `url` with the identity headers; none when no session is stored.
    [[nodiscard]] std::optional<HttpRequest> request(const std::string& url) const;
    static VoiceCheckResult read(std::int64_t status, const std::string& body);

    [[nodiscard]] const std::optional<std::string>& org() const { return org_; }
    [[nodiscard]] const std::string& surface() const { return surface_; }

private:
    static rt::Task<VoiceCheckResult> run(TandroVoiceAPI api);

    std::shared_ptr<const APIClient> client_;
    std::optional<std::string> org_;
    std::string surface_;
    std::shared_ptr<platform::WebSocketConnector> connector_;
};

} // namespace tandro
