#pragma once

#include "TandroApp/ask/ask_voice.hpp"
#include "TandroApp/voice/sound_settings.hpp"
#include "TandroApp/voice/voice_state.hpp"
#include "base/time/wall_time.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The three views of live voice inside the Ask screen, which reaches them through `LiveVoiceScreens` (its
// `AskVoice`): the live screen while a call runs, else the notice while it is due, else the conversation,
// whose composer shows the problem card while the voice model has a problem.

namespace tandro {

class AskModel;
class LiveVoiceModel;

/// The live conversation: orb, status, the last caption of each speaker, pending proposals, the allowance
/// line and the round controls (mute, stop talking on Ctrl+., end on Escape).
struct VoiceModeView {
    std::shared_ptr<LiveVoiceModel> voice;
    std::shared_ptr<AskModel> ask;

    ui::Node body(ui::Context& context) const;

    /// One caption block: who (shown as given) over the text, ink when final, muted while not.
    static ui::Node caption(const std::string& who, const std::string& text, bool final);
    ui::Node controls(const VoiceState& state) const;
    static ui::Node roundButton(const std::string& symbol, const std::string& label, std::string_view tint,
                                std::string_view fill, std::function<void()> action);
    /// The hint under the status for a state, or none.
    static std::optional<std::string> hint(const VoiceState& state);
};

/// The first-use notice of live voice with "Turn on voice" and "Not now".
struct VoiceNoticeView {
    std::shared_ptr<LiveVoiceModel> voice;
    std::function<void()> turnOn;

    static const std::array<std::string_view, 5> points;

    ui::Node body(ui::Context& context) const;
};

/// The card above the composer after voice stopped with a problem; it can open the sound or privacy
/// settings (only for a blocked microphone, and only where a settings program exists) and be dismissed.
struct VoiceProblemView {
    VoiceEnding ending;
    std::optional<WallTime> resetsAt;
    std::function<void()> dismiss;
    /// Opens the desktop's sound settings; absent (no settings program found) there is no settings button.
    std::function<void()> openSettings = soundSettingsOpener();

    ui::Node body(ui::Context& context) const;
};

/// The live voice of one business as the Ask screen shows it; the session makes it for `AskView`.
class LiveVoiceScreens final : public AskVoice {
public:
    explicit LiveVoiceScreens(std::shared_ptr<LiveVoiceModel> voice) : voice_(std::move(voice)) {}

    rt::Task<void> refresh() override;
    [[nodiscard]] bool live() const override;
    [[nodiscard]] bool available() const override;
    void end() override;
    [[nodiscard]] std::optional<ui::Node> screen(const std::shared_ptr<AskModel>& ask) const override;
    [[nodiscard]] std::optional<ui::Node> problemCard() const override;

private:
    std::shared_ptr<LiveVoiceModel> voice_;
};

} // namespace tandro
