// The action tool: the request, the loop over its steps, and the performers of the steps that look, wait
// or work the pointer.

#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "device/computer/tools/tool_steps.hpp"
#include "device/computer/tools/tool_text.hpp"
#include "device/device_data_error.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device {

using tools::valueOf;

using tools::lw;

namespace {

const KitBrand& brand() {
    return KitBrand::current();
}

ComputerTools::ActionResult failed(std::string reason) {
    ComputerTools::ActionResult out;
    out.status = "error";
    out.reason = std::move(reason);
    return out;
}

ComputerTools::ActionResult ok(std::optional<std::string> text, std::optional<ComputerTargetInfo> target,
                               int tier) {
    ComputerTools::ActionResult out;
    out.status = "ok";
    out.text = std::move(text);
    out.target = std::move(target);
    out.tier = tier;
    return out;
}

// Tries the types that carry their own message first and falls back to what() for any other
// exception.
std::string messageOf(const std::exception& e) {
    if (const auto* mac = dynamic_cast<const DeviceDataError*>(&e))
        return mac->message;
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->errorDescription().value_or(e.what());
    return e.what();
}

constexpr const char* kOutside = "That point is outside the screen.";

} // namespace

std::string tools::errorText(const std::exception& e) {
    return messageOf(e);
}

// The target names only the app, not an element, because the stop concerns the app as a whole. The
// tier is the caller's, so the result shows how the step itself was judged.
ComputerTools::ActionResult tools::stepStop(const ComputerTools::ConsentStop& stop, int tier) {
    ComputerTools::ActionResult out;
    out.status = stop.status;
    ComputerTargetInfo app;
    app.bundleId = stop.app.bundleId;
    app.app = stop.app.name;
    out.target = app;
    out.tier = tier;
    out.reason = stop.reason;
    return out;
}

// An empty result means the step may proceed, and clickGate then calls std::get for Proceed on the
// same verdict. An alternative added to Verdict has to be handled here, or that call throws.
std::optional<ComputerTools::ActionResult>
tools::stepVerdict(const ComputerTools::Verdict& verdict, const std::optional<ComputerTargetInfo>& target) {
    ComputerTools::ActionResult out;
    out.target = target;
    if (const auto* held = std::get_if<ComputerTools::Held>(&verdict)) {
        out.status = "held";
        out.tier = 2;
        out.reason = held->reason;
        return out;
    }
    if (const auto* refused = std::get_if<ComputerTools::Refused>(&verdict)) {
        out.status = "refused";
        out.tier = 3;
        out.reason = refused->reason;
        return out;
    }
    return std::nullopt;
}

// Runs the steps in order and ends at the first whose status isn't "ok", so a later step never
// acts on a screen that an earlier one failed to bring about. The checks ahead of the loop throw
// and fail the whole request; once it runs, outcomes are reported per step.
rt::Task<std::string> ComputerTools::actions(JSONObject args) {
    const auto& b = brand();
    const std::string taskId = taskOf(args);
    session().require(taskId);
    if (!parts_.engine->settings->accessibilityGranted())
        throw DeviceDataError(
            b.name + lw(" needs Accessibility on this Mac to click and type (Settings, Permissions)."));
    if (auto current = session().current();
        current && current->target && current->mode == ComputerMode::background)
        throw DeviceDataError("This task works in the background: use the bg_ tools, not the pointer.");
    // Geometry, off-limits list, approval and consent rule are read once, so all steps of a
    // request are judged and placed by the same values, even if a step changes the screen.
    const ComputerGeometry geo = geometryNow();
    const auto offLimits = parts_.engine->settings->offLimits();
    const auto approval = parseApproval(valueOf(args, "approval"));
    const auto consent = tools::consentRuleOf(args);
    JSONArray steps;
    if (const auto* value = valueOf(args, "actions"); value && value->ifArray())
        steps = *value->ifArray();
    // Entries past the thirtieth are not looked at. Malformed entries skipped in the loop still
    // use up places among the thirty.
    const std::size_t n = std::min<std::size_t>(steps.size(), 30);

    ActionOutput output;
    for (std::size_t i = 0; i < n; ++i) {
        const auto* step = steps[i].ifObject();
        if (!step)
            continue;
        const auto id = step->string("id");
        const auto name = step->string("name");
        // The id ties a result to its step, so an entry without an id or a name is passed over
        // with no result and does not end the loop.
        if (!id || id->empty() || !name || name->empty())
            continue;
        if (auto reason = session().stoppedReason(taskId)) {
            ActionResult stopped;
            stopped.id = *id;
            stopped.status = "stopped";
            stopped.reason = *reason;
            output.results.push_back(std::move(stopped));
            break;
        }
        JSONObject input;
        if (const auto* value = valueOf(*step, "input"); value && value->ifObject())
            input = *value->ifObject();
        auto performing = perform(*name, std::move(input), geo, offLimits, approval, consent, taskId);
        ActionResult result = co_await std::move(performing);
        result.id = *id;
        if (result.status == "ok") {
            // Asks again after the step, since a stop can arrive while it is suspended, for
            // example in a wait. Only "ok" is replaced; a step that failed or was held keeps its
            // own status and reason. The step's effect on the screen is not undone.
            if (auto reason = session().stoppedReason(taskId)) {
                ActionResult stopped;
                stopped.id = *id;
                stopped.status = "stopped";
                stopped.reason = *reason;
                result = std::move(stopped);
            }
        }
        const bool goOn = result.status == "ok";
        output.results.push_back(std::move(result));
        session().touch();
        if (!goOn)
            break;
    }

    // The last result stands for the whole run, because the loop ends at the first that isn't
    // "ok". A held step gets a picture without being asked for, a successful run depends on
    // screenshotAfter, and with no results there is neither picture nor presence.
    const std::string last = output.results.empty() ? std::string() : output.results.back().status;
    if (last == "held" || (last == "ok" && args.bool_("screenshotAfter"))) {
        co_await rt::sleepFor(std::chrono::milliseconds(400));
        try {
            output.screenshot = parts_.readers->capture(geo, offLimits, std::nullopt, std::nullopt);
        } catch (const std::exception&) {
            // A picture that cannot be taken is left out; the steps' results still stand.
        }
    }
    output.frontApp = frontAppName();
    if (last == "consent")
        output.presence = presenceNow();
    co_return tools::encode(output);
}

// Keeps a fixed order: read the target, classify, apply any approval, check consent, update the
// terminal record, then call act. Every return before act leaves the mouse untouched, so a new
// check has to go above it. The call is synchronous, which is why callers can pass lambdas that
// capture their locals by reference.
ComputerTools::ActionResult ComputerTools::clickGate(const StepContext& step, ScreenPoint at,
                                                     const std::function<void()>& act, bool middle) {
    const auto target = parts_.readers->targetAt(at);
    // What cannot be read there cannot be judged: the click waits for the app to answer.
    if (target && target->unanswered)
        return failed(ComputerAX::unanswered(target->app.value_or("The app")));
    // The window's owner is looked up only for a middle click whose target gives no bundle id, so
    // that the classifier still has an app to go by.
    std::optional<std::string> windowApp;
    if (middle && !(target && target->bundleId))
        if (auto owner = parts_.readers->windowOwnerAt(at))
            windowApp = owner->bundleId;
    const auto decision = middle ? ComputerGate::classifyMiddleClick(target, windowApp, step.offLimits)
                                 : ComputerGate::classifyClick(target, step.offLimits);
    const auto judged = verdict(decision, target, step.approval);
    if (auto stopped = tools::stepVerdict(judged, target))
        return *stopped;
    const bool approved = std::get<Proceed>(judged).approved;
    const auto app = target ? consentApp(target->bundleId, target->app) : std::nullopt;
    // A click that got through by approval is put to the consent check as tier 2, whatever the
    // classifier gave. The results still report the classifier's own tier.
    if (auto stop = consentStop(step.consent, app, approved ? 2 : decision.tier, step.taskId))
        return tools::stepStop(*stop, decision.tier);
    if (step.clicked) {
        // The element may not name its app, so the window under the point is the second source. If
        // neither gives an id, no terminal line is changed. The record is updated before act, so a
        // click that throws midway still counts as made.
        std::optional<std::string> clickedApp = target ? target->bundleId : std::nullopt;
        if (!clickedApp)
            if (auto owner = parts_.readers->windowOwnerAt(at))
                clickedApp = owner->bundleId;
        if (clickedApp)
            withLines([&](TerminalLines& lines) { lines.clicked(*clickedApp); });
    }
    act();
    return ok("OK", target, decision.tier);
}

// Empty means nothing stands in the way, which includes a point with no window under it.
std::optional<ComputerTools::ActionResult>
ComputerTools::blockedAt(ScreenPoint at, const std::vector<std::string>& offLimits) {
    const auto owner = parts_.readers->windowOwnerAt(at);
    if (!owner)
        return std::nullopt;
    // An ownPid of 0 means it isn't set, so it must not match a window whose owner also reports 0.
    const bool own = parts_.ownPid != 0 && owner->pid == parts_.ownPid;
    const auto decision = ComputerGate::appBlocked(owner->bundleId, offLimits, own);
    if (!decision)
        return std::nullopt;
    ActionResult out;
    out.status = "refused";
    out.tier = 3;
    out.reason = decision->reason;
    return out;
}

// The parameters are taken by value because this coroutine suspends: its frame has to own them, as
// references could outlive the caller's objects. Looking and waiting report tier 0, moving and
// scrolling tier 1; clicks take theirs from clickGate.
rt::Task<ComputerTools::ActionResult>
ComputerTools::perform(std::string name, JSONObject input, ComputerGeometry geo,
                       std::vector<std::string> offLimits, std::optional<Approval> approval,
                       std::optional<ConsentRule> consent, std::string taskId) {
    StepContext step{geo, std::move(offLimits), std::move(approval), consent, std::move(taskId), false};
    const std::uint32_t flags = ComputerKeys::modifiers(input.string("text"));
    auto& in = parts_.engine->input;
    // A missing coordinate means the pointer's present place. One that is given but can't be
    // mapped returns false instead, so a bad point never turns into a click wherever the pointer
    // happens to be.
    const auto pointFrom = [&](std::optional<ScreenPoint>& out) {
        if (const auto* value = valueOf(input, "coordinate")) {
            out = point(value, geo);
            return out.has_value();
        }
        out = pointerNow();
        return true;
    };

    if (name == "screenshot" || name == "zoom") {
        std::optional<ScreenRect> region;
        std::optional<std::pair<int, int>> size;
        if (name == "zoom") {
            const auto* value = valueOf(input, "region");
            const auto box = value && value->ifArray() ? tools::numbers(*value) : std::nullopt;
            const auto zoom = box ? geo.zoom(*box) : std::nullopt;
            if (!zoom)
                co_return failed("Give region as [x0, y0, x1, y1] inside the screenshot.");
            region = zoom->rect;
            size = std::pair{zoom->width, zoom->height};
        }
        // Here the picture is the step's whole purpose, so a failed capture is an error that ends
        // the run, unlike the closing picture in actions, which is simply left out.
        try {
            ActionResult out = ok(std::nullopt, std::nullopt, 0);
            out.image = parts_.readers->capture(geo, step.offLimits, region, size);
            co_return out;
        } catch (const std::exception& e) {
            co_return failed(messageOf(e));
        }
    }
    if (name == "cursor_position") {
        const auto pixel = geo.toPixel(pointerNow());
        co_return ok("X=" + std::to_string(pixel.x) + ", Y=" + std::to_string(pixel.y), std::nullopt, 0);
    }
    if (name == "wait") {
        const auto* value = valueOf(input, "duration");
        const double requested = value && value->ifNumber() ? *value->ifNumber() : 1.0;
        // Written as a negated comparison so that NaN ends here too, along with zero and negative
        // numbers.
        if (!(requested > 0))
            co_return ok("OK", std::nullopt, 0);
        const double w = std::min(requested, 10.0);
        double elapsed = 0;
        // Sleeps in quarter seconds so that a stop is noticed within about that time. The wait
        // rounds up to whole slices: 1.0 takes four, 0.6 takes three (0.75 s), and 25 is capped at
        // 10 and takes forty. A stop only leaves the loop; actions then turns the "ok" into
        // "stopped".
        for (;;) {
            if (session().stoppedReason(step.taskId))
                break;
            co_await rt::sleepFor(std::chrono::milliseconds(250));
            if (!(w > elapsed + 0.25))
                break;
            elapsed += 0.25;
        }
        if (requested > w)
            co_return ok("Waited " + std::to_string(static_cast<long long>(w)) +
                             " seconds (the most at once).",
                         std::nullopt, 0);
        co_return ok("OK", std::nullopt, 0);
    }
    if (name == "mouse_move") {
        const auto* value = valueOf(input, "coordinate");
        const auto at = value ? point(value, geo) : std::nullopt;
        if (!at)
            co_return failed(kOutside);
        in.move(*at);
        co_return ok("OK", std::nullopt, 1);
    }
    if (name == "left_click" || name == "right_click" || name == "middle_click" || name == "double_click" ||
        name == "triple_click") {
        std::optional<ScreenPoint> at;
        if (!pointFrom(at))
            co_return failed(kOutside);
        const auto button = name == "right_click"    ? ComputerInput::Button::right
                            : name == "middle_click" ? ComputerInput::Button::middle
                                                     : ComputerInput::Button::left;
        const int count = name == "double_click" ? 2 : name == "triple_click" ? 3 : 1;
        // Makes clickGate record the click for the app's terminal line, since a click can change
        // what is known about that line.
        step.clicked = true;
        co_return clickGate(
            step, *at,
            [&] {
                in.click(button, *at, count, flags);
                pause(150);
            },
            button == ComputerInput::Button::middle);
    }
    if (name == "left_click_drag") {
        const auto* startValue = valueOf(input, "start_coordinate");
        const auto* endValue = valueOf(input, "coordinate");
        const auto start = startValue ? point(startValue, geo) : std::nullopt;
        const auto end = endValue ? point(endValue, geo) : std::nullopt;
        if (!start || !end)
            co_return failed("Both points must be on the screen.");
        // clickGate judges only the point where the drag starts, so the end is checked here,
        // before the button goes down.
        if (auto blocked = blockedAt(*end, step.offLimits))
            co_return *blocked;
        co_return clickGate(step, *start, [&] {
            in.drag(*start, *end, flags);
            pause(150);
        });
    }
    if (name == "left_mouse_down" || name == "left_mouse_up") {
        // Press and release are separate steps, and each is judged by what lies under the pointer
        // at that moment. The pointer may have moved in between, so passing the press says nothing
        // about the release.
        const ScreenPoint at = pointerNow();
        const bool down = name == "left_mouse_down";
        co_return clickGate(step, at, [&] { in.button(ComputerInput::Button::left, down); });
    }
    if (name == "scroll") {
        std::optional<ScreenPoint> at;
        if (!pointFrom(at))
            co_return failed(kOutside);
        // Scrolling doesn't go through clickGate: the element under the point is not classified,
        // only the window's app is checked, first against the off-limits list and then for consent
        // at tier 1.
        if (auto blocked = blockedAt(*at, step.offLimits))
            co_return *blocked;
        const auto owner = parts_.readers->windowOwnerAt(*at);
        const auto app = owner ? consentApp(owner->bundleId, owner->name) : std::nullopt;
        if (auto stop = consentStop(step.consent, app, 1, step.taskId))
            co_return tools::stepStop(*stop, 1);
        const std::string direction = input.string("scroll_direction").value_or("down");
        // The amount goes through the one saturating conversion: 0 scrolls a line, 1e300 fifty.
        const int amount = static_cast<int>(tools::clampedNumber(input, "scroll_amount", 3, 1, 50));
        // The scroll call takes no position, so the pointer has to be over the target first.
        // Without a coordinate it is already there, as pointFrom used its present place.
        if (valueOf(input, "coordinate")) {
            in.move(*at);
            pause(30);
        }
        // Up and left are positive, down and right negative. With neither direction nor amount
        // given, the step scrolls by -3 vertically.
        int vertical = 0;
        int horizontal = 0;
        if (direction == "up")
            vertical = amount;
        else if (direction == "down")
            vertical = -amount;
        else if (direction == "left")
            horizontal = amount;
        else
            horizontal = -amount;
        in.scroll(vertical, horizontal, flags);
        pause(120);
        co_return ok("OK", std::nullopt, 1);
    }
    if (name == "type") {
        auto typing = performTyping(step, std::move(input));
        co_return co_await std::move(typing);
    }
    if (name == "key" || name == "hold_key") {
        auto pressing = performKey(step, std::move(input), name == "hold_key");
        co_return co_await std::move(pressing);
    }
    // An unknown name is an error result, not an exception, so the results of earlier steps are
    // still returned and the run ends here.
    co_return failed(brand().name + " doesn't know the action \u201c" + name + "\u201d.");
}

} // namespace tandro::device
