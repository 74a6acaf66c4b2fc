#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "api/wire/inbox/inbox_actions.hpp"
#include "api/wire/inbox/inbox_conversation.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class APIClient;

/// What became of the last reply or approval: sent (any outcome but "queued" and "held"), queued, or held
/// back with the guard's preview.
struct SendNote {
    enum class Kind { sent, queued, held };
    Kind kind = Kind::sent;
    /// The service's sentence, shown as it came.
    std::string message;
    /// Only for `held`.
    std::optional<std::string> preview;

    bool operator==(const SendNote&) const = default;
};

/// One conversation opened beside the inbox list: the conversation as last loaded, its freshness on the
/// change feed, the read mark and the assistant's draft asked once on opening, its actions, and the reply
/// being written with the verdict on it. Main thread only; every call goes through the runner
/// (`app::ModelCalls`). Made and kept by the inbox model; whoever starts one of its tasks holds it.
class ConversationModel final : public rt::Observable, public app::ModelCalls {
public:
    using Response = InboxConversationResponse;
    using Message = InboxConversationResponse::Message;
    using Draft = InboxConversationResponse::Draft;
    using Target = InboxConversationResponse::Target;
    using Op = InboxActionBody::Op;

    /// The reply being written. Every assignment cuts it to 4000 characters, and a text that is not empty
    /// starts the reply's clock (`startedAt`) and drops the last verdict.
    class ReplyText {
    public:
        const std::string& get() const { return value_.get(); }
        const std::string& operator()() const { return get(); }
        const std::string& peek() const { return value_.peek(); }
        void set(std::string value);
        /// Whether the text is only white space or nothing; what reads only this is not rebuilt at every
        /// key.
        [[nodiscard]] bool blank() const { return blank_.get(); }
        ReplyText& operator=(std::string value) {
            set(std::move(value));
            return *this;
        }

    private:
        friend class ConversationModel;
        explicit ReplyText(ConversationModel& owner) : owner_(owner) {}
        ConversationModel& owner_;
        rt::Prop<std::string> value_{};
        rt::Prop<bool> blank_{true};
    };

    struct Day {
        std::string day;
        std::vector<Message> messages;
        bool operator==(const Day&) const = default;
    };

    /// The longest reply, in user-perceived characters.
    static constexpr std::size_t maxLength = 4000;

    ConversationModel(std::string threadId, std::optional<std::string> org, std::shared_ptr<APIClient> client,
                      std::function<void()> changed);

    rt::Prop<std::optional<Response>> conversation{};
    ReplyText text{*this};
    rt::Prop<std::optional<WallTime>> startedAt{};
    /// A reply or an approval runs, until the reload after it.
    rt::Prop<bool> sending{false};
    /// The headline of the last failed send, approval or action.
    rt::Prop<std::optional<std::string>> sendProblem{};
    rt::Prop<std::optional<SendNote>> note{};
    rt::Prop<bool> drafting{false};
    rt::Prop<std::optional<std::string>> draftProblem{};
    /// The reply target the person chose; none for the first.
    rt::Prop<std::optional<std::string>> targetThreadId{};
    rt::Prop<bool> demo{false};

    const std::string& threadId() const { return threadId_; }
    const std::optional<std::string>& org() const { return org_; }

    /// Where "now" comes from, and the zone and locale of the day labels.
    std::function<WallTime()> clock;
    TimeZone zone;
    text::Locale locale;

    [[nodiscard]] std::optional<Draft> draft() const;
    [[nodiscard]] bool canReply() const;
    [[nodiscard]] bool canDraft() const;
    /// The chosen target, else the first; none without targets.
    [[nodiscard]] std::optional<Target> target() const;
    [[nodiscard]] std::optional<std::string> blocked() const;
    [[nodiscard]] bool done() const;
    [[nodiscard]] bool snoozed() const;
    [[nodiscard]] bool assigned() const;
    /// "Text to +1 555…", "Google · public reply", or the channel word alone.
    [[nodiscard]] std::optional<std::string> targetLine() const;
    /// Neighbouring messages of one day label together, in order.
    [[nodiscard]] std::vector<Day> days() const;

    /// Loads the conversation; a quiet load that fails while one is shown changes nothing the person sees.
    rt::Task<void> load(bool quiet);
    /// Polls every 8 seconds until its task is cancelled.
    rt::Task<void> keepFresh();
    /// Asks once for changes since the cursor; true when one concerned this conversation and it reloaded.
    rt::Task<bool> poll();
    rt::Task<void> act(Op op, std::optional<WallTime> until = std::nullopt, bool quiet = false);

    /// Sends the trimmed text as a reply. A retry of the same text goes under the same idempotency key; a
    /// forced send or a changed text under a new one.
    rt::Task<void> send(bool force);
    /// Has the service send the draft, with `edited` in place of its text when given.
    rt::Task<void> approve(std::optional<std::string> edited = std::nullopt);
    rt::Task<void> askDraft(std::optional<std::string> replace = std::nullopt);
    rt::Task<void> tryAnother();
    /// Takes the draft's text into the reply.
    void edit();

    /// Reads a service time stamp, with or without fractional seconds.
    static std::optional<WallTime> readTime(std::string_view text);
    /// A moment in UTC with milliseconds and "Z".
    static std::string writeTime(WallTime time);

private:
    void textChanged();
    rt::Task<void> afterOpen(Response response);
    /// Runs a reply or an approval under `sending` and applies the service's verdict on it.
    template <class Answer> rt::Task<void> settle(rt::Task<Answer> call, bool clearsText);
    /// Applies the service's verdict on a reply or an approval.
    rt::Task<void> verdict(std::string outcome, std::string message, std::optional<std::string> preview,
                           bool clearsText);

    std::string threadId_;
    std::optional<std::string> org_;
    std::shared_ptr<APIClient> client_;
    std::function<void()> changed_;
    std::optional<std::string> cursor_;
    bool askedOnOpen_ = false;
    bool markedRead_ = false;
    /// The key of the reply not yet settled, and the text it was made for.
    std::optional<std::string> sendKey_;
    std::string sendKeyBody_;
};

} // namespace tandro
