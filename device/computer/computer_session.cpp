/*
 * Lets one task at a time control the desktop and takes control back when the task ends, sits
 * idle, or the owner touches the mouse or keyboard. begin checks permissions, claims the session,
 * installs the stop switch on the main queue and returns the display geometry; require is the
 * check for later steps. end and kill both drop the claim under lock_ first, then clean up, and
 * leave the switch, the timer and the hooks to the main queue. A killed task is remembered with
 * its reason, so it is refused if it comes back.
 */
#include "device/computer/computer_session.hpp"

#include "base/async/clock.hpp"
#include "base/async/executor.hpp"
#include "base/async/sleep.hpp"
#include "base/text/platform_words.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/device_data_error.hpp"
#include "platform/input/desktop_presence.hpp"
#include "platform/screen/displays.hpp"

#include <cmath>

namespace tandro::device {

namespace {

using platform::input::Disposition;
using platform::input::RawInput;

const KitBrand& brand() {
    return KitBrand::current();
}

// Fixed pieces are written for the original platform and read in this desktop's words.
std::string lw(std::string_view fixed) {
    return text::platformWords(fixed);
}

std::string otherTaskText() {
    return brand().name + lw(" is already using this Mac for another task.");
}

// To drive, begin wants two seconds without input. It looks every 500 ms and sleeps at most 12
// times, so it gives up after about six seconds.
constexpr rt::Duration kAwayAfter = std::chrono::seconds(2);
constexpr rt::Duration kWaitStep = std::chrono::milliseconds(500);
constexpr int kWaitSteps = 12;
constexpr std::size_t kStoppedKept = 50;
// More than 12 units of pointer travel within a one-second window counts as the owner's hand,
// except in the first half second of a session.
constexpr double kTravelLimit = 12;
constexpr rt::Duration kTravelWindow = std::chrono::seconds(1);
constexpr rt::Duration kTravelGrace = std::chrono::milliseconds(500);

} // namespace

// begin, end and kill take shared or weak pointers to the session from itself, so it has to be
// owned by a shared_ptr from the start.
std::shared_ptr<ComputerSession> ComputerSession::make(Parts parts) {
    return std::shared_ptr<ComputerSession>(new ComputerSession(std::move(parts)));
}

ComputerSession::ComputerSession(Parts parts)
    : parts_(std::move(parts)), lastActivity_(rt::clock().now()), moved_{rt::clock().now(), 0},
      beganAt_(rt::clock().now()) {}

// Always throws, so code after a call to it does not run. Callers may hold lock_: the guard
// releases it as the exception leaves.
void ComputerSession::refuse(const std::string& message) const {
    throw DeviceDataError(message);
}

void ComputerSession::setHooks(ComputerSessionHooks hooks) {
    std::lock_guard lock(hooksMutex_);
    hooks_ = std::move(hooks);
}

// Returns a copy, so hooks run without hooksMutex_ held and may themselves call setHooks.
ComputerSessionHooks ComputerSession::hooks() const {
    std::lock_guard lock(hooksMutex_);
    return hooks_;
}

// Without a presence source the screen counts as unlocked.
bool ComputerSession::screenLocked() {
    return parts_.presence && parts_.presence->screenLocked();
}

// Every refusal up to the claim leaves the session untouched, so those paths have nothing to undo.
// A repeated call for the task already in control refreshes its activity time and reads the
// geometry again, but keeps the mode, target and switch it started with.
rt::Task<ComputerGeometry> ComputerSession::begin(std::string taskId, std::string goal, ComputerMode mode,
                                                  std::optional<ComputerTargetApp> target) {
    auto self = shared_from_this();
    const auto& b = brand();
    if (!parts_.settings->enabled())
        refuse(b.Owner() + " hasn't turned on \u201cLet " + b.name + lw(" use this Mac\u201d (") + b.name +
               " Mac app: Settings, Hands).");
    if (!parts_.settings->screenRecordingGranted())
        refuse(b.name + lw(" needs Screen Recording on this Mac (Settings, Permissions)."));
    if (!parts_.settings->accessibilityGranted())
        refuse(b.name + lw(" needs Accessibility on this Mac to click and type (Settings, Permissions)."));
    if (auto message = parts_.accessibilityHealth())
        refuse(*message);
    if (auto reason = stoppedReason(taskId))
        refuse("STOPPED: " + *reason);
    if (screenLocked())
        refuse(lw("The Mac is locked. ") + b.name + " can't and won't unlock it; " + b.Owner() +
               lw(" needs to be at the Mac."));
    {
        // An early answer that spares the caller the wait below. It does not settle ownership,
        // since another task can claim the session during that wait; the check is made again when
        // claiming.
        std::lock_guard lock(lock_);
        if (taskId_ && *taskId_ != taskId)
            refuse(otherTaskText());
    }
    if (mode == ComputerMode::background && !target)
        refuse("Say which app to work in.");
    if (mode == ComputerMode::drive) {
        for (int slept = 0;; ++slept) {
            const auto idle = rt::secs(parts_.presence->secondsSinceInput());
            if (idle >= kAwayAfter)
                break;
            // Reached after the twelfth sleep and a thirteenth look at the idle time.
            if (slept == kWaitSteps)
                refuse(b.Owner() + lw(" is using the Mac right now, so ") + b.name +
                       " didn't take over. Try again when " + b.ownerPronouns.subjectIs +
                       " away from it, or work in the background.");
            // A false result means the sleep was cancelled. Nothing has been claimed yet, so
            // throwing is enough.
            const bool ok = co_await rt::sleepFor(kWaitStep);
            if (!ok)
                throw rt::Cancelled();
        }
    }
    bool continues = false;
    {
        // Claimed here, before the stop switch is made, so that two tasks never both take the session.
        std::lock_guard lock(lock_);
        if (taskId_ && *taskId_ == taskId) {
            lastActivity_ = rt::clock().now();
            continues = true;
        } else if (taskId_) {
            refuse(otherTaskText());
        } else {
            taskId_ = taskId;
            lastActivity_ = rt::clock().now();
        }
    }
    // Only a new session starts with the lines forgotten; a continuing one keeps them.
    if (!continues)
        parts_.forgetLines();
    if (!continues) {
        // Runs on the main queue, where stopOnMain also changes switchOn_. lock_ is not held
        // across the wait, so kill or end can take the claim away meanwhile.
        auto install = installSwitch(self, mode).on(rt::mainQueue());
        const bool installed = co_await std::move(install);
        if (!installed) {
            // Without a working stop switch the owner could not interrupt, so the claim is dropped
            // and the task refused.
            giveBack(taskId);
            if (mode == ComputerMode::drive)
                refuse(b.name + lw(" couldn't start its stop switch (Esc), so it won't control the Mac. "
                                   "Check Accessibility in System Settings, then try again."));
            refuse(b.name + lw(" couldn't set up its stop key (\u2303\u2325Esc), so it won't work in the "
                               "background. Another app may be using that key."));
        }
        bool stillOurs = false;
        {
            std::lock_guard lock(lock_);
            // The claim is checked and the mode and target stored under one lock, so a stop cannot
            // fall between the two.
            stillOurs = taskId_ == taskId;
            if (stillOurs) {
                mode_ = mode;
                target_ = target;
                // Restarted now that the switch is on, so the travel grace does not run out while
                // it is being installed.
                beganAt_ = rt::clock().now();
                moved_ = {beganAt_, 0};
            }
        }
        if (!stillOurs) {
            // Stopped or ended while the switch was being made: that stop already ran its clean-up.
            auto stop = ended(self, taskId).on(rt::mainQueue());
            co_await std::move(stop);
            // A kill leaves a reason to report; a plain end does not, and gives NO_SESSION.
            if (auto reason = stoppedReason(taskId))
                refuse("STOPPED: " + *reason);
            refuse("NO_SESSION: " + b.name + lw(" isn't controlling this Mac right now."));
        }
        // Temporaries stay out of the awaited expression (g++ 12 destroys them twice there).
        ComputerSessionStart start{taskId, goal, mode, target};
        auto begun = started(self, std::move(start)).on(rt::mainQueue());
        co_await std::move(begun);
        {
            std::lock_guard lock(lock_);
            // Time spent starting up does not count towards the idle limit.
            lastActivity_ = rt::clock().now();
        }
    }
    auto read = readGeometry(self).on(rt::mainQueue());
    auto geometry = co_await std::move(read);
    if (!geometry) {
        // A session begun by this call is ended again when the screen size can't be read. One that
        // was already running stays with its task.
        if (!continues) {
            auto ending = end(taskId);
            co_await std::move(ending);
        }
        refuse(b.name + lw(" can't read the size of this Mac's screen."));
    }
    co_return *geometry;
}

// Drops the claim only if this task still holds it, so a task that came in meanwhile is not thrown
// out. No other clean-up is needed, because the mode and target are not stored yet.
void ComputerSession::giveBack(const std::string& taskId) {
    std::lock_guard lock(lock_);
    if (taskId_ == taskId)
        taskId_.reset();
}

rt::Task<bool> ComputerSession::installSwitch(std::shared_ptr<ComputerSession> self, ComputerMode mode) {
    // Background work relies on a stop key from the hooks, while driving listens to raw input.
    if (mode == ComputerMode::background)
        co_return self->hooks().stopKey(true);
    if (self->switchOn_)
        co_return true;
    // The callback holds a weak pointer, so the switch does not keep the session alive. Once the
    // session is gone, events pass through.
    std::weak_ptr<ComputerSession> weak = self;
    const bool on = self->parts_.stopSwitch && self->parts_.stopSwitch->start([weak](const RawInput& event) {
        auto session = weak.lock();
        return session ? session->handle(event) : Disposition::pass;
    });
    self->switchOn_ = on;
    co_return on;
}

rt::Task<void> ComputerSession::started(std::shared_ptr<ComputerSession> self, ComputerSessionStart start) {
    // The previous loop is cancelled first, so a single idle loop runs for the session.
    self->idleTimer_.cancel();
    self->idleTimer_ = rt::spawn(rt::mainQueue(), idleLoop(self));
    self->hooks().onBegin(start);
    co_return;
}

rt::Task<std::optional<ComputerGeometry>>
ComputerSession::readGeometry(std::shared_ptr<ComputerSession> self) {
    if (!self->parts_.displays)
        co_return std::nullopt;
    co_return ComputerDisplay::geometry(*self->parts_.displays);
}

// The session is locked from the weak pointer only after each sleep and let go before the next, so
// the loop ends by itself once nobody else holds the session.
rt::Task<void> ComputerSession::idleLoop(std::weak_ptr<ComputerSession> weak) {
    for (;;) {
        const bool slept = co_await rt::sleepFor(idleTick);
        if (!slept)
            co_return;
        auto self = weak.lock();
        if (!self)
            co_return;
        std::optional<std::string> idleTask;
        {
            std::lock_guard lock(self->lock_);
            // The limit must be exceeded, and it is tested once per idleTick, so a session can
            // outlast idleLimit by about one tick.
            if (self->taskId_ && rt::clock().now() - self->lastActivity_ > idleLimit)
                idleTask = self->taskId_;
        }
        // Spawned rather than awaited, because end cancels idleTimer_, which is this very loop. If
        // the task has changed by then, end finds a different id and does nothing.
        if (idleTask)
            rt::spawn(rt::mainQueue(), self->end(*idleTask));
    }
}

// Must run on the main queue, as switchOn_ and idleTimer_ are used there without a lock. It may
// run twice for one task, or for a task whose onBegin never ran, when a stop arrives while begin
// is installing the switch. The onEnd and stopKey hooks have to cope with that.
void ComputerSession::stopOnMain(const std::string& taskId) {
    if (switchOn_ && parts_.stopSwitch)
        parts_.stopSwitch->stop();
    switchOn_ = false;
    const auto h = hooks();
    h.stopKey(false);
    idleTimer_.cancel();
    idleTimer_ = {};
    h.onEnd(taskId);
}

rt::Task<void> ComputerSession::ended(std::shared_ptr<ComputerSession> self, std::string taskId) {
    self->stopOnMain(taskId);
    co_return;
}

rt::Task<void> ComputerSession::end(std::string taskId) {
    auto self = shared_from_this();
    {
        std::lock_guard lock(lock_);
        // Whoever clears the claim does the clean-up, so a second end, or an end after kill,
        // returns here.
        if (taskId_ != taskId)
            co_return;
        taskId_.reset();
    }
    cleanUp(taskId);
    auto stop = ended(self, taskId).on(rt::mainQueue());
    co_await std::move(stop);
}

// Can be called on the thread that delivers input. The claim is gone before it returns, so require
// refuses the task at once, while the switch and the hooks follow later on the main queue.
void ComputerSession::kill(const std::string& reason) {
    std::string task;
    {
        std::lock_guard lock(lock_);
        if (!taskId_)
            return;
        task = *taskId_;
        // Stored under the same lock that clears the claim, so require reports STOPPED and not
        // NO_SESSION.
        stoppedTasks_[task] = reason;
        // The record is not trimmed one by one: the 51st stopped task empties it and leaves only
        // itself. Tasks stopped earlier then get NO_SESSION from require.
        if (stoppedTasks_.size() > kStoppedKept)
            stoppedTasks_ = {{task, reason}};
        taskId_.reset();
    }
    cleanUp(task);
    parts_.forgetLines();
    std::weak_ptr<ComputerSession> weak = weak_from_this();
    // Posted because handle calls kill from inside the switch's own callback, and the switch
    // should not be stopped from there. The weak pointer makes this a no-op if the session is gone
    // by then.
    rt::mainQueue().post([weak, task, reason] {
        auto self = weak.lock();
        if (!self)
            return;
        self->stopOnMain(task);
        self->hooks().onKill(task, reason);
    });
}

void ComputerSession::cleanUp(const std::string& taskId) {
    // The outside calls are made before lock_ is taken, so they may call back into the session.
    parts_.releaseTask(taskId);
    if (parts_.consent)
        parts_.consent->endTask(taskId);
    std::lock_guard lock(lock_);
    target_.reset();
    mode_ = ComputerMode::drive;
}

// Throws unless this task is in control and the screen is unlocked. Passing counts as activity and
// puts off the idle end.
void ComputerSession::require(const std::string& taskId) {
    const auto& b = brand();
    {
        std::lock_guard lock(lock_);
        // Looked up first, because a killed task has also lost its claim and would otherwise get
        // the less helpful NO_SESSION.
        if (auto found = stoppedTasks_.find(taskId); found != stoppedTasks_.end())
            refuse("STOPPED: " + found->second);
        if (taskId_ != taskId)
            refuse("NO_SESSION: " + b.name + lw(" isn't controlling this Mac right now."));
    }
    if (screenLocked())
        refuse(lw("The Mac is locked, so ") + b.name + " stopped.");
    std::lock_guard lock(lock_);
    // Compared again, since lock_ was free during the screen check and the session may have ended
    // or changed hands.
    if (taskId_ == taskId)
        lastActivity_ = rt::clock().now();
}

std::optional<std::string> ComputerSession::stoppedReason(const std::string& taskId) {
    std::lock_guard lock(lock_);
    auto found = stoppedTasks_.find(taskId);
    if (found == stoppedTasks_.end())
        return std::nullopt;
    return found->second;
}

bool ComputerSession::useApproval(const std::string& approvalId) {
    std::lock_guard lock(lock_);
    // True the first time an id is seen and false after that, so one approval covers one use.
    // cleanUp leaves the ids in place, so an id stays used after its task ends.
    return usedApprovals_.insert(approvalId).second;
}

// Refreshes the idle clock without checking who is in control.
void ComputerSession::touch() {
    std::lock_guard lock(lock_);
    lastActivity_ = rt::clock().now();
}

std::optional<std::string> ComputerSession::activeTask() {
    std::lock_guard lock(lock_);
    return taskId_;
}

std::optional<ComputerSession::Current> ComputerSession::current() {
    std::lock_guard lock(lock_);
    if (!taskId_)
        return std::nullopt;
    // While begin is still installing the switch, a claim exists but the mode and target are not
    // yet those of the new task.
    return Current{mode_, target_};
}

// Treats each event it gets during a session as the owner's own input. Everything passes on to the
// desktop except the Esc that stops the session.
Disposition ComputerSession::handle(const RawInput& event) {
    const auto& b = brand();
    {
        std::lock_guard lock(lock_);
        // The lock covers just this test, because kill takes lock_ itself.
        if (!taskId_)
            return Disposition::pass;
    }
    switch (event.kind) {
    case RawInput::Kind::buttonDown:
    case RawInput::Kind::scroll:
        kill(b.Owner() + " took the mouse, so " + b.name + " stopped.");
        return Disposition::pass;
    case RawInput::Kind::motion: {
        bool stop = false;
        {
            std::lock_guard lock(lock_);
            const auto now = rt::clock().now();
            // The window does not slide: the first motion more than a second after it opened
            // starts a new one from zero.
            if (now - moved_.since > kTravelWindow)
                moved_ = {now, 0};
            // Adds whole units on both axes: a move of 3 and -2 adds 5, so the third such move
            // within a second reaches 15 and stops the session. Moves under one unit add nothing,
            // and exactly 12 is still allowed.
            moved_.distance += std::abs(std::trunc(event.dx)) + std::abs(std::trunc(event.dy));
            // Travel during the grace period is still counted, so a large early move can stop the
            // session at the first motion after the half second, if the window is still open.
            stop = moved_.distance > kTravelLimit && now - beganAt_ > kTravelGrace;
        }
        if (stop)
            kill(b.Owner() + " moved the mouse, so " + b.name + " stopped.");
        return Disposition::pass;
    }
    case RawInput::Kind::keyDown:
        if (event.escape) {
            kill(b.Owner() + " pressed Esc.");
            // Dropped so that the Esc meant for the session does not also reach the application in
            // front.
            return Disposition::drop;
        }
        kill(b.Owner() + " started typing, so " + b.name + " stopped.");
        return Disposition::pass;
    }
    return Disposition::pass;
}

} // namespace tandro::device
