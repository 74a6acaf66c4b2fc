// The structured tool: named operations (read the front window, open an app or a link, run a script or a
// Shortcut, press a control) through the gate, the owner's approvals and per-app consent.

#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/computer_settings.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "device/computer/tools/tool_steps.hpp"
#include "device/computer/tools/tool_text.hpp"
#include "device/device_data_error.hpp"
#include "platform/workspace/workspace.hpp"

#include <boost/url/parse.hpp>

namespace tandro::device {

using tools::valueOf;

using tools::lw;

namespace {

std::optional<std::string> hostOf(const std::string& link) {
    auto parsed = boost::urls::parse_uri(link);
    if (!parsed || !parsed->has_authority())
        return std::nullopt;
    std::string host = parsed->encoded_host().decode();
    if (host.empty())
        return std::nullopt;
    return host;
}

// Counted in graphemes, not bytes, so the encoded answer can be several times larger.
constexpr std::size_t kOutputLimit = 20000;

// Text of exactly the limit comes back whole; one grapheme more and the first 20000 are kept with
// an ellipsis added. Cutting by graphemes never splits a UTF-8 sequence or a combined character.
std::string cut(std::string text) {
    if (text::graphemeCount(text) <= kOutputLimit)
        return text;
    return text::graphemePrefix(text, kOutputLimit) + "\u2026";
}

} // namespace

namespace tools {

/// What one acting operation of the structured and background tools brings to the shared steps.
struct GatedOperation {
    GateDecision decision;
    // Goes to the verdict beside the owner's approval, and into the answer so that the caller sees
    // what was judged.
    std::optional<ComputerTargetInfo> target;
    // Stays empty when no app is known, as for a Shortcut or a script that names no app that can
    // be found.
    std::optional<ConsentApp> consentApp;
    /// The tier told to the consent stop when no approval was used, and the tier of the answers.
    int stopTier = 1;
    int answerTier = 1;
};

} // namespace tools

// Each acting operation only fills in a GatedOperation and a work closure; nothing acts until the
// verdict and the consent stop at the end have let it through. A new operation must keep to that
// and put its side effects in work. Malformed calls throw, while the outcome of a well-formed one
// is a status in the answer.
rt::Task<std::string> ComputerTools::structured(JSONObject args) {
    const std::string taskId = taskOf(args);
    session().require(taskId);
    const auto offLimits = parts_.engine->settings->offLimits();
    const auto approval = parseApproval(valueOf(args, "approval"));
    const auto consent = tools::consentRuleOf(args);
    const auto current = session().current();
    // Needs a current session that has a target and is in background mode; without a target the
    // foreground rules apply.
    const bool inBackground = current && current->target && current->mode == ComputerMode::background;
    const auto op = args.string("op");
    if (inBackground && (op == "front_window" || op == "press" || op == "open_url"))
        throw DeviceDataError(
            "This task works in the background: read and press with bg_window and bg_press. Web "
            "pages need a Drive task.");
    // Past this check op has a value and is one of the six names, so the last else branch below
    // can only be a press.
    if (!op || (*op != "front_window" && *op != "open_app" && *op != "open_url" && *op != "script" &&
                *op != "shortcut" && *op != "press"))
        throw DeviceDataError("Unknown structured action.");
    const auto presence = presenceReader();
    const auto answer = [&](std::string status, std::string text, std::optional<ComputerTargetInfo> target,
                            std::optional<int> tier, std::optional<std::string> reason) {
        return tools::encode(StructuredOutput::make(std::move(status), std::move(text), std::move(target),
                                                    tier, std::move(reason), std::nullopt, presence));
    };

    // Reading changes nothing, so it is answered here at tier 0, with no verdict, approval or
    // consent stop. The off-limits list still goes to the reader.
    if (*op == "front_window")
        co_return answer("ok", parts_.readers->frontWindow(offLimits), std::nullopt, 0, std::nullopt);

    tools::GatedOperation gated;
    std::function<std::string()> work;
    if (*op == "open_app") {
        const auto name = args.string("name");
        if (!name || name->empty())
            throw DeviceDataError("Say which app.");
        const auto bundle = parts_.readers->appURL(*name);
        // A missing app is an ordinary outcome and is answered, not thrown. The tier is left out
        // because no decision has been made yet.
        if (!bundle)
            co_return answer("error", "There's no app called \u201c" + *name + lw("\u201d on this Mac."),
                             std::nullopt, std::nullopt, "Not installed.");
        ComputerTargetInfo target;
        target.bundleId = bundle->bundleId;
        target.app = bundle->name;
        target.title = bundle->name;
        // Judged by the bundle id that was found, not by the name the caller typed.
        gated.decision = ComputerGate::classifyOpenApp(bundle->bundleId, offLimits);
        gated.target = target;
        gated.consentApp = consentApp(target.bundleId, target.app);
        gated.stopTier = gated.answerTier = gated.decision.tier;
        const std::string shown = bundle->name.empty() ? *name : bundle->name;
        // In a background task the app is opened without being activated. The closure copies what
        // it needs, apart from this.
        work = [this, bundle = *bundle, shown, inBackground] {
            parts_.readers->openApp(bundle, !inBackground);
            rt::blockingSleep(std::chrono::milliseconds(800));
            return "Opened " + shown + ".";
        };
    } else if (*op == "open_url") {
        const auto link = args.string("url");
        if (!link || link->empty())
            throw DeviceDataError("Give a link.");
        const auto host = hostOf(*link);
        ComputerTargetInfo target;
        // A link without a host leaves the title empty.
        target.title = host;
        gated.decision = ComputerGate::classifyUrl(*link);
        gated.target = target;
        std::optional<std::string> opener;
        // The workspace is asked only about a link that parses; without an opener the consent app
        // is looked up with nothing to go on.
        if (parts_.workspace && boost::urls::parse_uri(*link))
            opener = parts_.workspace->applicationToOpen(*link);
        gated.consentApp = consentApp(opener, std::nullopt);
        gated.stopTier = gated.answerTier = gated.decision.tier;
        work = [this, link = *link, host] {
            // Thrown inside work, so the handler at the end turns it into an "error" answer and
            // the call itself does not fail.
            if (!boost::urls::parse_uri(link) || !parts_.workspace || !parts_.workspace->open(link))
                throw DeviceDataError("Couldn't open that link.");
            rt::blockingSleep(std::chrono::milliseconds(800));
            return "Opened " + host.value_or(link) + ".";
        };
    } else if (*op == "script") {
        const auto* raw = valueOf(args, "script");
        const auto* source = raw ? raw->ifString() : nullptr;
        if (!source || source->empty())
            throw DeviceDataError("Give the script.");
        // Only the exact word "javascript" selects it; a missing or different language runs as the
        // other kind.
        const bool javascript = args.string("language") == std::optional<std::string>("javascript");
        ComputerTargetInfo target;
        target.title = "script";
        // The hash ties an approval to this very source: help is among the things compared with
        // the approved target, so an edited script no longer matches.
        target.help = ComputerGate::scriptHash(*source);
        gated.decision = ComputerGate::classifyScript(*source);
        gated.target = target;
        const auto named = ComputerGate::scriptTargets(*source);
        if (!named.empty())
            if (auto bundle = parts_.readers->appURL(named.front()); bundle && bundle->bundleId)
                gated.consentApp = consentApp(bundle->bundleId, named.front());
        gated.stopTier = gated.answerTier = gated.decision.tier;
        work = [this, script = *source, javascript] {
            const std::string output = parts_.readers->runScript(script, javascript);
            return output.empty() ? std::string("Done (no output).") : cut(output);
        };
    } else if (*op == "shortcut") {
        const auto name = args.string("name");
        if (!name || name->empty())
            throw DeviceDataError("Say which Shortcut.");
        std::optional<std::string> input;
        // Input that is not a string is treated as absent.
        if (const auto* raw = valueOf(args, "input"); raw && raw->ifString())
            input = *raw->ifString();
        ComputerTargetInfo target;
        target.title = *name;
        gated.decision = ComputerGate::shortcut();
        gated.target = target;
        // The same for every Shortcut, since the decision does not depend on the name.
        gated.stopTier = gated.answerTier = 2;
        work = [this, name = *name, input] {
            const std::string output = parts_.readers->runShortcut(name, input);
            return output.empty() ? "Ran \u201c" + name + "\u201d." : cut(output);
        };
    } else {
        const auto name = args.string("name");
        if (!name || name->empty())
            throw DeviceDataError("Say which button.");
        const auto element = parts_.readers->find(*name, args.string("role"));
        if (!element)
            co_return answer("error",
                             "There's no control named \u201c" + *name + "\u201d in the front window.",
                             std::nullopt, std::nullopt, "Not found.");
        const auto target = parts_.readers->info(element);
        // A control whose app did not answer has incomplete facts, and the gate must not judge a
        // click on those.
        if (target.unanswered)
            throw DeviceDataError(ComputerAX::unanswered(target.app.value_or("The front app")));
        gated.decision = ComputerGate::classifyClick(target, offLimits);
        gated.target = target;
        gated.consentApp = consentApp(target.bundleId, target.app);
        gated.stopTier = 1;
        gated.answerTier = 1;
        work = [this, element, target, name = *name, offLimits] {
            std::string verb = "Pressed";
            // The accessibility press comes first, and a mouse click follows only when it returned
            // false. If the app did not answer, press throws and the click is skipped, so the
            // control is not pressed twice.
            if (!parts_.readers->press(element, "AXPress")) {
                const auto frame = parts_.readers->frame(element);
                if (!frame)
                    throw DeviceDataError("That control can't be pressed.");
                // A frame at 100, 200 that is 40 wide and 20 high gives the point 120, 210.
                const ScreenPoint centre{frame->x + frame->width / 2, frame->y + frame->height / 2};
                // The gate judged the control; only its own, unblocked window may take the click.
                const auto owner = parts_.readers->windowOwnerAt(centre);
                // An ownPid of 0 means it was not set, and then no window counts as this process's
                // own.
                const bool own = owner && parts_.ownPid != 0 && owner->pid == parts_.ownPid;
                // Another window may cover the control, and the click would land there. Both
                // bundle ids must be known and have the same key, and the owner must not be
                // blocked; any doubt ends in an error before the pointer moves.
                if (!owner || !owner->bundleId || !target.bundleId ||
                    ComputerGate::appKey(*owner->bundleId) != ComputerGate::appKey(*target.bundleId) ||
                    ComputerGate::appBlocked(owner->bundleId, offLimits, own))
                    throw DeviceDataError("That control can't be pressed.");
                auto& in = parts_.engine->input;
                // The pointer has to arrive before the button goes down, and the release must
                // follow the press, or the button would stay held.
                in.move(centre);
                pause(30);
                in.button(ComputerInput::Button::left, true);
                pause(12);
                in.button(ComputerInput::Button::left, false);
                pause(12);
                pause(40);
                verb = "Clicked";
            }
            pause(200);
            // The control's own name is shown if it has one, otherwise the name that was asked
            // for.
            const std::string shown = target.name().empty() ? name : target.name();
            return verb + " \u201c" + shown + "\u201d.";
        };
    }

    // The verdict comes before the consent stop, and both before work. Held and refused steps
    // return here with fixed tiers 2 and 3, whatever tier the operation carries.
    const auto judged = verdict(gated.decision, gated.target, approval);
    if (const auto* held = std::get_if<Held>(&judged))
        co_return answer("held", held->reason, gated.target, 2, held->reason);
    if (const auto* refused = std::get_if<Refused>(&judged))
        co_return answer("refused", refused->reason, gated.target, 3, refused->reason);
    // The approval is spent above, before the consent stop: a step halted here cannot use it again.
    const bool approved = std::get<Proceed>(judged).approved;
    // A used approval raises the tier told to the consent stop to 2: an approved press passes 2
    // instead of its usual 1, while its answer still reports 1.
    if (auto stop = consentStop(consent, gated.consentApp, approved ? 2 : gated.stopTier, taskId)) {
        // The answer names the app the stop is about, in place of the operation's target.
        ComputerTargetInfo app;
        app.bundleId = stop->app.bundleId;
        app.app = stop->app.name;
        co_return answer(stop->status, stop->reason, app, gated.answerTier, stop->reason);
    }
    // Covers only the work and its answer. Errors thrown earlier, such as a missing name, leave
    // the call as exceptions; a failure here becomes an "error" answer with the message as both
    // text and reason.
    try {
        co_return answer("ok", work(), gated.target, gated.answerTier, std::nullopt);
    } catch (const std::exception& e) {
        const std::string message = tools::errorText(e);
        co_return answer("error", message, gated.target, gated.answerTier, message);
    }
}

} // namespace tandro::device
