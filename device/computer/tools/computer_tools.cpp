/*
 * Takes a named tool call, checks that the owner has turned the feature on, reports progress on
 * the main queue and runs the matching handler on the engine's input queue. The rest is shared by
 * the handlers: a gate decision becomes proceed, held or refused, consent is asked per app, and
 * typing waits while secure input is on. Tier 1 or lower proceeds, tier 2 needs an approval that
 * still fits the target, and anything higher is refused. Requests that cannot be carried out leave
 * as DeviceDataError.
 */
#include "device/computer/tools/computer_tools.hpp"

#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/text/platform_words.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/computer/tools/tool_text.hpp"
#include "device/device_data_error.hpp"
#include "platform/input/desktop_presence.hpp"

#include <cmath>

namespace tandro::device {

using tools::lw;

namespace {

const KitBrand& brand() {
    return KitBrand::current();
}

// The pointer reaches into the object and lives only as long as it does. A missing key and a value
// that isn't a string both give null.
const std::string* textOf(const JSONObject& object, std::string_view key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : found->second.ifString();
}

} // namespace

ComputerTools::ComputerTools(Parts parts) : parts_(std::move(parts)) {}

std::string ComputerTools::taskOf(const JSONObject& args) const {
    auto task = args.string("taskId");
    // The limit counts visible characters and not bytes, so 80 accented letters pass although they
    // take more than 80 bytes.
    if (!task || task->empty() || text::graphemeCount(*task) > 80)
        throw DeviceDataError("Missing the task.");
    return *task;
}

// Name and arguments are taken by value because the coroutine is suspended on its way between
// queues, and a reference to the caller's objects could be gone by then.
rt::Task<std::string> ComputerTools::run(std::string name, JSONObject args) {
    const auto& b = brand();
    if (!parts_.engine->settings->enabled())
        throw DeviceDataError(b.Owner() + " hasn't turned on \u201cLet " + b.name +
                              lw(" use this Mac\u201d (") + b.name + " Mac app: Settings, Hands).");
    std::optional<JSONValue> progressValue;
    if (auto found = args.find("progress"); found != args.end())
        progressValue = found->second;
    if (auto progress = ComputerProgress::from(progressValue)) {
        auto task = args.string("taskId");
        // Progress for a task that isn't the active one is dropped without an error, and the tool
        // call itself still goes on.
        if (task && session().activeTask() == *task) {
            auto hooks = session().hooks();
            // Captures nothing and takes everything as parameters: a coroutine copies its
            // parameters into its own frame, while captures stay in the lambda object and could be
            // gone when it resumes.
            auto call = [](ComputerSessionHooks h, std::string id, ComputerProgress p) -> rt::Task<void> {
                h.onProgress(id, p);
                co_return;
            };
            auto report = call(hooks, *task, *progress).on(rt::mainQueue());
            // Waiting here means the progress hook has finished before the tool starts.
            co_await std::move(report);
        }
    }
    // From here on the work belongs to the input queue, so the blocking pauses between input
    // events don't hold up the main queue.
    auto routed = route(std::move(name), std::move(args)).on(parts_.engine->inputQueue);
    co_return co_await std::move(routed);
}

rt::Task<std::string> ComputerTools::route(std::string name, JSONObject args) {
    if (name == "computer_session")
        co_return co_await sessionCall(std::move(args));
    if (name == "computer_screenshot")
        co_return co_await screenshot(std::move(args));
    if (name == "computer_action")
        co_return co_await actions(std::move(args));
    if (name == "computer_ax_tree")
        co_return co_await axTree(std::move(args));
    if (name == "computer_structured")
        co_return co_await structured(std::move(args));
    if (name == "computer_background")
        co_return co_await background(std::move(args));
    throw DeviceDataError("This version of the " + brand().name + " Mac app doesn't know \u201c" + name +
                          "\u201d. Update the app.");
}

// The session tool.

rt::Task<std::string> ComputerTools::sessionCall(JSONObject args) {
    const auto& b = brand();
    const std::string taskId = taskOf(args);
    const auto op = args.string("op");
    if (!op || (*op != "begin" && *op != "end" && *op != "consent" && *op != "presence"))
        throw DeviceDataError("Say begin or end.");
    if (*op == "begin") {
        // Only the exact word "background" chooses that mode; a missing or different word means
        // drive.
        const ComputerMode mode = args.string("mode") == std::optional<std::string>("background")
                                      ? ComputerMode::background
                                      : ComputerMode::drive;
        const std::string goal = args.string("goal").value_or("");
        std::optional<ComputerTargetApp> target;
        // A background session needs an app to work in. The stop, permission and lock checks all
        // come before openBehind, so a begin that fails one of them never reaches the app.
        if (mode == ComputerMode::background) {
            if (auto reason = session().stoppedReason(taskId))
                throw DeviceDataError("STOPPED: " + *reason);
            if (!parts_.engine->settings->accessibilityGranted())
                throw DeviceDataError(
                    b.name +
                    lw(" needs Accessibility on this Mac to click and type (Settings, Permissions)."));
            if (session().screenLocked())
                throw DeviceDataError(lw("The Mac is locked. ") + b.name + " can't and won't unlock it; " +
                                      b.Owner() + lw(" needs to be at the Mac."));
            const auto app = args.string("app");
            if (!app || app->empty())
                throw DeviceDataError(lw("There's no app called \u201c\u201d on this Mac."));
            target = parts_.readers->openBehind(*app, parts_.engine->settings->offLimits());
            if (!target)
                throw DeviceDataError("There's no app called \u201c" + *app + lw("\u201d on this Mac."));
            // Asked after opening because it judges the app that was actually found and not the
            // name the caller gave.
            if (auto refusal = parts_.readers->refusal(*target, parts_.engine->settings->offLimits()))
                throw DeviceDataError(*refusal);
        }
        auto begin = session().begin(taskId, goal, mode, target);
        const ComputerGeometry geometry = co_await std::move(begin);
        // The values are given by position and must follow the order of the fields. Neighbours
        // such as width and height could be swapped without the compiler noticing.
        SessionInfo info{geometry.width,
                         geometry.height,
                         geometry.pointsWidth,
                         geometry.pointsHeight,
                         geometry.scale,
                         frontAppName(),
                         std::string(rawValue(mode)),
                         target ? std::optional<std::string>(target->name) : std::nullopt};
        co_return tools::encode(info);
    }
    if (*op == "end") {
        // Forgets the typed text of every field, so what was typed in this session does not weigh
        // on verdicts in the next one.
        withLines([](TerminalLines& lines) { lines.reset(); });
        auto end = session().end(taskId);
        co_await std::move(end);
        co_return tools::endedAnswer;
    }
    if (*op == "consent") {
        const auto bundleId = args.string("bundleId");
        const auto* raw = textOf(args, "decision");
        // A word that decisionFrom doesn't know is an error below; it never becomes a default
        // decision.
        const auto decision = raw ? ComputerConsent::decisionFrom(*raw) : std::nullopt;
        if (!bundleId || bundleId->empty() || !decision)
            throw DeviceDataError("Say which app and the decision.");
        const auto name = args.string("app");
        // Without a usable name the bundle id serves as the name, so messages about this app are
        // never left blank.
        ConsentApp app(*bundleId, name && !name->empty() ? *name : *bundleId);
        // Stamped with wall time, the same clock consentStop hands to check(), so a "not now" is
        // measured on one clock.
        parts_.engine->consent->record(*decision, app, taskId, args.bool_("standing"), rt::clock().wall());
        co_return tools::recordedAnswer;
    }
    // Only "presence" can get this far, since the test at the top let four words through and the
    // other three have returned.
    co_return tools::encode(presenceNow());
}

// The looking tools.

rt::Task<std::string> ComputerTools::screenshot(JSONObject args) {
    const std::string taskId = taskOf(args);
    session().require(taskId);
    // Measured anew for each picture, so a display change between two calls is taken into account.
    const ComputerGeometry geometry = geometryNow();
    const auto shot =
        parts_.readers->capture(geometry, parts_.engine->settings->offLimits(), std::nullopt, std::nullopt);
    co_return tools::encode(shot);
}

rt::Task<std::string> ComputerTools::axTree(JSONObject args) {
    const std::string taskId = taskOf(args);
    session().require(taskId);
    if (!parts_.engine->settings->accessibilityGranted())
        throw DeviceDataError(
            brand().name + lw(" needs Accessibility on this Mac to read windows (Settings, Permissions)."));
    const ComputerGeometry geometry = geometryNow();
    // Reads 250 nodes when the caller doesn't say, and stays between 20 and 600 otherwise.
    const auto limit = tools::clampedNumber(args, "maxNodes", 250, 20, 600);
    co_return parts_.readers->tree(static_cast<int>(limit), geometry, parts_.engine->settings->offLimits());
}

// Shared readings.

ComputerGeometry ComputerTools::geometryNow() {
    // No display source and an unreadable display end in the same error, so callers always get a
    // usable geometry or an exception.
    auto geometry = parts_.displays ? ComputerDisplay::geometry(*parts_.displays) : std::nullopt;
    if (!geometry)
        throw DeviceDataError(brand().name + lw(" can't read the size of this Mac's screen."));
    return *geometry;
}

std::optional<std::string> ComputerTools::frontAppName() {
    auto front = parts_.readers->frontApp();
    // An empty name counts as no name, so the session info leaves it out instead of showing a
    // blank.
    if (!front || !front->name || front->name->empty())
        return std::nullopt;
    return front->name;
}

OwnerPresence ComputerTools::presenceNow() {
    return parts_.engine->presenceNow();
}

// The returned function holds this object's pointer and must not outlive it. It takes a new
// reading on each call.
std::function<OwnerPresence()> ComputerTools::presenceReader() {
    return [this] { return presenceNow(); };
}

// A pointer that can't be read is reported as 0,0, which a caller cannot tell from a pointer
// really resting there.
ScreenPoint ComputerTools::pointerNow() {
    return parts_.readers->pointer().value_or(ScreenPoint{0, 0});
}

// Blocks the thread instead of suspending. The actions handed to the gate are plain functions
// returning text, so they have no way to co_await a sleep.
void ComputerTools::pause(int milliseconds) {
    rt::blockingSleep(std::chrono::milliseconds(milliseconds));
}

// Approvals, consent stops and verdicts.

namespace {

// Missing and null fields pass, and a field of the wrong kind fails: a null title is fine, a title
// of 5 is not. A text field left out of this list would go unchecked, so new ones belong here.
bool kindsFit(const JSONObject& expect) {
    for (const char* key :
         {"bundleId", "app", "role", "subrole", "title", "description", "help", "windowTitle", "context"}) {
        auto found = expect.find(key);
        if (found != expect.end() && !found->second.isNull() && !found->second.ifString())
            return false;
    }
    if (auto found = expect.find("secure");
        found != expect.end() && !found->second.isNull() && !found->second.ifBool())
        return false;
    if (auto found = expect.find("ancestors"); found != expect.end() && !found->second.isNull()) {
        const auto* list = found->second.ifArray();
        if (!list)
            return false;
        for (const auto& item : *list)
            if (!item.ifString())
                return false;
    }
    return true;
}

// Reduces a name to its words with single spaces between them, so two names are compared by words
// and not by spacing.
std::string joinedWords(const std::string& text) {
    std::string out;
    for (const auto& word : ComputerGate::words(text)) {
        if (!out.empty())
            out += ' ';
        out += word;
    }
    return out;
}

} // namespace

// Anything short of an object with a non-empty id and a well-formed expectation gives no approval,
// and a tier 2 action is then held.
std::optional<ComputerTools::Approval> ComputerTools::parseApproval(const JSONValue* value) {
    const auto* object = value ? value->ifObject() : nullptr;
    if (!object)
        return std::nullopt;
    auto id = object->string("id");
    if (!id || id->empty())
        return std::nullopt;
    auto expect = object->find("expect");
    // A malformed expectation would read as one that fits every target: it is no approval at all.
    if (expect == object->end() || !expect->second.ifObject() || !kindsFit(*expect->second.ifObject()))
        return std::nullopt;
    return Approval{*id, ComputerTargetInfo::fromJSON(expect->second)};
}

// Compares the target that was approved with the one found now. A field that is missing or empty
// in the expectation is not compared; each one that is filled in has to match.
bool ComputerGate::matchesApproval(const ComputerTargetInfo& expect,
                                   const std::optional<ComputerTargetInfo>& current) {
    if (!current)
        return false;
    // Both ids go through appKey first, so they match by that key and not by their raw spelling.
    if (expect.bundleId && !expect.bundleId->empty() &&
        appKey(current->bundleId.value_or("")) != appKey(*expect.bundleId))
        return false;
    if (expect.role && !expect.role->empty() && current->role != expect.role)
        return false;
    // For typed text and terminal commands help holds a hash of the content, so changed content
    // fails here even when the element is the same. A target without help fails against any
    // expected help.
    if (expect.help && !expect.help->empty() && current->help.value_or("") != *expect.help)
        return false;
    const std::string approved = joinedWords(expect.name());
    if (approved.empty())
        return true;
    return joinedWords(current->name()) == approved;
}

ComputerTools::Verdict ComputerTools::verdict(const GateDecision& decision,
                                              const std::optional<ComputerTargetInfo>& target,
                                              const std::optional<Approval>& approval) {
    if (decision.tier <= 1)
        return Proceed{false};
    if (decision.tier == 2) {
        if (!approval)
            return Held{decision.reason};
        // The order matters: useApproval is called only after the target fits, so an attempt on a
        // changed screen does not touch the approval.
        if (ComputerGate::matchesApproval(approval->expect, target) && session().useApproval(approval->id))
            return Proceed{true};
        const auto& b = brand();
        // Also the answer when the target fits but useApproval says no. The original reason is
        // kept at the end so the owner still sees what was asked.
        return Held{"The screen changed since " + b.owner + " approved, so " + b.name +
                    " didn't do it: " + decision.reason};
    }
    // Above tier 2 the approval is not even looked at.
    return Refused{decision.reason};
}

std::optional<ComputerTools::ConsentStop> ComputerTools::consentStop(const std::optional<ConsentRule>& rule,
                                                                     const std::optional<ConsentApp>& app,
                                                                     int tier, const std::string& taskId) {
    // Without a rule in the request, or without an app to ask about, there is nothing to stop for.
    if (!rule || !app)
        return std::nullopt;
    const auto& b = brand();
    const auto verdict = parts_.engine->consent->check(app, tier, taskId, rule->standing, rt::clock().wall());
    if (const auto* notNow = std::get_if<ComputerConsent::NotNow>(&verdict)) {
        // At least one minute is shown: 0 left reads "another 1 minute", and 2 reads "another 2
        // minutes".
        const int n = std::max(1, notNow->minutes);
        return ConsentStop{"refused",
                           b.Owner() + " said not now to " + b.name + " using " + app->name +
                               " (for another " + std::to_string(n) + " minute" + (n >= 2 ? "s" : "") +
                               "). Don't use " + app->name + "; finish what you can without it and tell " +
                               b.ownerPronouns.object + " what's left.",
                           *app};
    }
    if (std::holds_alternative<ComputerConsent::Ask>(verdict))
        return ConsentStop{"consent",
                           b.Owner() + " hasn't said " + b.name + " may use " + app->name + " yet.", *app};
    return std::nullopt;
}

std::optional<ConsentApp> ComputerTools::consentApp(const std::optional<std::string>& bundleId,
                                                    const std::optional<std::string>& name) {
    if (!bundleId || bundleId->empty())
        return std::nullopt;
    std::string chosen;
    // A given name wins, then the running app's name, then the id. An empty given name goes
    // straight to the id without asking what is running.
    if (name)
        chosen = *name;
    else if (auto running = parts_.readers->runningName(*bundleId))
        chosen = *running;
    else
        chosen = *bundleId;
    if (chosen.empty())
        chosen = *bundleId;
    return ConsentApp(*bundleId, chosen);
}

ComputerTools::Focus ComputerTools::focusFacts() {
    Focus out;
    const auto front = parts_.readers->frontApp();
    // A pid of 0 means this program's own pid is not set, and then no app counts as its own.
    const bool own = front && parts_.ownPid != 0 && front->pid == parts_.ownPid;
    try {
        out.focus = parts_.readers->focused();
    } catch (const DeviceDataError& e) {
        // The failure is kept as a fact and not thrown, so the caller still learns which app is in
        // front.
        out.unanswered = e.message;
    }
    if (out.focus && out.focus->unanswered)
        out.unanswered = ComputerAX::unanswered(out.focus->app.value_or("The front app"));
    // This program's own window is refused whatever its focus.
    if (own)
        out.unanswered.reset();
    if (own) {
        // With no focus to mark, an empty one is made from the front app, so that ownApp has a
        // place to be set.
        if (!out.focus) {
            out.focus = ComputerTargetInfo{};
            out.focus->bundleId = front->bundleId;
        }
        out.focus->ownApp = true;
    }
    if (front)
        out.front = front->bundleId;
    return out;
}

rt::Task<std::optional<std::string>> ComputerTools::securePause(std::string taskId) {
    auto presence = parts_.engine->presence;
    // Captures its own copy of presence, so the check doesn't go through this object. With no
    // presence, secure typing reads as off.
    auto pause = securePause(std::move(taskId), [presence] { return presence && presence->secureInput(); });
    co_return co_await std::move(pause);
}

rt::Task<std::optional<std::string>> ComputerTools::pauseUnlessSecure(std::optional<ComputerTargetInfo> focus,
                                                                      std::string taskId) {
    // When the focus is itself a secure field, secure input being on is expected, so there is no
    // wait. A focus that is unset or doesn't say whether it is secure goes through the check.
    if (focus && focus->secure == true)
        co_return std::nullopt;
    auto pause = securePause(std::move(taskId));
    co_return co_await std::move(pause);
}

rt::Task<std::optional<std::string>> ComputerTools::securePause(std::string taskId,
                                                                std::function<bool()> isOn) {
    // An unset result means go on and a text means don't type. When secure typing is off, the
    // pause hook is not called at all.
    if (!isOn())
        co_return std::nullopt;
    const auto& b = brand();
    const std::string reason =
        "Paused: a password field or secure typing is active, so " + b.name + " didn't type.";
    auto paused = [](ComputerSessionHooks h, std::string id,
                     std::optional<std::string> why) -> rt::Task<void> {
        h.onPaused(id, why);
        co_return;
    };
    {
        auto announce = paused(session().hooks(), taskId, reason).on(rt::mainQueue());
        co_await std::move(announce);
    }
    // Waits at most 16 × 500 ms = 8 seconds, and ends sooner when secure typing goes off or the
    // task is stopped. This sleep suspends the coroutine and does not block the queue.
    for (int slept = 0; slept < 16; ++slept) {
        if (!isOn() || session().stoppedReason(taskId))
            break;
        co_await rt::sleepFor(std::chrono::milliseconds(500));
    }
    {
        // Sent after the wait however it ended, by release, stop or timeout, so the pause that was
        // announced is also taken back.
        auto withdraw = paused(session().hooks(), taskId, std::nullopt).on(rt::mainQueue());
        co_await std::move(withdraw);
    }
    // Read once more, because the loop may have ended for a stop or by running out. What counts is
    // whether secure typing is on now.
    if (!isOn())
        co_return std::nullopt;
    co_return reason +
        lw(" Something on the Mac has secure typing on (a password or code field, or Terminal's "
           "Secure Keyboard Entry). Don't type there; tell ") +
        b.owner + " it's " + b.ownerPronouns.possessive + " turn, or finish without typing.";
}

ComputerTargetInfo ComputerTools::terminalTarget(const std::optional<ComputerTargetInfo>& focus,
                                                 const std::optional<std::string>& front,
                                                 const std::vector<std::optional<std::string>>& commands) {
    ComputerTargetInfo out;
    if (focus)
        out = *focus;
    else
        out.bundleId = front;
    std::string joined;
    // A command that couldn't be read still takes its line, so "ls" followed by an unread one
    // gives "ls", a line break, then "(unknown)".
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += commands[i].value_or("(unknown)");
    }
    // The hash covers the whole text while the context shows only its first 500 characters, so a
    // change beyond that point still alters what an approval is compared with.
    out.help = ComputerGate::scriptHash("terminal:" + joined);
    out.context = text::graphemePrefix(joined, 500);
    return out;
}

std::optional<ScreenPoint> ComputerTools::point(const JSONValue* value, const ComputerGeometry& geometry) {
    if (!value)
        return std::nullopt;
    const auto list = tools::numbers(*value);
    if (!list || list->size() != 2)
        return std::nullopt;
    const double x = (*list)[0];
    const double y = (*list)[1];
    // The far edges are outside: with a width of 1440, 1439.5 is accepted and 1440 is not. Written
    // as a negated "inside" test so that NaN, which fails every comparison, is rejected as well.
    if (!(x >= 0 && x < geometry.width && y >= 0 && y < geometry.height))
        return std::nullopt;
    return geometry.toPoint(x, y);
}

} // namespace tandro::device
