#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "api/wire/studio/studio_events.hpp"
#include "api/wire/studio/studio_messages.hpp"
#include "api/wire/studio/studio_runner.hpp"
#include "api/wire/studio/studio_sites.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "base/time/wall_time.hpp"
#include "core/problem.hpp"

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class APIClient;

/// The website studio of one business: its sites, the one open in the studio with its chat and the runner's
/// state, the follower of the studio's event stream, the composer's draft, and sending, starting a first site
/// and publishing. Main thread only; every call goes through the runner (`app::ModelCalls`: `loading` and
/// `problem` are the site list's and the older pages'). Whoever starts one of its tasks keeps the model
/// alive while it runs (a view's `start(model, task)`); the tasks it starts itself hold it too.
class WebsiteModel final : public rt::Observable,
                           public app::ModelCalls,
                           public std::enable_shared_from_this<WebsiteModel> {
public:
    using Site = StudioSiteResponse;
    using Listed = StudioSitesResponse::Site;
    using Latest = StudioSiteResponse::Latest;
    using Message = StudioMessagesResponse::Message;
    using Runner = StudioStateResponse;

    /// The composer's two kinds of message.
    enum class Mode { build, chat };
    static constexpr std::array<Mode, 2> allModes{Mode::build, Mode::chat};
    static std::string_view rawValue(Mode mode);
    /// Exactly "build" or "chat".
    static std::optional<Mode> modeFrom(std::string_view raw);
    /// "Change" and "Ask".
    static std::string_view title(Mode mode);

    /// The studio stream as the screens show it; nothing sets it back to `off`.
    enum class StreamState { off, live, idle, lost };
    /// How one connection of the follower ended.
    enum class Outcome { idle, ended, failed };

    WebsiteModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    const std::optional<std::string>& org() const { return org_; }

    rt::Prop<std::vector<Listed>> sites{};
    rt::Prop<std::optional<Site>> site{};
    /// Oldest first, one per id.
    rt::Prop<std::vector<Message>> messages{};
    /// Older messages than the first held exist.
    rt::Prop<bool> more{false};
    rt::Prop<std::optional<Runner>> runner{};
    /// What the studio assistant is typing now.
    rt::Prop<std::optional<std::string>> typing{};
    /// A load has finished at least once, with or without success.
    rt::Prop<bool> loaded{false};
    rt::Prop<StreamState> stream{StreamState::off};
    /// Raised to make the screen start the follower again.
    rt::Prop<std::int64_t> streamGeneration{0};
    rt::Prop<std::string> draft{};
    rt::Prop<Mode> mode{Mode::build};
    /// A send or a first start is on its way.
    rt::Prop<bool> sending{false};
    rt::Prop<std::optional<Problem>> sendProblem{};
    /// The key of the send or start on its way or last failed, with the body it was made for.
    std::optional<std::string> sendKey{};
    rt::Prop<bool> publishing{false};
    /// The screen shows the studio pane instead of the home.
    rt::Prop<bool> editing{false};
    /// The screen opens the review sheet at its next appearance.
    rt::Prop<bool> reviewOnLaunch{false};
    /// The resume point of the event stream.
    std::optional<std::string> lastEventId{};
    /// Seconds of silence after which a stream connection counts as lost.
    rt::Prop<double> readTimeout{45.0};
    /// Built-in demo data: loading, refreshing and the stream call nothing.
    rt::Prop<bool> demo{false};

    /// Fills the model with the demo's site, made at `made` (the demo's start: its dates stay those of that
    /// day at each refill).
    void showDemo(WallTime made);

    /// Lists the sites and opens the one open before (if still listed), else the first. Never fails.
    rt::Task<void> load();
    /// Reads one site and its chat at the same time; the model changes only when both went through.
    /// Throws the service's error.
    rt::Task<void> open(std::string siteId);
    /// Puts the page of messages before the first one in front of the chat.
    rt::Task<void> loadOlder();
    /// Reads the open site and its runner state again, each applied on its own; failures are dropped.
    rt::Task<void> refreshState();

    // The follower.

    /// Follows the open site's event stream, reconnecting, until the service says the studio is idle, the
    /// site goes, or the task is cancelled. Returns at once in demo mode.
    rt::Task<void> listen();
    /// One connection, from opening to its end.
    rt::Task<Outcome> listenOnce();
    /// One event folded into the model; a reset and a finished run start tasks of their own.
    void apply(const StudioEventsEvent& event);
    /// Reads the messages after the last one held, then refreshes the state.
    rt::Task<void> fillGap();
    /// Replaces the message with the same id in place, else appends it.
    void upsert(const Message& message);
    /// The wait after `failures` consecutive failed connections: 5 s per failure, at most 30.
    static double retryWait(std::int64_t failures);

    // Sending, starting and publishing.

    /// Sends `text` (else the draft), trimmed; true when the service took it.
    rt::Task<bool> send(std::optional<std::string> text, bool approve);
    /// Makes the business's first site, opens it and sends `words` as its first message.
    rt::Task<bool> start(std::string words);
    /// Puts the waiting version live under `key`; the problem to show, none on success or when nothing was
    /// tried.
    rt::Task<std::optional<Problem>> publish(std::string key);

    /// The latest version when it is ready and not live.
    [[nodiscard]] std::optional<Latest> waiting() const;
    [[nodiscard]] bool canPublish() const;
    /// The studio is on a run that has not ended.
    [[nodiscard]] bool working() const;
    /// What the preview shows: the running preview, else the waiting version, else the live site, else the
    /// latest version.
    [[nodiscard]] std::optional<std::string> previewURL() const;
    /// The latest version is the live one (in demo, once the person put the waiting change live).
    [[nodiscard]] bool latestLive() const;

    /// The words of a failed send or start: the service's own message for a server error it explains
    /// (not "unauthorized"), else the shared words of a failed write. None when the session ended.
    static std::optional<Problem> words(std::exception_ptr failure);
    /// "Someone changed the live site first."
    static Problem conflict();
    /// The text when it is an address with a scheme, none otherwise.
    static std::optional<std::string> address(std::string_view text);

private:
    static rt::Task<std::optional<Runner>> readState(std::shared_ptr<WebsiteModel> self,
                                                     std::map<std::string, std::string> path);
    rt::Task<std::optional<Message>> sendCall(std::string siteId, std::string text, std::string key,
                                              bool approve);
    rt::Task<std::string> startCall(std::string key);
    /// A lowercased UUID for a send or start of this body; the kept one when the body is the same.
    std::string keyFor(const std::string& body);

    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
    /// What `sendKey` was made for ("start" or the text, mode and action of a send).
    std::string keyBody_;
    /// In demo: the version the person put live, which each refill puts live again.
    std::optional<std::string> demoPublished_;
    /// Puts `version`, the open site's latest, live in the demo.
    void demoPublish(const Latest& version);
};

/// The built-in demo data of the website studio.
/// A demo business's site: live with one change waiting for the owner's OK, a job at work on the next one,
/// and the chat that led there.
namespace WebsiteDemo {
/// Its times are of the day of `made`, when the demo made them (now, without one).
std::optional<StudioSiteResponse> site(demo::Story story = demo::Story::bikeShop);
std::optional<StudioSiteResponse> site(demo::Story story, WallTime made);
std::vector<StudioMessagesResponse::Message> messages(demo::Story story = demo::Story::bikeShop);
std::vector<StudioMessagesResponse::Message> messages(demo::Story story, WallTime made);
std::optional<StudioStateResponse> runner(demo::Story story = demo::Story::bikeShop);
std::optional<StudioStateResponse> runner(demo::Story story, WallTime made);
/// The page found at `url`, whichever demo business's it is: the live site's is the page before the waiting
/// change, the change's preview the page after it; any other address shows `story`'s live page.
/// Once the person put the change live (`changeLive`), the live site's page is the page after it.
std::string page(const std::optional<std::string>& url, demo::Story story = demo::Story::bikeShop,
                 bool changeLive = false);
} // namespace WebsiteDemo

} // namespace tandro
