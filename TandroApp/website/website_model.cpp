// The website model's state and its reads: the site list, opening a site with its chat, older pages and the
// state refresh; the derived values the screens read; the demo switch.

#include "TandroApp/website/website_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/studio_endpoints.hpp"
#include "base/async/spawn.hpp"
#include "base/json/json.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <unordered_set>

namespace tandro {

using app::Call;

namespace {

/// The quiet read of a refresh: no flag, no problem, failures dropped.
app::Shown quietly() {
    return app::Shown{
        .raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }};
}

// Any phase not named here counts as still running, so a new final phase must be added or
// `working()` would stay true after it.
bool finished(const studio::Run::Phase& phase) {
    return phase == studio::Run::Phase::saved || phase == studio::Run::Phase::failed ||
           phase == studio::Run::Phase::cancelled;
}

} // namespace

std::string_view WebsiteModel::rawValue(Mode mode) {
    return mode == Mode::chat ? "chat" : "build";
}

std::optional<WebsiteModel::Mode> WebsiteModel::modeFrom(std::string_view raw) {
    if (raw == "build")
        return Mode::build;
    if (raw == "chat")
        return Mode::chat;
    return std::nullopt;
}

std::string_view WebsiteModel::title(Mode mode) {
    return mode == Mode::chat ? "Ask" : "Change";
}

WebsiteModel::WebsiteModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : client_(std::move(client)), org_(std::move(org)) {}

void WebsiteModel::showDemo(WallTime made) {
    demo = true;
    const auto story = demo::storyOf(org_);
    // The fresh site must be in place before `demoPublish` runs, since that works on the open
    // site; assigning it afterwards would undo the publish.
    site = WebsiteDemo::site(story, made);
    // What the person put live stays live: the refill's making of the same version goes live again.
    if (const auto& open = site.peek();
        demoPublished_ && open && open->latest && open->latest->id == *demoPublished_)
        demoPublish(*open->latest);
    sites = std::vector<Listed>{};
    messages = WebsiteDemo::messages(story, made);
    runner = WebsiteDemo::runner(story, made);
    loaded = true;
}

rt::Task<void> WebsiteModel::load() {
    // There is nothing to fetch here, yet `loaded` is still raised: the home treats a model that
    // has not loaded as loading and would otherwise stay in that state.
    if (!org_ || demo.peek()) {
        loaded = true;
        co_return;
    }
    // A static coroutine taking `self` as a parameter keeps the pointer in its own frame. A
    // capturing lambda would keep its captures in the lambda object, which can be gone when the
    // coroutine resumes.
    struct Body {
        static rt::Task<bool> run(WebsiteModel* self) {
            auto listing = self->client_->send<API::StudioSites>({.org = self->org_});
            StudioSitesResponse answer = co_await std::move(listing);
            self->sites = answer.sites;
            const auto& open = self->site.peek();
            const auto& list = answer.sites;
            auto chosen = open ? std::find_if(list.begin(), list.end(),
                                              [&](const Listed& s) { return s.id == open->id; })
                               : list.begin();
            // For an empty list `begin()` equals `end()`, so a business without sites ends here
            // with site and chat cleared, and still counts as a successful read.
            if (chosen == list.end()) {
                self->site = std::nullopt;
                self->messages = std::vector<Message>{};
                co_return false;
            }
            auto opening = self->open(chosen->id);
            co_await std::move(opening);
            co_return true;
        }
    };
    auto loading = attempt(Call::read, Body::run(this));
    auto outcome = co_await std::move(loading);
    if (outcome.failure) {
        if (auto words = outcome.words(Call::read))
            problem = *words;
    } else {
        problem = std::nullopt;
    }
    // Set after a failure too, so the home can leave its loading state and show the problem with a
    // retry.
    loaded = true;
}

rt::Task<void> WebsiteModel::open(std::string siteId) {
    if (!org_)
        co_return;
    const PathValues path{{"siteId", siteId}};
    // The chat read is spawned first so that it runs while the site is awaited below. From here
    // each way out must either join it or cancel it.
    auto chat = rt::spawn(rt::mainQueue(), client_->send<API::StudioMessages>(
                                               {.query = StudioMessagesQuery{}, .path = path, .org = org_}));
    std::optional<Site> answer;
    try {
        auto siteCall = client_->send<API::StudioSite>({.path = path, .org = org_});
        answer = co_await std::move(siteCall);
    } catch (...) {
        // The failure goes on to whoever opens the site; the chat read is not needed any more.
        chat.cancel();
        throw;
    }
    // A cancellation that came during the site read is passed on to the chat read before waiting
    // for it.
    if (rt::cancelled())
        chat.cancel();
    StudioMessagesResponse page;
    try {
        page = co_await chat.join();
    } catch (...) {
        chat.cancel();
        throw;
    }
    // The site's answer carries the runner in another type, converted here through JSON. A failed
    // conversion leaves the state empty and the site still opens. This must come before `answer`
    // is moved from.
    std::optional<Runner> state;
    try {
        state = json::convert<Runner>(answer->runner);
    } catch (...) {
    }
    // Nothing is awaited between these assignments, and both reads are done, so a failed open
    // leaves the previous site and its chat untouched.
    site = std::move(answer);
    runner = std::move(state);
    messages = std::move(page.messages);
    more = page.more;
}

rt::Task<void> WebsiteModel::loadOlder() {
    // The first held message is the cursor for the older page, so an empty chat cannot ask for
    // one. The `loading` check stops a second request for the same page while a read is under way.
    if (!org_ || !site.peek() || messages.peek().empty() || !more.peek() || loading.peek())
        co_return;
    auto reading = attempt(
        Call::read,
        client_->send<API::StudioMessages>(
            {.query = StudioMessagesQuery{.before = messages.peek().front().id, .after = {}, .limit = {}},
             .path = {{"siteId", site.peek()->id}},
             .org = org_}));
    auto outcome = co_await std::move(reading);
    if (outcome.failure) {
        if (auto words = outcome.words(Call::read))
            problem = *words;
        co_return;
    }
    // The chat is read again after the wait, so messages that arrived meanwhile are kept. On a
    // shared id the held message wins: a page of 1, 2, 3 before a held 3, 4 gives 1, 2 and then
    // the held 3, 4.
    const auto& held = messages.peek();
    std::unordered_set<std::string> ids;
    for (const auto& m : held)
        ids.insert(m.id);
    std::vector<Message> merged;
    for (auto& m : outcome.value->messages)
        if (!ids.contains(m.id))
            merged.push_back(std::move(m));
    merged.insert(merged.end(), held.begin(), held.end());
    messages = std::move(merged);
    more = outcome.value->more;
}

// Spawned as a task of its own, so it takes the shared pointer and the path by value: both live in
// the coroutine's frame until the read ends.
rt::Task<std::optional<WebsiteModel::Runner>> WebsiteModel::readState(std::shared_ptr<WebsiteModel> self,
                                                                      PathValues path) {
    auto reading = self->read(
        self->client_->send<API::StudioState>({.path = std::move(path), .org = self->org_}), quietly());
    co_return co_await std::move(reading);
}

rt::Task<void> WebsiteModel::refreshState() {
    if (!org_ || !site.peek() || demo.peek())
        co_return;
    const PathValues path{{"siteId", site.peek()->id}};
    auto state = rt::spawn(rt::mainQueue(), readState(shared_from_this(), path));
    auto siteRead = read(client_->send<API::StudioSite>({.path = path, .org = org_}), quietly());
    std::optional<Site> answer;
    try {
        answer = co_await std::move(siteRead);
    } catch (const rt::Cancelled&) {
        state.cancel();
        co_return;
    }
    // A failed site read gives no answer and leaves the old site in place; the runner state below
    // is still applied.
    if (answer)
        site = std::move(*answer);
    if (rt::cancelled())
        state.cancel();
    std::optional<Runner> fresh;
    try {
        fresh = co_await state.join();
    } catch (const rt::Cancelled&) {
        co_return;
    }
    if (!fresh)
        co_return;
    // Noted before `fresh` is moved from. Without a turn nobody is typing, so leftover text is
    // cleared; during a turn it stays.
    const bool noTurn = !fresh->turn;
    runner = std::move(*fresh);
    if (noTurn)
        typing = std::nullopt;
}

std::optional<WebsiteModel::Latest> WebsiteModel::waiting() const {
    const auto& open = site.get();
    if (!open || !open->latest)
        return std::nullopt;
    const Latest& latest = *open->latest;
    if (latest.status != Latest::Status::ready || latest.live)
        return std::nullopt;
    return latest;
}

bool WebsiteModel::canPublish() const {
    const auto& open = site.get();
    if (!open || !open->can.publish)
        return false;
    const auto version = waiting();
    // A version with no check can be published; one that has a check must have passed it.
    return version && (!version->check || *version->check == Latest::Check::passed);
}

bool WebsiteModel::working() const {
    const auto& state = runner.get();
    return state && state->run && !finished(state->run->phase);
}

std::optional<std::string> WebsiteModel::address(std::string_view text) {
    // `parse_uri` requires a scheme, so a bare host name or a relative path gives none. The text
    // is returned exactly as it came, not normalised.
    auto parsed = boost::urls::parse_uri(text);
    if (!parsed)
        return std::nullopt;
    return std::string(text);
}

bool WebsiteModel::latestLive() const {
    const auto& open = site.get();
    return open && open->latest && open->live && open->live->versionId == open->latest->id;
}

std::optional<std::string> WebsiteModel::previewURL() const {
    // Each source is used only if its address parses; otherwise the next is tried. A dev server
    // that is not ready is skipped, so a waiting version's preview shows until it is.
    if (const auto& state = runner.get(); state && state->dev && state->dev->ready)
        if (auto url = address(state->dev->url))
            return url;
    if (const auto version = waiting())
        if (auto url = address(version->previewUrl))
            return url;
    const auto& open = site.get();
    if (!open)
        return std::nullopt;
    if (open->liveUrl)
        if (auto url = address(*open->liveUrl))
            return url;
    if (open->latest)
        return address(open->latest->previewUrl);
    return std::nullopt;
}

} // namespace tandro
