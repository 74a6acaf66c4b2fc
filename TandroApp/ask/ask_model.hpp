#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/ask/ask_card.hpp"
#include "TandroApp/ask/ask_turn.hpp"
#include "TandroApp/ask/decision.hpp"
#include "TandroApp/ask/dictating.hpp"
#include "TandroApp/ask/live_voicing.hpp"
#include "TandroApp/ask/proposal.hpp"
#include "api/wire/assistant/stream_events.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro {

class APIClient;
class SettingsStore;
namespace app {
class OffMain;
}
namespace text {
class Locale;
}

/// What the session hands the Ask model besides the client: each may be missing (then its feature is inert).
struct AskSeams {
    /// The standard defaults store, for the spoken-answers preference.
    std::shared_ptr<SettingsStore> defaults{};
    /// The application's off-main file queue ("tandro.offmain.files").
    std::shared_ptr<app::OffMain> files{};
    /// Opens a web link in the browser (the edit links).
    std::function<void(std::string)> openLink{};
};

/// The model behind the Ask screen of one business: whether the assistant may be used (the gate, with its
/// consent step), the conversation with its streamed turns, decisions on proposals, history, attachments,
/// dictation and the hand-over to live voice. Main thread only; always held by a shared_ptr.
///
/// Its calls go through the runner (`app::ModelCalls`); a failure lands in `note`, which is the runner's
/// `problem` and is kept until the next question or a new chat. The gate's own checks end in `gate`.
class AskModel final : public rt::Observable,
                       public app::ModelCalls,
                       public std::enable_shared_from_this<AskModel> {
public:
    /// The consent the owner accepts once, as GET "assistant/consent" gives it.
    struct Consent {
        struct State {
            std::string version;
            bool accepted = false;
            bool operator==(const State&) const = default;
        };
        struct Provider {
            std::string name;
            std::string does;
            std::vector<std::string> sends;
            std::string where;
            bool trains = false;
            bool operator==(const Provider&) const = default;
        };
        struct Disclosure {
            std::string title;
            std::string lead;
            std::vector<Provider> providers;
            std::vector<std::string> points;
            std::string revoke;
            bool operator==(const Disclosure&) const = default;
        };

        State consent;
        Disclosure disclosure;
        bool operator==(const Consent&) const = default;
    };

    /// Whether the assistant may be used here.
    struct Gate {
        struct checking {
            bool operator==(const checking&) const = default;
        };
        struct ready {
            bool operator==(const ready&) const = default;
        };
        struct needsConsent {
            Consent consent;
            bool operator==(const needsConsent&) const = default;
        };
        /// The text says why, shown unchanged.
        struct unavailable {
            std::string text;
            bool operator==(const unavailable&) const = default;
        };
        /// The check itself failed; the screen offers a retry.
        struct failed {
            Problem problem;
            bool operator==(const failed&) const = default;
        };

        std::variant<checking, ready, needsConsent, unavailable, failed> value{checking{}};

        bool operator==(const Gate&) const = default;
        template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
        template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value); }
    };

    /// One past conversation.
    struct Recent {
        std::string id;
        std::optional<std::string> title;
        std::string lastAt;
        bool operator==(const Recent&) const = default;
    };

    /// An uploaded attachment waiting for the next question, as the service named it.
    struct PendingFile {
        std::string id;
        std::string name;
        bool operator==(const PendingFile&) const = default;
    };

    enum class ReportReason { wrong, harmful, offensive, other };
    static constexpr std::array<ReportReason, 4> allReasons{ReportReason::wrong, ReportReason::harmful,
                                                            ReportReason::offensive, ReportReason::other};
    static std::string_view rawValue(ReportReason reason);
    /// The words shown in the turn's menu ("It’s wrong").
    static std::string_view words(ReportReason reason);
    /// Exactly the four raw values.
    static std::optional<ReportReason> reportReason(std::string_view raw);

    /// The longest of the model's own words for an answer that failed: the room the last answer keeps is
    /// measured from its note.
    static const char* longestFailure();

    /// The largest attachment, 20 MiB.
    static constexpr std::int64_t maxFileBytes = 20971520;
    /// The preference of spoken answers, one for every business.
    static constexpr std::string_view speakKey = "tandro.ask.speak";

    using DictationMaker = std::function<std::shared_ptr<Dictating>()>;

    using Seams = AskSeams;

    AskModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
             std::shared_ptr<MoneyConfirming> confirm, DictationMaker dictation = {},
             std::shared_ptr<LiveVoicing> voice = {}, Seams seams = {});
    ~AskModel() override;
    AskModel(const AskModel&) = delete;
    AskModel& operator=(const AskModel&) = delete;

    rt::Prop<Gate> gate{};
    rt::Prop<AskTurns> turns{};
    rt::Prop<std::vector<std::string>> suggestions{};
    rt::Prop<std::vector<Recent>> recent{};
    rt::Prop<std::vector<PendingFile>> files{};
    rt::Prop<std::int64_t> uploading{0};
    rt::Prop<std::optional<std::string>> conversationId{};
    /// The runner's `problem`: the last failed call, or a notice of the model's own (the month's allowance,
    /// the microphone).
    rt::Prop<std::optional<Problem>>& note = problem;
    rt::Prop<std::set<std::string>> deciding{};
    rt::Prop<std::string> text{};
    /// Written through setListening(): its side effect runs on every write.
    rt::Prop<bool> listening{false};
    rt::Prop<std::optional<WallTime>> listeningSince{};
    /// Written through setSpeakAnswers(), which stores the preference on every write.
    rt::Prop<bool> speakAnswers{false};
    /// Seconds of stream silence before the turn fails.
    rt::Prop<double> idleLimit{90};
    /// Longest dictation, in seconds.
    rt::Prop<double> listenSeconds{60};

    [[nodiscard]] const std::optional<std::string>& org() const { return org_; }
    [[nodiscard]] const std::shared_ptr<LiveVoicing>& voice() const { return voice_; }
    /// The last turn is sending or streaming.
    [[nodiscard]] bool isAnswering() const;

    void setListening(bool on);
    void setSpeakAnswers(bool on);

    // The gate.
    rt::Task<void> prepare();
    rt::Task<void> agree();
    static Gate gateFor(std::exception_ptr failure);
    static std::string usedUp(std::string_view resetsAt);
    static std::string usedUp(std::string_view resetsAt, const text::Locale& locale,
                              std::string_view timeZone);

    // Questions and the streamed answer.
    void ask(std::optional<std::string> question = std::nullopt);
    void retry(const AskTurn& turn);
    void stop();
    void newChat();
    void apply(const AssistantAskStreamEvent& event, const std::string& id);
    void finish(const std::string& id, std::exception_ptr error);

    // Decisions.
    rt::Task<void> approve(Proposal proposal);
    rt::Task<void> deny(Proposal proposal);
    rt::Task<void> undo(Proposal proposal);
    rt::Task<void> edit(Proposal proposal);
    void replace(const Proposal& proposal);

    // History.
    rt::Task<void> loadRecent();
    rt::Task<void> open(Recent conversation);
    rt::Task<void> open(std::string conversationId);

    // Attachments and reports.
    rt::Task<void> attach(std::vector<std::filesystem::path> paths);
    rt::Task<void> attach(std::string data, std::string name, std::string type);
    void remove(const PendingFile& file);
    rt::Task<bool> report(AskTurn turn, ReportReason reason, std::optional<std::string> note = std::nullopt);
    /// A file to attach as read from disk: too big (its size is checked before anything is read), its
    /// bytes, or neither when it could not be read.
    struct FileRead {
        bool tooBig = false;
        std::optional<std::string> bytes;
    };
    static FileRead readFile(const std::filesystem::path& path);
    /// `readFile` on the files queue (a file may hold up to 20 MB); nothing read without that queue.
    rt::Task<FileRead> readOffMain(std::filesystem::path path) const;
    /// The content type of a file name: its extension's registered MIME type, else
    /// "application/octet-stream".
    static std::string contentType(const std::filesystem::path& path);

    // Dictation and live voice.
    rt::Task<void> toggleListening(bool send);
    void stopListening(bool send);
    rt::Task<void> talkLive();
    void voiceEnded(std::optional<std::string> conversationId, VoiceEndCode code);

protected:
    /// A refused write reads as any failure does: Ask's note never carries the service's explanation.
    bool refused(const APIError& error, app::Call call) override;

private:
    struct Pair;

    void update(const std::string& id, const std::function<void(AskTurn&)>& change);
    void stream(const AskTurn& turn, const std::string& org);
    void stopStream();
    std::shared_ptr<Dictating> dictation();

    static rt::Task<void> readTask(std::weak_ptr<AskModel> weak, std::shared_ptr<Pair> pair, std::string id);
    static rt::Task<void> watchdogTask(std::weak_ptr<AskModel> weak, std::shared_ptr<Pair> pair,
                                       std::string id);
    static rt::Task<void> stopRequest(std::shared_ptr<APIClient> client, std::string turnId, std::string org);
    rt::Task<void> decide(Proposal proposal, Decision decision);
    static rt::Task<void> openTask(std::weak_ptr<AskModel> weak, std::string conversationId);
    /// Seconds a file read on the files queue is waited for.
    static constexpr double readLimit = 10.0;
    static rt::Task<FileRead> readOn(std::shared_ptr<app::OffMain> files, std::filesystem::path path);
    static rt::Task<void> listenLimitTask(std::weak_ptr<AskModel> weak, double seconds);

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::shared_ptr<MoneyConfirming> confirm_;
    DictationMaker dictationMaker_;
    std::shared_ptr<LiveVoicing> voice_;
    Seams seams_;
    /// Lives as long as the model; the voice callback holds it weakly.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    std::shared_ptr<Pair> running_;
    rt::Instant lastFrameAt_{};
    /// Each gate check takes the next number; only the newest may write the gate.
    std::uint64_t gateRun_ = 0;

    std::shared_ptr<Dictating> made_;
    std::optional<bool> allowed_;
    bool authorizing_ = false;
    std::string heardBefore_;
    rt::TaskHandle<void> listenLimit_;
};

} // namespace tandro
