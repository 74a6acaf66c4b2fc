#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/marketing/map_check.hpp"
#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "api/client/event_stream.hpp"
#include "api/wire/marketing/map_rank.hpp"
#include "api/wire/marketing/marketing_overview.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandro {

class APIClient;

/// Marketing of one business: the page list with its set-up progress, the overview for a period with its
/// suggestion cards (done, not now, undo), and the monthly map-rank check, streamed spot by spot under a
/// watchdog. Main thread only; the reads go through the runner (`app::ModelCalls`: `loading` and `problem`
/// are the page list's and the overview's). Whoever starts one of its tasks keeps the model alive while it
/// runs (a view's `start(model, task)`); a running check holds it weakly.
class MarketingModel final : public rt::Observable,
                             public app::ModelCalls,
                             public std::enable_shared_from_this<MarketingModel> {
public:
    /// The tabs the client shows itself; the raw values are the service's page keys.
    enum class Tab { overview, found, reviews, social, email };
    static std::string_view rawValue(Tab tab);
    static std::optional<Tab> tabFrom(std::string_view raw);

    using Page = MarketingListResponse::Page;
    using Card = MarketingOverviewResponse::Insights::Cards::ShownItem;
    using Period = MarketingOverviewQuery::Period;
    using Move = InsightsCardMoveBody::Move;
    /// The last move that can be undone: the card and the note shown for it.
    struct Moved {
        std::string key;
        std::string words;
    };
    /// The places looked up for one spot, or why there are none.
    struct Places {
        std::vector<MapRankPlacesResponse::Place> places;
        std::optional<Problem> problem;
    };

    /// The page keys shown as tabs ("found" only while the service says it is native).
    static const std::vector<std::string>& nativeKeys();

    MarketingModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    const std::optional<std::string>& org() const { return org_; }
    const std::shared_ptr<MarketingPagesModel>& more() const { return more_; }

    rt::Prop<Tab> tab{Tab::overview};
    rt::Prop<std::vector<Page>> pages{};
    rt::Prop<std::optional<MarketingListResponse::Start>> start{};
    rt::Prop<std::optional<MarketingOverviewResponse>> overview{};
    /// True once a load has finished or was skipped.
    rt::Prop<bool> loaded{false};
    /// Written by the period picker; the screen loads again when it changes.
    rt::Prop<Period> period{Period(Period::n4w)};
    /// The card whose move is on its way; no other move starts meanwhile.
    rt::Prop<std::optional<std::string>> moving{};
    /// Notifies on every write.
    rt::Prop<std::optional<Moved>> moved{std::nullopt, rt::Notify::everyWrite};
    rt::Prop<std::optional<Problem>> moveProblem{};
    // The map rank.
    rt::Prop<std::optional<MapRankResponse>> mapRank{};
    rt::Prop<bool> mapLoading{false};
    rt::Prop<std::optional<Problem>> mapProblem{};
    /// The words of the chosen search.
    rt::Prop<std::optional<std::string>> search{};
    /// The check running or the last one run.
    rt::Prop<std::optional<MapCheck>> check{};
    rt::Prop<std::optional<Problem>> checkProblem{};
    /// Seconds without an event after which a running check is given up.
    rt::Prop<double> idleLimit{45.0};
    /// Built-in data: nothing is sent to the service.
    rt::Prop<bool> demo{false};

    /// Whether the client shows the page itself.
    static bool isNative(const Page& page);
    /// The first page with this key.
    [[nodiscard]] std::optional<Page> page(std::string_view key) const;

    /// Reads the page list and the overview for `period`; both answers are applied together.
    rt::Task<void> load();
    /// Marks a card done or hides it for a while.
    rt::Task<void> move(Card card, Move how);
    /// Takes back the last move.
    rt::Task<void> undo();
    void showDemo();

    // The map-rank check.
    rt::Task<void> loadMapRank();
    [[nodiscard]] std::optional<MapRankResponse::Searche> selectedSearch() const;
    [[nodiscard]] bool canCheck() const;
    /// Starts a check of the chosen search and returns at once.
    void runCheck();
    void stopCheck();
    /// Applies one event of the running check's stream.
    void apply(const MapRankCheckEvent& event);
    /// The leading places at a spot and the business's own.
    rt::Task<Places> places(MapCheck::Spot spot);
    /// The words of a failed check or place lookup.
    static Problem checkWords(std::exception_ptr failure);

    /// The fixed words of a check that ended badly.
    static Problem checkFailed();
    static Problem checkCut();
    static Problem checkSlow();

private:
    rt::Task<void> send(std::string key, Move how, std::optional<std::string> words);
    static rt::Task<void> runTask(std::weak_ptr<MarketingModel> weak,
                                  std::shared_ptr<EventStream<MapRankCheckEvent>> stream);
    static rt::Task<void> watchdogTask(std::weak_ptr<MarketingModel> weak);
    void endCheck();

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    std::shared_ptr<MarketingPagesModel> more_;
    /// The task reading the current check's stream.
    std::optional<rt::TaskHandle<void>> running_;
    /// When the current check started or last heard from the service (monotonic).
    rt::Instant lastFrameAt_;
};

} // namespace tandro
