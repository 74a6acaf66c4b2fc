// The background tool: read and operate one app's window behind the owner's, reaching only that app.

#include "base/async/clock.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "device/computer/tools/tool_steps.hpp"
#include "device/device_data_error.hpp"
#include "platform/input/desktop_presence.hpp"

#include <array>

namespace tandro::device {

using tools::valueOf;

namespace {

// The names an "action" request may use; anything else is turned away before an element is looked
// up. The size is written out, so removing a name without lowering the 9 would leave a null
// pointer that the lookup and the error message would both read as text.
constexpr std::array<const char*, 9> kActions{"AXPress",   "AXIncrement",       "AXDecrement",
                                              "AXConfirm", "AXCancel",          "AXShowMenu",
                                              "AXPick",    "AXShowAlternateUI", "AXShowDefaultUI"};

// Brings its own leading space so it can follow an element number directly: number 12 named Save
// reads #12 “Save”, and a nameless element stays #12.
std::string namePart(const ComputerTargetInfo& target) {
    const std::string name = target.name();
    return name.empty() ? std::string() : " \u201c" + name + "\u201d";
}

} // namespace

// Runs the checks that every op shares, then picks one branch by "op". Requests that make no sense
// leave as DeviceDataError, while outcomes the caller should act on (held, refused, paused,
// consent, error) come back as an encoded answer with a status.
rt::Task<std::string> ComputerTools::background(JSONObject args) {
    const auto& b = KitBrand::current();
    const std::string taskId = taskOf(args);
    // current() below takes no task, so this call is what ties the request to its task.
    session().require(taskId);
    const auto current = session().current();
    if (!current || current->mode != ComputerMode::background || !current->target)
        throw DeviceDataError("This task isn't working in the background.");
    // A copy, so the name and pid stay the same for the whole call, even across the waits in the
    // typing branches where the coroutine is suspended.
    const ComputerTargetApp app = *current->target;
    if (!parts_.readers->running(app.pid))
        throw DeviceDataError(app.name + " quit, so " + b.name + " stopped working in it.");
    const auto offLimits = parts_.engine->settings->offLimits();
    // Unset when the approval is missing or malformed, which leaves a tier 2 action held.
    const auto approval = parseApproval(valueOf(args, "approval"));
    const auto consent = tools::consentRuleOf(args);
    const auto appForConsent = consentApp(app.bundleId, app.name);

    // Stands in as the target where no element could be read: a click on a spot with no element,
    // or a key or text when the focus is unknown. It carries the app and nothing else, so there is
    // no label to judge.
    ComputerTargetInfo fallback;
    fallback.bundleId = app.bundleId;
    fallback.app = app.name;
    const auto withFallback = [&](ComputerTargetInfo info) {
        // What cannot be read cannot be judged.
        if (info.unanswered)
            throw DeviceDataError(ComputerAX::unanswered(app.name));
        // An element that reports its own bundle id keeps it and is judged under that id. Only one
        // without an id is counted as part of this task's app.
        if (!info.bundleId) {
            info.bundleId = app.bundleId;
            info.app = app.name;
        }
        return info;
    };
    const auto presence = presenceReader();
    const auto answer = [&](std::string status, std::string text, std::optional<ComputerTargetInfo> target,
                            std::optional<int> tier, std::optional<ComputerShot> image = std::nullopt) {
        // For every status but "ok" the text doubles as the reason. It has to be copied here,
        // because the text is moved away in the call below.
        std::optional<std::string> reason;
        if (status != "ok")
            reason = text;
        return tools::encode(StructuredOutput::make(std::move(status), std::move(text), std::move(target),
                                                    tier, std::move(reason), std::move(image), presence));
    };
    // Verdict, consent stop, then the action; what fails while acting is an answer.
    const auto gated = [&](const GateDecision& decision, const std::optional<ComputerTargetInfo>& target,
                           const std::function<std::string()>& act) {
        // verdict() may call useApproval, so it is asked once per action and its result is kept
        // rather than asked again.
        const auto judged = verdict(decision, target, approval);
        if (const auto* held = std::get_if<Held>(&judged))
            return answer("held", held->reason, target, 2);
        if (const auto* refused = std::get_if<Refused>(&judged))
            return answer("refused", refused->reason, target, 3);
        const bool approved = std::get<Proceed>(judged).approved;
        // Proceed{true} comes only from the tier 2 branch of verdict(), so an approved action is
        // still checked for consent as tier 2. The approval of one action does not stand in for
        // consent to use the app.
        if (auto stop = consentStop(consent, appForConsent, approved ? 2 : decision.tier, taskId)) {
            // A consent stop is about the app, so the answer names the app alone and not the
            // element that was aimed at.
            ComputerTargetInfo stopped;
            stopped.bundleId = stop->app.bundleId;
            stopped.app = stop->app.name;
            return answer(stop->status, stop->reason, stopped, decision.tier);
        }
        std::string text;
        try {
            text = act();
        } catch (const std::exception& e) {
            return answer("error", tools::errorText(e), target, decision.tier);
        }
        return answer("ok", text, target, decision.tier);
    };
    // Without a presence object secure typing counts as off. It is a function so that each use
    // takes a new reading, such as the one made after a pause has ended.
    const auto secureIsOn = [this] {
        return parts_.engine->presence && parts_.engine->presence->secureInput();
    };

    const auto op = args.string("op");
    if (!op)
        throw DeviceDataError("Unknown background action.");

    // Reading changes nothing in the app, so this branch skips gated() and its approval and
    // consent steps. The off-limits and exclusion checks therefore have to stand here, before
    // anything is read.
    if (*op == "window") {
        if (auto blocked = ComputerGate::appBlocked(app.bundleId, offLimits, false))
            co_return answer("refused", blocked->reason, std::nullopt, 3);
        if (auto excluded = parts_.readers->excluded(app.pid, app.name))
            co_return answer("refused", *excluded, std::nullopt, 3);
        const auto* marksValue = valueOf(args, "marks");
        // Marks are on unless the caller sends a real boolean false; a missing value or a string
        // such as "no" leaves them on.
        const bool marks = marksValue && marksValue->ifBool() ? *marksValue->ifBool() : true;
        const auto maxNodes = tools::clampedNumber(args, "maxNodes", 200, 20, 500);
        auto read = parts_.readers->read(taskId, app, static_cast<int>(maxNodes), marks);
        co_return answer("ok", read.text, fallback, 0, read.shot);
    }
    if (*op == "press" || *op == "action") {
        const auto* indexValue = valueOf(args, "index");
        // Beyond 64 bits there is no element number to find.
        const auto index = indexValue ? indexValue->int_() : std::nullopt;
        // The value must be a JSON number and also fit an integer, so both are tested before the
        // index is used.
        if (!indexValue || !indexValue->ifNumber() || !index)
            throw DeviceDataError("Say the element's number.");
        const std::string action = args.string("action").value_or("AXPress");
        // The action is a std::string, so the names are compared by their text and not by pointer.
        if (std::find(kActions.begin(), kActions.end(), action) == kActions.end()) {
            std::string list;
            for (const char* a : kActions)
                list += (list.empty() ? "" : ", ") + std::string(a);
            throw DeviceDataError(b.name + " can do these actions: " + list + ".");
        }
        // The element is looked up once, and that same handle is described, judged and pressed, so
        // the verdict and the act concern one element.
        const auto element = parts_.readers->element(taskId, *index);
        const auto target = withFallback(parts_.readers->info(element));
        const auto decision = ComputerGate::classifyClick(target, offLimits);
        // The lambda borrows locals by reference. That holds because gated() runs it before
        // returning, while this coroutine's frame is still alive.
        co_return gated(decision, target, [&] {
            if (!parts_.readers->press(element, action)) {
                if (action == "AXPress")
                    throw DeviceDataError(
                        "That element doesn't take a press. Try its number's other actions, "
                        "or bg_click on it.");
                throw DeviceDataError("That element doesn't take " + action + ".");
            }
            // Delays the answer, so a window read made in reply to it comes at least 200 ms after
            // the press.
            pause(200);
            // Number 12 named Save gives: Pressed #12 “Save”. With AXShowMenu it gives: Did
            // AXShowMenu on #12 “Save”.
            return (action == "AXPress" ? std::string("Pressed") : "Did " + action + " on") + " #" +
                   std::to_string(*index) + namePart(target) + ".";
        });
    }
    if (*op == "set_value") {
        const auto* indexValue = valueOf(args, "index");
        const auto index = indexValue ? indexValue->int_() : std::nullopt;
        const auto* textValue = valueOf(args, "text");
        // The index test comes first: it is set only when indexValue exists, which is what allows
        // the pointer to be followed right after it. Empty text is accepted here, unlike in
        // "type".
        if (!index || !indexValue->ifNumber() || !textValue || !textValue->ifString())
            throw DeviceDataError("Say the element's number and the text.");
        const std::string text = *textValue->ifString();
        const auto element = parts_.readers->element(taskId, *index);
        auto target = withFallback(parts_.readers->info(element));
        // Judged by the field's own names before any wait, and no approval is looked at, so
        // approving the text cannot open such a field.
        if (auto sensitive = ComputerGate::sensitiveField(parts_.readers->fieldNames(element)))
            co_return answer("refused", sensitive->reason, target, 3);
        auto pausing = pauseUnlessSecure(target, taskId);
        if (auto reason = co_await std::move(pausing))
            co_return answer("paused", *reason, target, 1);
        const auto decision =
            ComputerGate::classifyType(text, target, app.bundleId, secureIsOn(), offLimits, std::string());
        // The held answer carries this hash in help, and matchesApproval compares help, so an
        // approval that sends it back fits only this exact text. It is set after the gate has
        // judged, since it overwrites the field's real help.
        if (decision.tier == 2)
            target.help = ComputerGate::scriptHash("type:" + text);
        co_return gated(decision, target, [&] {
            parts_.readers->setValue(element, text);
            return "Set #" + std::to_string(*index) + namePart(target) + " to " +
                   std::to_string(text::graphemeCount(text)) + " characters.";
        });
    }
    if (*op == "click") {
        const auto* x = valueOf(args, "x");
        const auto* y = valueOf(args, "y");
        // Stays unset when either number is missing or when the reader finds no screen point for
        // the pair; both cases end in the same message.
        std::optional<ScreenPoint> at;
        if (x && x->ifNumber() && y && y->ifNumber())
            at = parts_.readers->point(taskId, *x->ifNumber(), *y->ifNumber());
        if (!at)
            throw DeviceDataError("Give x and y inside the window picture (read it with bg_window first).");
        const auto element = parts_.readers->elementAt(app.pid, *at);
        const auto target = element ? withFallback(parts_.readers->info(element)) : fallback;
        const int count = static_cast<int>(tools::clampedNumber(args, "count", 1, 1, 3));
        const bool right = args.string("button") == std::optional<std::string>("right");
        const auto decision = ComputerGate::classifyClick(target, offLimits);
        // These whole numbers are only for the message. The click itself goes to the converted
        // point.
        const auto px = static_cast<long long>(tools::wholeNumber(x).value_or(0));
        const auto py = static_cast<long long>(tools::wholeNumber(y).value_or(0));
        co_return gated(decision, target, [&] {
            // Each pass sends its number with both the down and the up event, so a double click is
            // 1, 1, 2, 2. A pass blocks for 12 + 12 + 40 = 64 ms, and three clicks with the final
            // 200 ms take about 392 ms.
            for (int i = 1; i <= count; ++i) {
                parts_.readers->postClick(app.pid, *at, right, i, true);
                pause(12);
                parts_.readers->postClick(app.pid, *at, right, i, false);
                pause(12);
                pause(40);
            }
            pause(200);
            return "Clicked at " + std::to_string(px) + "," + std::to_string(py) + " in " + app.name +
                   " (sent to the app only; some apps ignore clicks sent this way, so check the window).";
        });
    }
    if (*op == "key") {
        const auto keys = args.string("keys");
        // Parsed before the focus is read, so an unknown key costs no query to the app. A missing
        // key shows as empty quotes in the message.
        const auto combo = keys ? ComputerKeys::parse(*keys) : std::nullopt;
        if (!combo)
            throw DeviceDataError(b.name + " doesn't know the key \u201c" + keys.value_or("") + "\u201d.");
        // A key is judged by the app when its focus cannot be read, as in the front.
        std::optional<ComputerTargetInfo> focus;
        try {
            // Only DeviceDataError is swallowed, leaving the focus unset. Typing text takes the
            // stricter way and lets the same failure end the call.
            focus = parts_.readers->focus(app);
        } catch (const DeviceDataError&) {
        }
        auto pausing = pauseUnlessSecure(focus, taskId);
        if (auto reason = co_await std::move(pausing))
            co_return answer("paused", *reason, focus, 1);
        ComputerTargetInfo target = focus ? *focus : fallback;
        // With no element to name, the title carries the keys, so a held answer still shows what
        // would have been pressed.
        if (!focus)
            target.title = *keys;
        // Nothing here has read the terminal's current line, so for a terminal focus it is passed
        // as unset.
        const std::optional<std::string> line = ComputerGate::isTerminalFocus(app.bundleId, focus)
                                                    ? std::nullopt
                                                    : std::optional<std::string>("");
        // The gate is given the focus and not the target, so a title borrowed from the keys is
        // never judged as a real label.
        const auto decision = ComputerGate::classifyKey(*keys, focus, app.bundleId, offLimits, line);
        co_return gated(decision, target, [&] {
            parts_.readers->postKey(*combo, app.pid);
            pause(120);
            return "Pressed " + *keys + " in " + app.name + ".";
        });
    }
    if (*op == "type") {
        const auto* textValue = valueOf(args, "text");
        if (!textValue || !textValue->ifString() || textValue->ifString()->empty())
            throw DeviceDataError("Nothing to type.");
        const std::string text = *textValue->ifString();
        const auto focus = parts_.readers->focus(app);
        if (focus && focus->unanswered)
            throw DeviceDataError(ComputerAX::unanswered(app.name));
        auto pausing = pauseUnlessSecure(focus, taskId);
        if (auto reason = co_await std::move(pausing))
            co_return answer("paused", *reason, focus, 1);
        ComputerTargetInfo target = focus ? *focus : fallback;
        // Collected while help still holds the field's own text; a tier 2 decision replaces it
        // with a hash further down.
        std::vector<std::string> labels;
        for (const auto& label : {target.title, target.desc, target.help})
            if (label)
                labels.push_back(*label);
        if (auto sensitive = ComputerGate::sensitiveField(labels))
            co_return answer("refused", sensitive->reason, target, 3);
        const std::optional<std::string> line = ComputerGate::isTerminalFocus(app.bundleId, focus)
                                                    ? std::nullopt
                                                    : std::optional<std::string>("");
        const auto field = TerminalLines::fieldKey(app.bundleId.value_or(""), focus);
        // What was typed into this field earlier goes to the gate too, so a command sent in two
        // calls is not judged by its second half alone.
        const auto before = withLines([&](TerminalLines& lines) { return lines.typedBefore(field); });
        const auto decision =
            ComputerGate::classifyType(text, focus, app.bundleId, secureIsOn(), offLimits, line, before);
        if (decision.tier == 2)
            target.help = ComputerGate::scriptHash("type:" + text);
        co_return gated(decision, target, [&] {
            // Noted only once the gate has let the text through, and before posting starts, so
            // text that is cut off halfway is still remembered for the next verdict.
            withLines([&](TerminalLines& lines) { lines.typedInto(field, text); });
            // Lets the typing ask whether the task has been stopped while it is under way. The
            // task id is captured by copy.
            parts_.readers->postType(text, app.pid,
                                     [this, taskId] { return session().stoppedReason(taskId).has_value(); });
            return "Typed " + std::to_string(text::graphemeCount(text)) + " characters in " + app.name + ".";
        });
    }
    throw DeviceDataError("Unknown background action.");
}

} // namespace tandro::device
