#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/inbox/conversation_model.hpp"
#include "api/wire/inbox/inbox_actions.hpp"
#include "api/wire/inbox/inbox_list.hpp"
#include "base/async/clock.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class APIClient;

/// The views of the inbox, in menu order; the raw value is the list query's `view`.
enum class InboxShown { inbox, reply, drafts, mine, waiting, snoozed, sent, done, updates };
/// The channel filter, in menu order; the raw value is the list query's `source`.
enum class InboxFrom { all, email, text, chat, social, google };

inline constexpr std::array allInboxShown{InboxShown::inbox, InboxShown::reply,   InboxShown::drafts,
                                          InboxShown::mine,  InboxShown::waiting, InboxShown::snoozed,
                                          InboxShown::sent,  InboxShown::done,    InboxShown::updates};
inline constexpr std::array allInboxFrom{InboxFrom::all,  InboxFrom::email,  InboxFrom::text,
                                         InboxFrom::chat, InboxFrom::social, InboxFrom::google};

std::string_view rawValue(InboxShown shown);
std::string_view title(InboxShown shown);
std::string_view rawValue(InboxFrom from);
std::string_view title(InboxFrom from);
/// The view of exactly that raw value (letter case included); none for any other text.
std::optional<InboxShown> inboxShown(std::string_view raw);
std::optional<InboxFrom> inboxFrom(std::string_view raw);

/// The inbox list of one business: the view, channel and search shown, the rows with the next page's
/// cursor, the counts, the last undoable row action and the conversations opened beside the list (one
/// model per thread, kept as long as this model). Main thread only; every call goes through the runner
/// (`app::ModelCalls`), so failures end up in `problem`. Keeps itself fresh on the service's change feed
/// while the screen runs `keepFresh`.
///
/// Made by the session with `std::make_shared`; whoever starts one of its tasks keeps it alive while it runs.
class InboxModel final : public rt::Observable,
                         public app::ModelCalls,
                         public std::enable_shared_from_this<InboxModel> {
public:
    using Row = InboxListResponse::Item;
    using Counts = InboxListResponse::Counts;
    using Op = InboxActionBody::Op;

    /// The last row action that can be undone: the row as it was, the words of the undo bar and the op
    /// that reverses it.
    struct Undo {
        Row row;
        std::string words;
        Op back;
        bool operator==(const Undo&) const = default;
    };
    /// A group of the list: "Needs a reply", "Everything else", or one without a title.
    struct Section {
        std::optional<std::string> title;
        std::vector<Row> rows;
        bool operator==(const Section&) const = default;
    };

    InboxModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    const std::optional<std::string>& org() const { return org_; }
    const std::shared_ptr<APIClient>& client() const { return client_; }

    rt::Prop<InboxShown> shown{InboxShown::inbox};
    rt::Prop<InboxFrom> from{InboxFrom::all};
    /// The search text as typed.
    rt::Prop<std::string> search{};
    /// The first page, then the pages `loadMore` added, in the service's order.
    rt::Prop<std::vector<Row>> rows{};
    /// The cursor of the next page; none on the last.
    rt::Prop<std::optional<std::string>> next{};
    /// The counts of the last full load; none until a list has loaded.
    rt::Prop<std::optional<Counts>> counts{};
    rt::Prop<bool> canReply{true};
    /// A first load has ended (or there was nothing to load); never goes back.
    rt::Prop<bool> loaded{false};
    rt::Prop<std::optional<Undo>> undo{};
    /// The open conversation; set by the screen and the demo launch, never by the model.
    rt::Prop<std::optional<std::string>> selected{};
    /// Demo data: nothing is requested.
    rt::Prop<bool> demo{false};

    /// Where "now" comes from for the row times, the snooze choices and the day groups.
    std::function<WallTime()> clock;
    /// The zone and locale the inbox's times are reckoned and written in: the user's.
    TimeZone zone;
    text::Locale locale;

    /// `counts.reply`; 0 without counts.
    [[nodiscard]] std::int64_t badge() const;
    /// The rows whose draft the assistant wrote.
    [[nodiscard]] std::int64_t draftsWaiting() const;
    /// The plain inbox without a search in "Needs a reply" and "Everything else" (empty groups left out);
    /// anything else in one group without a title, also when it is empty.
    [[nodiscard]] std::vector<Section> sections() const;
    /// Whether the list shows the two titled groups (`sections` without building them).
    [[nodiscard]] bool grouped() const;

    /// The list query for the present view, channel and search.
    [[nodiscard]] InboxListQuery query(std::optional<std::string> cursor) const;
    /// Reads the first page and replaces the list. A quiet load raises no flag and, when it fails over
    /// shown rows, keeps what is shown.
    rt::Task<void> load(bool quiet);
    /// Reads the next page and adds its new rows; a page of a view, channel, search or first page that is no
    /// longer shown is dropped.
    rt::Task<void> loadMore();

    /// Asks once what changed since the cursor and reloads quietly when anything did; true when it did.
    rt::Task<bool> poll();
    /// Polls every 8 seconds until its task is cancelled.
    rt::Task<void> keepFresh();
    /// Applies a row action at once and on the service; a removing action leaves the undo record.
    rt::Task<void> act(Row row, Op op, std::optional<WallTime> until = std::nullopt);
    /// Reverses the undo record's action (after the action itself has been answered), then reloads.
    rt::Task<void> undoLast();
    void clearUndo();

    /// The cached model of that thread, made on first use.
    std::shared_ptr<ConversationModel> conversation(const std::string& threadId);

    /// Puts the model into demo mode with that list; nothing is requested from then on. `madeAt` is the
    /// moment the list's times were measured from (now when not given, as `InboxDemo::list` takes it): the
    /// demo conversation is dated from it too, so that its latest message keeps the time its row shows.
    /// Shown again (the demo's day turned), the conversations already opened are dated anew with the list.
    void showDemo(const InboxListResponse& list, std::optional<WallTime> madeAt = std::nullopt);

private:
    struct Noted {
        InboxShown shown;
        InboxFrom from;
        std::string search;
        bool operator==(const Noted&) const = default;
    };
    [[nodiscard]] Noted noted() const;

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    /// The changes cursor: the last full load's, then each changes answer's.
    std::optional<std::string> cursor_;
    /// Counts the first pages put in place, so that a later page of an earlier list is dropped.
    std::uint64_t firstPages_ = 0;
    /// The row actions still in flight by row key: resolved with whether the service took them.
    std::map<std::string, std::shared_ptr<rt::OneShot<bool>>> acting_;
    std::map<std::string, std::shared_ptr<ConversationModel>> conversations_;
    WallTime demoAt_{};
    /// In demo: the rows as the demo last made them.
    std::vector<Row> demoRows_;
};

/// The built-in demo inbox of each demo business.
struct InboxDemo {
    /// The demo list as the service would answer it, today's times measured from `now`, earlier days' at
    /// their own times of day in `zone`; none when it does not read.
    static std::optional<InboxListResponse> list(demo::Story story = demo::Story::bikeShop,
                                                 WallTime now = rt::clock().wall(),
                                                 const TimeZone& zone = TimeZone::current());
    /// The business's one demo conversation, the list's second item's, whatever the thread; dated as `list`.
    static std::optional<InboxConversationResponse> conversation(const std::string& threadId,
                                                                 demo::Story story = demo::Story::bikeShop,
                                                                 WallTime now = rt::clock().wall(),
                                                                 const TimeZone& zone = TimeZone::current());
};

} // namespace tandro
