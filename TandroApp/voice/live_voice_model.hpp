#pragma once

#include "TandroApp/ask/live_voicing.hpp"
#include "TandroApp/voice/live_voice_client.hpp"
#include "TandroApp/voice/live_voice_device.hpp"
#include "TandroApp/voice/voice_state.hpp"
#include "api/adapters/voice_api.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Live voice of one business, for the Ask screen and the voice views:
//
//     auto voice = LiveVoiceModel::make(client, org, connector);   // the Ask model of the business holds it
//     co_await voice->refresh();                                    // offered only while voice->available()
//     co_await voice->talk(conversationId);                         // gates, microphone, then the session
//     voice->end();                                                 // the person, the screen going, the
//     panel
//
// Main thread only.

namespace tandro {

class APIClient;
class AskModel;
namespace platform {
class WebSocketConnector;
}

/// The outcome of the start gate.
enum class VoiceGate { firstNotice, allowanceUsed, notice, start };

class LiveVoiceModel final : public rt::Observable,
                             public LiveVoicing,
                             public std::enable_shared_from_this<LiveVoiceModel> {
public:
    /// Records with the service that the person accepted the voice notice; throws its failure.
    using AcceptNotice = std::function<rt::Task<void>()>;
    using ClientMaker = std::function<std::shared_ptr<LiveVoiceClient>(LiveVoiceModel&, LiveVoiceDeps)>;
    using DepsMaker = std::function<LiveVoiceDeps(LiveVoiceModel&)>;

    /// Use make().
    LiveVoiceModel(std::shared_ptr<VoiceAPI> api, AcceptNotice acceptNotice,
                   std::shared_ptr<MicPermission> permission, ClientMaker client = {}, DepsMaker deps = {},
                   LiveVoiceDevice::Options audio = {});
    static std::shared_ptr<LiveVoiceModel> make(std::shared_ptr<VoiceAPI> api, AcceptNotice acceptNotice,
                                                std::shared_ptr<MicPermission> permission,
                                                ClientMaker client = {}, DepsMaker deps = {},
                                                LiveVoiceDevice::Options audio = {});
    /// Over the shared client for one business, surface "macos", the system microphone permission.
    static std::shared_ptr<LiveVoiceModel> make(std::shared_ptr<APIClient> client,
                                                std::optional<std::string> org,
                                                std::shared_ptr<platform::WebSocketConnector> connector,
                                                LiveVoiceDevice::Options audio = {});

    /// The live bindings of a session; the event sink holds the model weakly.
    static LiveVoiceDeps realDeps(std::shared_ptr<VoiceAPI> api, const std::shared_ptr<LiveVoiceModel>& model,
                                  LiveVoiceDevice::Options audio = {});

    /// The last voice check; none before the first and while voice is off here.
    rt::Prop<std::optional<VoiceCheck>> check{};
    rt::Prop<VoiceState> state{};
    /// The voice notice is showing.
    rt::Prop<bool> notice{false};
    rt::Prop<bool> noticeBusy{false};
    rt::Prop<std::optional<std::string>> noticeError{};
    /// Why voice stopped or cannot start.
    rt::Prop<std::optional<VoiceEnding>> problem{};

    rt::Task<void> refresh();
    rt::Task<void> talk(std::optional<std::string> conversationId) override;
    rt::Task<void> turnOn(std::optional<std::string> conversationId);
    void notNow();
    void end();
    void hush();
    void mute(bool on);
    void dismissProblem();
    void dispatch(const VoiceEvent& event);

    [[nodiscard]] bool live() const;
    [[nodiscard]] bool available() const;
    [[nodiscard]] std::optional<WallTime> resetsAt() const;
    [[nodiscard]] VoiceLeft left() const;
    [[nodiscard]] std::optional<std::string> meter() const;
    [[nodiscard]] bool permissionAsked() const;
    [[nodiscard]] const std::shared_ptr<MicPermission>& permission() const { return permission_; }
    [[nodiscard]] const std::shared_ptr<LiveVoiceClient>& client() const { return client_; }

    /// The one-line status of the voice view.
    static std::string status(const VoiceState& state);
    /// The problem card of an ending.
    static Problem words(const VoiceEnding& ending, std::optional<WallTime> resetsAt);

    // The Ask model's side.
    [[nodiscard]] VoicePhase phase() const override;
    void dispatchProposal(const Proposal& proposal) override;
    void setOnFinished(Finished finished) override;

private:
    static rt::Task<void> refreshTask(std::weak_ptr<LiveVoiceModel> weak, std::shared_ptr<VoiceAPI> api);
    static rt::Task<void> talkTask(std::shared_ptr<LiveVoiceModel> self,
                                   std::optional<std::string> conversationId);
    static rt::Task<void> turnOnTask(std::shared_ptr<LiveVoiceModel> self,
                                     std::optional<std::string> conversationId);
    static rt::Task<void> microphone(std::shared_ptr<LiveVoiceModel> self,
                                     std::optional<std::string> conversationId);
    void startClient(std::optional<std::string> conversationId);
    void ending(const VoiceState& ended);

    std::shared_ptr<VoiceAPI> api_;
    AcceptNotice acceptNotice_;
    std::shared_ptr<MicPermission> permission_;
    ClientMaker clientMaker_;
    DepsMaker depsMaker_;
    LiveVoiceDevice::Options audio_;
    std::shared_ptr<LiveVoiceClient> client_;
    Finished onFinished_ = [](std::optional<std::string>, VoiceEndCode) {};
};

} // namespace tandro
