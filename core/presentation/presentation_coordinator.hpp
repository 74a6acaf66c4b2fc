#pragma once

#include "base/observe/prop.hpp"
#include "core/kit_brand.hpp"
#include "core/presentation/presentation_clock.hpp"
#include "core/presentation/presentation_kind.hpp"
#include "core/presentation/presentation_surface.hpp"
#include "core/presentation/presentation_timing.hpp"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandro {

// Nothing calls this yet: the desktop's sheets and notices, one at a time will.
/// What is presented: a copyable, comparable value whose id names the presentation (two requests with one id
/// are the same presentation) and whose kind sets its precedence.
template <class R>
concept PresentationRoute = std::copyable<R> && std::equality_comparable<R> && requires(const R& route) {
    { route.id() } -> std::convertible_to<std::string>;
    { route.kind() } -> std::same_as<PresentationKind>;
};

enum class PresentationPhase {
    presenting, // put on screen, its appearance not yet reported
    shown,
    dismissing, // on its way off screen
};

/// One presentation on screen.
struct PresentationLevel {
    std::string id;
    PresentationPhase phase = PresentationPhase::presenting;
    bool operator==(const PresentationLevel&) const = default;
};

/// One outstanding request to present. Callers read route, origin, seq, heldBy, busy, id() and kind(); the
/// other fields are the coordinator's own.
template <PresentationRoute Route> struct PresentationEntry {
    PresentationEntry(Route route, PresentationOrigin origin, std::int64_t seq)
        : route(std::move(route)), origin(origin), seq(seq) {}

    Route route;
    PresentationOrigin origin = PresentationOrigin::inApp;
    /// Recency: larger is more recent.
    std::int64_t seq = 0;
    /// The request that pushed this one aside; while set, it is left out of planning.
    std::optional<std::string> heldBy;
    /// In the middle of something: must not be closed or replaced.
    bool busy = false;
    std::optional<double> busySince;
    /// Closed while busy: removed once it is idle.
    bool closeWhenIdle = false;
    /// No plan has left it out since it was last asked; only a fresh request may preempt.
    bool fresh = true;
    /// Failed appear attempts.
    std::int64_t attempts = 0;
    /// Its level has been on screen since it was last asked.
    bool appeared = false;
    /// A plan left it out since it was last asked.
    bool waited = false;
    /// Dropped if still not on screen by then.
    std::optional<double> expiresAt;

    std::string id() const { return route.id(); }
    PresentationKind kind() const { return route.kind(); }

    bool operator==(const PresentationEntry&) const = default;
};

/// Decides which requested presentations are on screen, stacked how, and when each goes on or off. Callers
/// ask (present), close and mark busy; the view layer shows `levels` (through route(at:)) and reports back
/// (didAppear, didDismiss, userDismissed). After every change the coordinator plans the wanted stack, at
/// most two deep, and moves the screen one action towards it. Watchdogs cover a view layer that does not
/// report, retries with a doubling wait a screen that is blocked, a busy limit requests busy too long, and
/// an expiry requests that waited too long. Main queue only; made with make() (its timers hold it weakly).
template <PresentationRoute Route>
class PresentationCoordinator final : public rt::Observable,
                                      public std::enable_shared_from_this<PresentationCoordinator<Route>> {
public:
    using Entry = PresentationEntry<Route>;
    using Level = PresentationLevel;
    using Phase = PresentationPhase;
    using Timing = PresentationTiming;

    static std::shared_ptr<PresentationCoordinator> make(std::shared_ptr<PresentationClock> clock,
                                                         Timing timing) {
        return std::shared_ptr<PresentationCoordinator>(
            new PresentationCoordinator(std::move(clock), timing));
    }

    /// Outstanding requests in the order first asked. Every write notifies.
    const std::vector<Entry>& entries() const { return entries_.get(); }
    /// Presentations on screen, bottom first, at most two. Every write notifies.
    const std::vector<Level>& levels() const { return levels_.get(); }
    const Timing& timing() const { return timing_; }

    /// The view layer; held weakly.
    std::weak_ptr<PresentationSurface> surface;
    /// One line per decision.
    std::function<void(const std::string&)> log = [](const std::string&) {};
    /// Whether a request pushed aside waits for its turn (true) or is ended (false).
    std::function<bool(const Route&)> keepsWhenPushedAside = [](const Route&) { return true; };

    // --- callers

    /// Asks for the route. With `expiresAfter`, the request is dropped if still not on screen by then.
    void present(const Route& route, PresentationOrigin origin, std::optional<double> expiresAfter = {}) {
        ++seq_;
        const std::string id = route.id();
        if (!find(id)) {
            if (replacesSameKind(route.kind())) {
                for (const Entry& other : copyOfEntries()) {
                    if (other.kind() == route.kind() && !pinned(other.id())) {
                        remove(other.id());
                    }
                }
            }
            Entry entry(route, origin, seq_);
            entries_.mutate([&](std::vector<Entry>& list) { list.push_back(std::move(entry)); });
            say("asked for " + id + " (" + std::string(rawValue(origin)) + ")");
        } else {
            edit(id, [&](Entry& entry) {
                entry.route = route;
                if (clearsOtherSheets(origin)) {
                    entry.origin = origin;
                    entry.seq = seq_;
                    entry.heldBy.reset();
                    entry.attempts = 0;
                    entry.fresh = true;
                    entry.appeared = false;
                    entry.waited = false;
                }
            });
            if (auto shown = levelRoutes_.find(id); shown != levelRoutes_.end()) {
                shown->second = route;
            }
            say("asked again for " + id + " (" + std::string(rawValue(origin)) + ")");
        }
        reconcile();
        if (expiresAfter && find(id) && !showsInPhase(id, Phase::shown)) {
            const double at = clock_->now() + *expiresAfter;
            edit(id, [&](Entry& entry) { entry.expiresAt = at; });
        }
        armExpiryTimer();
    }

    /// Closes the request, or marks it to close once it (and any level above it) is no longer busy.
    void close(const std::string& id) {
        const Entry* entry = find(id);
        if (!entry) {
            return;
        }
        if (entry->busy || busyAbove(id)) {
            edit(id, [](Entry& e) { e.closeWhenIdle = true; });
            say(id + " closes when it's done");
            return;
        }
        remove(id);
        say("closed " + id);
        reconcile();
    }

    void close(PresentationKind kind) {
        for (const Entry& entry : copyOfEntries()) {
            if (entry.kind() == kind) {
                close(entry.id());
            }
        }
    }

    /// Closes every request whose kind `keeping` does not keep.
    void closeAll(const std::function<bool(PresentationKind)>& keeping) {
        const auto list = copyOfEntries();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (!keeping(it->kind())) {
                close(it->id());
            }
        }
        std::string line = "closed everything";
        const auto& left = entries_.peek();
        for (std::size_t i = 0; i < left.size(); ++i) {
            line += (i == 0 ? " but " : ", ") + left[i].id();
        }
        say(line);
    }

    /// Removes the requests not on screen and not busy whose route matches.
    void closeWaiting(const std::function<bool(const Route&)>& where) {
        for (const Entry& entry : copyOfEntries()) {
            const std::string id = entry.id();
            if (!lastLevel(id) && !entry.busy && where(entry.route)) {
                remove(id);
                say(id + " no longer needed");
            }
        }
        reconcile();
    }

    void setBusy(const std::string& id, bool busy) {
        const Entry* entry = find(id);
        if (!entry || entry->busy == busy) {
            return;
        }
        const std::optional<double> since = busy ? std::optional<double>(clock_->now()) : std::nullopt;
        edit(id, [&](Entry& e) {
            e.busy = busy;
            e.busySince = since;
        });
        armBusyTimer();
        if (busy) {
            return;
        }
        const auto list = copyOfEntries();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->closeWhenIdle && !pinned(it->id())) {
                remove(it->id());
            }
        }
        reconcile();
    }

    /// Forgets every failed attempt and blocked try, and plans again.
    void retry() {
        entries_.mutate([](std::vector<Entry>& list) {
            for (Entry& entry : list) {
                entry.attempts = 0;
            }
        });
        blockedTries_ = 0;
        reconcile();
    }

    // --- the view layer

    void didAppear(const std::string& id) {
        const auto at = lastLevel(id);
        if (!at || levels_.peek()[*at].phase != Phase::presenting) {
            return;
        }
        levels_.mutate([&](std::vector<Level>& list) { list[*at].phase = Phase::shown; });
        edit(id, [](Entry& e) {
            e.attempts = 0;
            e.appeared = true;
            e.expiresAt.reset();
        });
        blockedTries_ = 0;
        cancelWatchdog();
        say(id + " is up");
        reconcile();
    }

    void didDismiss(const std::string& id) {
        const auto at = lastLevel(id);
        if (!at) {
            return;
        }
        if (levels_.peek()[*at].phase != Phase::dismissing) {
            say(id + " went away by itself");
        }
        dropLevelsFrom(*at);
        cancelWatchdog();
        reconcile();
    }

    void userDismissed(const std::string& id) {
        const auto at = lastLevel(id);
        if (!at || levels_.peek()[*at].phase == Phase::dismissing || pinned(id)) {
            return;
        }
        remove(id);
        levels_.mutate([&](std::vector<Level>& list) {
            for (std::size_t i = *at; i < list.size(); ++i) {
                list[i].phase = Phase::dismissing;
            }
        });
        say(id + " closed by " + KitBrand::current().owner);
        armWatchdog(timing_.dismiss, id);
    }

    /// The route to show at a stack position; none for a position without level or with one on its way out.
    std::optional<Route> route(int position) const {
        const auto& list = levels_.get();
        if (position < 0 || static_cast<std::size_t>(position) >= list.size() ||
            list[static_cast<std::size_t>(position)].phase == Phase::dismissing) {
            return std::nullopt;
        }
        const std::string& id = list[static_cast<std::size_t>(position)].id;
        if (const Entry* entry = findObserved(id)) {
            return entry->route;
        }
        if (auto kept = levelRoutes_.find(id); kept != levelRoutes_.end()) {
            return kept->second;
        }
        return std::nullopt;
    }

    // --- queries

    std::optional<Entry> entry(const std::string& id) const {
        const Entry* found = findObserved(id);
        return found ? std::optional<Entry>(*found) : std::nullopt;
    }
    bool isWanted(const std::string& id) const { return findObserved(id) != nullptr; }

    /// The route of the most recent request of the kind, on screen or not.
    std::optional<Route> wanted(PresentationKind kind) const {
        const Entry* best = nullptr;
        for (const Entry& entry : entries_.get()) {
            if (entry.kind() == kind && (!best || entry.seq > best->seq)) {
                best = &entry;
            }
        }
        return best ? std::optional<Route>(best->route) : std::nullopt;
    }

    /// A level presenting or shown belongs to a request of the kind.
    bool isOnScreen(PresentationKind kind) const {
        return anyLevel(kind, [](Phase phase) { return phase != Phase::dismissing; });
    }
    /// A level shown belongs to a request of the kind.
    bool isShown(PresentationKind kind) const {
        return anyLevel(kind, [](Phase phase) { return phase == Phase::shown; });
    }

    /// The kinds of the levels, bottom first, leaving out levels whose request is gone.
    std::vector<PresentationKind> onScreen() const {
        std::vector<PresentationKind> out;
        for (const Level& level : levels_.get()) {
            if (const Entry* entry = findObserved(level.id)) {
                out.push_back(entry->kind());
            }
        }
        return out;
    }

    /// The view layer holds off presses while a request is busy, two levels exist, or a level is moving.
    bool holdsPresses() const {
        const auto& list = levels_.get();
        if (list.size() >= 2) {
            return true;
        }
        for (const Level& level : list) {
            if (level.phase != Phase::shown) {
                return true;
            }
        }
        for (const Entry& entry : entries_.get()) {
            if (entry.busy) {
                return true;
            }
        }
        return false;
    }

    /// Whether the presentation may start its activity by itself when it comes on screen: it exists, has not
    /// appeared, never had to wait, and was not asked automatically.
    bool mayAutostart(const std::string& id) const {
        const Entry* entry = findObserved(id);
        return entry && !entry->appeared && !entry->waited && clearsOtherSheets(entry->origin);
    }

    /// Whether a newly asked request `a` may push aside `b`, which is on screen.
    static bool canPreempt(const Entry& a, const Entry& b) {
        if (b.busy || !a.fresh) {
            return false;
        }
        if (isCall(a.kind())) {
            return !isCall(b.kind()) || a.origin != PresentationOrigin::automatic;
        }
        if (isCall(b.kind())) {
            return false;
        }
        switch (a.origin) {
        case PresentationOrigin::link:
        case PresentationOrigin::notification:
        case PresentationOrigin::liveActivity:
            return rank(a.kind()) >= rank(b.kind());
        case PresentationOrigin::inApp:
        case PresentationOrigin::hardware:
            return true;
        case PresentationOrigin::automatic:
            return false;
        }
        return false;
    }

private:
    struct Plan {
        std::vector<std::string> ids;
        std::vector<std::pair<std::string, std::string>> displaced; // (pushed aside, newcomer)
        bool frozen = false;
    };

    PresentationCoordinator(std::shared_ptr<PresentationClock> clock, Timing timing)
        : clock_(std::move(clock)), timing_(timing) {}

    // Precedence: a ranks below b (lower rank, or the older of equal ranks).
    static bool before(const Entry& a, const Entry& b) {
        if (rank(a.kind()) == rank(b.kind())) {
            return a.seq < b.seq;
        }
        return rank(a.kind()) < rank(b.kind());
    }

    void say(const std::string& line) {
        if (log) {
            log(line);
        }
    }

    const Entry* find(const std::string& id) const {
        for (const Entry& entry : entries_.peek()) {
            if (entry.id() == id) {
                return &entry;
            }
        }
        return nullptr;
    }
    const Entry* findObserved(const std::string& id) const {
        (void)entries_.get();
        return find(id);
    }
    std::vector<Entry> copyOfEntries() const { return entries_.peek(); }

    template <class F> void edit(const std::string& id, F&& change) {
        entries_.mutate([&](std::vector<Entry>& list) {
            for (Entry& entry : list) {
                if (entry.id() == id) {
                    change(entry);
                    return;
                }
            }
        });
    }

    void remove(const std::string& id) {
        entries_.mutate([&](std::vector<Entry>& list) {
            std::erase_if(list, [&](const Entry& entry) { return entry.id() == id; });
        });
    }

    std::optional<std::size_t> lastLevel(const std::string& id) const {
        const auto& list = levels_.peek();
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i].id == id) {
                return i;
            }
        }
        return std::nullopt;
    }

    bool showsInPhase(const std::string& id, Phase phase) const {
        for (const Level& level : levels_.peek()) {
            if (level.id == id && level.phase == phase) {
                return true;
            }
        }
        return false;
    }

    template <class P> bool anyLevel(PresentationKind kind, P phaseMatches) const {
        for (const Level& level : levels_.get()) {
            const Entry* entry = findObserved(level.id);
            if (entry && entry->kind() == kind && phaseMatches(level.phase)) {
                return true;
            }
        }
        return false;
    }

    bool busyAbove(const std::string& id) const {
        const auto& list = levels_.peek();
        std::size_t first = list.size();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].id == id) {
                first = i;
                break;
            }
        }
        for (std::size_t i = first + 1; i < list.size(); ++i) {
            const Entry* entry = find(list[i].id);
            if (entry && entry->busy) {
                return true;
            }
        }
        return false;
    }

    bool pinned(const std::string& id) const {
        const Entry* entry = find(id);
        return (entry && entry->busy) || busyAbove(id);
    }

    void dropLevelsFrom(std::size_t at) {
        levels_.mutate([&](std::vector<Level>& list) { list.resize(std::min(at, list.size())); });
    }

    // --- planning

    Plan plan() const {
        const auto& levels = levels_.peek();
        for (const Level& level : levels) {
            const Entry* entry = find(level.id);
            if (entry && entry->busy) {
                Plan frozen;
                for (const Level& l : levels) {
                    frozen.ids.push_back(l.id);
                }
                frozen.frozen = true;
                return frozen;
            }
        }
        std::vector<const Entry*> pool;
        for (const Entry& entry : entries_.peek()) {
            if (!entry.heldBy && entry.attempts < timing_.maxAttempts) {
                pool.push_back(&entry);
            }
        }
        Plan out;
        const Entry* below = nullptr;
        for (std::size_t position = 0; position < 2; ++position) {
            std::vector<const Entry*> candidates;
            for (const Entry* entry : pool) {
                const std::string id = entry->id();
                if (std::find(out.ids.begin(), out.ids.end(), id) != out.ids.end()) {
                    continue;
                }
                if (below && !hosts(below->kind(), entry->kind())) {
                    continue;
                }
                candidates.push_back(entry);
            }
            const Entry* current = nullptr;
            if (position < levels.size()) {
                for (const Entry* candidate : candidates) {
                    if (candidate->id() == levels[position].id) {
                        current = candidate;
                    }
                }
            }
            const Entry* pick = nullptr;
            if (!current) {
                pick = best(candidates);
            } else {
                std::vector<const Entry*> challengers;
                for (const Entry* candidate : candidates) {
                    if (candidate->id() != current->id() && !hosts(current->kind(), candidate->kind()) &&
                        canPreempt(*candidate, *current)) {
                        challengers.push_back(candidate);
                    }
                }
                if (!challengers.empty()) {
                    pick = best(challengers);
                    out.displaced.emplace_back(current->id(), pick->id());
                } else {
                    pick = current;
                }
            }
            if (!pick) {
                break;
            }
            out.ids.push_back(pick->id());
            below = pick;
        }
        return out;
    }

    static const Entry* best(const std::vector<const Entry*>& list) {
        const Entry* top = nullptr;
        for (const Entry* entry : list) {
            if (!top || before(*top, *entry)) {
                top = entry;
            }
        }
        return top;
    }

    // --- moving the screen

    void reconcile() {
        if (reconciling_) {
            again_ = true;
            return;
        }
        reconciling_ = true;
        do {
            again_ = false;
            step();
        } while (again_);
        reconciling_ = false;
    }

    void step() {
        for (const Level& level : levels_.peek()) {
            if (level.phase != Phase::shown) {
                return;
            }
        }
        releaseHolds();
        const Plan wanted = plan();
        const auto planned = [&](const std::string& id) {
            return std::find(wanted.ids.begin(), wanted.ids.end(), id) != wanted.ids.end();
        };
        entries_.mutate([&](std::vector<Entry>& list) {
            for (Entry& entry : list) {
                if (!planned(entry.id())) {
                    entry.waited = true;
                    if (!wanted.frozen) {
                        entry.fresh = false;
                    }
                }
            }
        });
        for (const auto& [gone, newcomer] : wanted.displaced) {
            const Entry* entry = find(gone);
            if (!entry) {
                continue;
            }
            const Route route = entry->route;
            if (startsSomething(route.kind()) || !keepsWhenPushedAside(route)) {
                remove(gone);
                say(gone + " ended by " + newcomer);
            } else {
                edit(gone, [&by = newcomer](Entry& e) { e.heldBy = by; });
                say(gone + " waits for " + newcomer);
            }
        }
        const auto& levels = levels_.peek();
        std::size_t k = 0;
        while (k < levels.size() && k < wanted.ids.size() && levels[k].id == wanted.ids[k]) {
            ++k;
        }
        if (k < levels.size()) {
            const std::string top = levels.back().id;
            levels_.mutate([](std::vector<Level>& list) { list.back().phase = Phase::dismissing; });
            armWatchdog(timing_.dismiss, top);
            return;
        }
        if (k >= wanted.ids.size()) {
            return;
        }
        const std::string id = wanted.ids[k];
        const Entry* entry = find(id);
        if (!entry) {
            return;
        }
        const PresentationOrigin origin = entry->origin;
        const auto shownOn = surface.lock();
        const PresentationBlocker blocker =
            shownOn ? shownOn->blocker(static_cast<int>(k)) : PresentationBlocker::none;
        switch (blocker) {
        case PresentationBlocker::none: {
            const Entry* still = find(id);
            if (!still) {
                return;
            }
            const Route route = still->route;
            levels_.mutate([&](std::vector<Level>& list) { list.push_back(Level{id, Phase::presenting}); });
            std::erase_if(levelRoutes_, [&](const auto& kept) { return !lastLevel(kept.first); });
            levelRoutes_.insert_or_assign(id, route);
            armWatchdog(timing_.appear, id);
            break;
        }
        case PresentationBlocker::closable:
            if (!clearsOtherSheets(origin) || blockedTries_ == 0) {
                scheduleRetry(std::nullopt);
            } else {
                clearOther();
            }
            break;
        case PresentationBlocker::leaving:
        case PresentationBlocker::foreign:
            scheduleRetry(std::nullopt);
            break;
        }
    }

    void releaseHolds() {
        std::vector<std::string> released;
        for (const Entry& entry : entries_.peek()) {
            if (entry.heldBy && !find(*entry.heldBy)) {
                released.push_back(entry.id());
            }
        }
        for (const std::string& id : released) {
            edit(id, [](Entry& e) { e.heldBy.reset(); });
        }
    }

    // --- timers

    template <class F> std::unique_ptr<PresentationTimer> after(double seconds, F action) {
        std::weak_ptr<PresentationCoordinator> weak = this->weak_from_this();
        return clock_->schedule(seconds, [weak, action]() {
            if (auto self = weak.lock()) {
                action(*self);
            }
        });
    }

    static void drop(std::unique_ptr<PresentationTimer>& timer) {
        if (timer) {
            timer->cancel();
            timer.reset();
        }
    }

    void armWatchdog(double seconds, const std::string& id) {
        drop(watchdog_);
        watchdog_ = after(seconds, [id](PresentationCoordinator& self) { self.watchdogFired(id); });
    }

    void cancelWatchdog() { drop(watchdog_); }

    void watchdogFired(const std::string& id) {
        watchdog_.reset();
        const auto at = lastLevel(id);
        if (!at) {
            return;
        }
        switch (levels_.peek()[*at].phase) {
        case Phase::presenting: {
            dropLevelsFrom(*at);
            edit(id, [](Entry& e) { ++e.attempts; });
            const Entry* entry = find(id);
            const std::int64_t n = entry ? entry->attempts : 0;
            say(id + " didn't appear (try " + std::to_string(n) + ")");
            if (entry && n >= timing_.maxAttempts) {
                say(id + " waits for the app to come forward");
            }
            scheduleRetry(n);
            break;
        }
        case Phase::shown:
            break;
        case Phase::dismissing:
            say(id + " didn't report going; taken as gone");
            dropLevelsFrom(*at);
            reconcile();
            break;
        }
    }

    void scheduleRetry(std::optional<std::int64_t> attempt) {
        drop(retryTimer_);
        std::int64_t n = 0;
        if (attempt) {
            n = *attempt;
        } else {
            n = ++blockedTries_;
        }
        retryTimer_ = after(timing_.retryWait(n), [](PresentationCoordinator& self) {
            self.retryTimer_.reset();
            self.reconcile();
        });
    }

    void clearOther() {
        const auto shownOn = surface.lock();
        if (clearing_ || !shownOn) {
            return;
        }
        clearing_ = true;
        say("closing a sheet in the way");
        clearTimer_ = after(timing_.clear, [](PresentationCoordinator& self) { self.cleared(); });
        std::weak_ptr<PresentationCoordinator> weak = this->weak_from_this();
        shownOn->clearBlocker([weak] {
            if (auto self = weak.lock()) {
                self->cleared();
            }
        });
    }

    void cleared() {
        if (!clearing_) {
            return;
        }
        clearing_ = false;
        blockedTries_ = 0;
        drop(clearTimer_);
        reconcile();
    }

    void armBusyTimer() {
        drop(busyTimer_);
        std::optional<double> earliest;
        for (const Entry& entry : entries_.peek()) {
            if (entry.busySince && (!earliest || *entry.busySince < *earliest)) {
                earliest = entry.busySince;
            }
        }
        if (!earliest) {
            return;
        }
        const double wait = std::max(*earliest + timing_.busyLimit - clock_->now(), 0.0);
        busyTimer_ = after(wait, [](PresentationCoordinator& self) { self.busyExpired(); });
    }

    void busyExpired() {
        busyTimer_.reset();
        const double now = clock_->now();
        for (const Entry& entry : copyOfEntries()) {
            if (entry.busy && now - entry.busySince.value_or(now) >= timing_.busyLimit - 0.001) {
                say(entry.id() + " was busy too long; freed");
                setBusy(entry.id(), false);
            }
        }
        armBusyTimer();
    }

    void armExpiryTimer() {
        drop(expiryTimer_);
        std::optional<double> earliest;
        for (const Entry& entry : entries_.peek()) {
            if (entry.expiresAt && (!earliest || *entry.expiresAt < *earliest)) {
                earliest = entry.expiresAt;
            }
        }
        if (!earliest) {
            return;
        }
        const double wait = std::max(*earliest - clock_->now(), 0.0);
        expiryTimer_ = after(wait, [](PresentationCoordinator& self) { self.expire(); });
    }

    void expire() {
        expiryTimer_.reset();
        const double due = clock_->now() + 0.001;
        for (const Entry& entry : copyOfEntries()) {
            if (!entry.expiresAt || *entry.expiresAt > due) {
                continue;
            }
            const std::string id = entry.id();
            if (lastLevel(id)) {
                edit(id, [](Entry& e) { e.expiresAt.reset(); });
            } else {
                remove(id);
                say(id + " waited too long; dropped");
            }
        }
        armExpiryTimer();
        reconcile();
    }

    rt::Prop<std::vector<Entry>> entries_{{}, rt::Notify::everyWrite};
    rt::Prop<std::vector<Level>> levels_{{}, rt::Notify::everyWrite};
    std::shared_ptr<PresentationClock> clock_;
    Timing timing_;
    std::int64_t seq_ = 0;
    std::unique_ptr<PresentationTimer> watchdog_;
    std::unique_ptr<PresentationTimer> retryTimer_;
    std::unique_ptr<PresentationTimer> busyTimer_;
    std::unique_ptr<PresentationTimer> clearTimer_;
    std::unique_ptr<PresentationTimer> expiryTimer_;
    bool clearing_ = false;
    std::int64_t blockedTries_ = 0;
    bool reconciling_ = false;
    bool again_ = false;
    /// The route each level shows, so that a level can still be drawn after its request is gone.
    std::map<std::string, Route> levelRoutes_;
};

} // namespace tandro
