#pragma once

#include "TandroApp/ask/ask_model.hpp"
#include "TandroApp/ask/ask_voice.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"
#include "ui/core/transfer.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

namespace platform {
class SpeechOutput;
}

/// The whole assistant conversation over one Ask model: the header (orb, title, past chats, spoken answers,
/// new chat, close), and by the model's gate a spinner, the consent step, a message, a failure with "Try
/// again", or, once ready, the live voice screen during a call, the voice notice when it is due, else the
/// transcript over the composer, which takes dropped and pasted files and pictures.
struct AskView {
    std::shared_ptr<AskModel> model;
    /// The web app's address of a service path, for every turn.
    std::function<std::string(std::string)> webPage;
    /// Closes the host; without it there is no Close button and no "Not now".
    std::optional<std::function<void()>> close{};
    /// Makes the synthesiser of the screen's answer speaker, once per screen; none: answers are not spoken.
    std::function<std::shared_ptr<platform::SpeechOutput>()> speech{};
    /// The business's live voice as the screen shows it, handed over by the session; none: no live voice.
    std::shared_ptr<AskVoice> voice{};

    ui::Node body(ui::Context& context) const;

    /// The id of the pending proposal proposed last: the last pending one of the newest turn that has any.
    static std::optional<std::string> firstWaitingCard(const AskTurns& turns);
    /// Whether dictation began more than `held` + 0.05 seconds before `now`.
    static bool startedBefore(double held, std::optional<WallTime> listeningSince, WallTime now);
    /// Hands one dropped or pasted item to the model: a file as a file, a PNG picture as "Picture.png";
    /// anything else, a picture that is not PNG included, is passed over.
    static void load(const std::shared_ptr<AskModel>& model, const ui::DropItem& item);
    /// The name and content type a picked photo goes out under: "Photo <n>.<extension>" and the type of
    /// its extension, or "jpg" and "image/jpeg" when it has none that is a picture's.
    struct PhotoUpload {
        std::string name;
        std::string type;
        bool operator==(const PhotoUpload&) const = default;
    };
    static PhotoUpload photoUpload(int number, const std::string& path);
    /// Whether bytes are a PNG image (they begin with its signature).
    static bool isPNG(const std::vector<std::uint8_t>& bytes);

private:
    ui::Node header(ui::Context& context, const std::shared_ptr<class AnswerSpeaker>& speaker) const;
    ui::Node content(ui::Context& context) const;
    ui::Node message(const std::string& text, bool retry) const;
    ui::Node ready(ui::Context& context) const;
    ui::Node transcript(ui::Context& context) const;
    ui::Node emptyState() const;
};

/// The Ask screen's composer: the note, the files going with the next question, the field, the "+" menu,
/// the microphone, live voice, Send or Stop. A view of its own, so that a typed key rebuilds it alone, not
/// the transcript beside it.
struct AskComposer {
    std::shared_ptr<AskModel> model;
    std::shared_ptr<AskVoice> voice{};
    /// The screen's focus flag of the field, and its value when the screen was built (a change rebuilds the
    /// composer, so that the field follows it).
    ui::Binding<bool> focused{};
    bool focusedNow = false;

    ui::Node body(ui::Context& context) const;

    // The focus binding is the screen's one for its whole life.
    bool operator==(const AskComposer& other) const {
        return model == other.model && voice == other.voice && focusedNow == other.focusedNow;
    }

private:
    ui::Node micButton(ui::Context& context) const;
};

} // namespace tandro
