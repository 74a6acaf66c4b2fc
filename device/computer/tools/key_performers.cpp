// The keyboard steps of the action tool: typing, key presses and held keys, with the terminal-line record.

#include "core/kit_brand.hpp"
#include "device/computer/computer_session.hpp"
#include "device/computer/tools/computer_tools.hpp"
#include "device/computer/tools/tool_steps.hpp"
#include "platform/input/desktop_presence.hpp"

#include <algorithm>

namespace tandro::device {

namespace {

// The key under which the terminal record and the terminal test know the app, and whether it is one.
struct KeyedApp {
    std::string app;
    bool terminal = false;
};

KeyedApp keyedApp(const ComputerTools::Focus& facts) {
    std::string app =
        facts.focus && facts.focus->bundleId ? *facts.focus->bundleId : facts.front.value_or("");
    const bool terminal = ComputerGate::isTerminalFocus(app, facts.focus);
    return {std::move(app), terminal};
}

ComputerTools::ActionResult result(std::string status, std::optional<ComputerTargetInfo> target,
                                   std::optional<int> tier, std::optional<std::string> reason,
                                   std::optional<std::string> text = std::nullopt) {
    ComputerTools::ActionResult out;
    out.status = std::move(status);
    out.text = std::move(text);
    out.target = std::move(target);
    out.tier = tier;
    out.reason = std::move(reason);
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // "\r\n" is one break; a lone "\r" is typed as it stands
        joined += text[i];
    }
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto at = joined.find('\n', start);
        if (at == std::string::npos) {
            out.push_back(joined.substr(start));
            return out;
        }
        out.push_back(joined.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace

rt::Task<ComputerTools::ActionResult> ComputerTools::performTyping(const StepContext& step,
                                                                   JSONObject input) {
    const auto found = input.find("text");
    const auto* raw = found == input.end() ? nullptr : found->second.ifString();
    if (!raw || raw->empty())
        co_return result("error", std::nullopt, std::nullopt, "Nothing to type.");
    const std::string text = *raw;

    const Focus facts = focusFacts();
    // Not knowing what holds the focus (a password field?) is no licence to type into it.
    if (facts.unanswered)
        co_return result("error", std::nullopt, std::nullopt, *facts.unanswered);
    auto pausing = pauseUnlessSecure(facts.focus, step.taskId);
    if (auto reason = co_await std::move(pausing))
        co_return result("paused", facts.focus, 1, *reason);
    // Named, not bound: the lambdas below capture them.
    const KeyedApp keyed = keyedApp(facts);
    const std::string& app = keyed.app;
    const bool terminal = keyed.terminal;
    std::optional<std::string> line;
    if (terminal)
        line = withLines([&](TerminalLines& lines) { return lines.lineForTyping(app); });
    const auto field = TerminalLines::fieldKey(app, facts.focus);
    const auto before = withLines([&](TerminalLines& lines) { return lines.typedBefore(field); });
    const bool secureInput = parts_.engine->presence && parts_.engine->presence->secureInput();
    const auto decision =
        ComputerGate::classifyType(text, facts.focus, facts.front, secureInput, step.offLimits, line, before);
    const std::optional<ComputerTargetInfo> target =
        terminal ? std::optional(
                       terminalTarget(facts.focus, facts.front, ComputerGate::terminalCommands(text, line)))
                 : facts.focus;

    const auto firstApp = consentApp(app, std::nullopt);
    const auto judged = verdict(decision, target, step.approval);
    if (auto stopped = tools::stepVerdict(judged, target))
        co_return *stopped;
    const auto consentFor = firstApp ? firstApp
                            : target ? consentApp(target->bundleId, target->app)
                                     : std::nullopt;
    if (auto stop = consentStop(step.consent, consentFor,
                                std::get<Proceed>(judged).approved ? 2 : decision.tier, step.taskId))
        co_return tools::stepStop(*stop, decision.tier);

    auto& in = parts_.engine->input;
    if (terminal) {
        const bool clear = withLines([&](TerminalLines& lines) { return lines.needsClear(app); });
        if (clear) {
            for (const char* combo : {"ctrl+e", "ctrl+u"})
                if (auto parsed = ComputerKeys::parse(combo))
                    in.key(*parsed, 1);
            withLines([&](TerminalLines& lines) { lines.cleared(app); });
        }
    }
    const auto stopped = [this, task = step.taskId] { return session().stoppedReason(task).has_value(); };
    const auto pieces = linesOf(text);
    bool partWay = false;
    bool cut = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (stopped()) {
            partWay = true;
            break;
        }
        in.type(pieces[i], stopped);
        if (i + 1 < pieces.size()) {
            // A line cut short by the stop is never submitted: half of "rm -rf build" is another command.
            if (stopped()) {
                partWay = true;
                break;
            }
            if (auto ret = ComputerKeys::parse("Return"))
                in.key(*ret, 1);
        } else if (stopped()) {
            cut = true; // the last line may have stopped between chunks
        }
    }
    withLines([&](TerminalLines& lines) { lines.typedInto(field, text); });
    if (terminal) {
        withLines([&](TerminalLines& lines) {
            if (partWay || cut)
                // Only part of the text reached the line: a later Return must not be judged on the whole.
                lines.states[ComputerGate::appKey(app)] = TerminalLines::Dirty{};
            else
                lines.typed(text, app);
        });
    }
    if (partWay)
        co_return result("error", target, decision.tier, "Stopped part way through typing.");
    co_return result("ok", target, decision.tier, std::nullopt, "OK");
}

rt::Task<ComputerTools::ActionResult> ComputerTools::performKey(const StepContext& step, JSONObject input,
                                                                bool hold) {
    const auto& b = KitBrand::current();
    const auto comboText = input.string("text");
    const auto combo = comboText ? ComputerKeys::parse(*comboText) : std::nullopt;
    if (!combo)
        co_return result("error", std::nullopt, std::nullopt,
                         b.name + " doesn't know the key \u201c" + comboText.value_or("") + "\u201d.");

    // A key chord is judged by the front app when its focus cannot be read: it may be what leaves an app that
    // does not answer.
    const Focus facts = focusFacts();
    auto pausing = pauseUnlessSecure(facts.focus, step.taskId);
    if (auto reason = co_await std::move(pausing))
        co_return result("paused", facts.focus, 1, *reason);
    // Named, not bound: the lambdas below capture them.
    const KeyedApp keyed = keyedApp(facts);
    const std::string& app = keyed.app;
    const bool terminal = keyed.terminal;

    std::optional<ComputerTargetInfo> target = facts.focus;
    if (!target) {
        target = ComputerTargetInfo{};
        target->bundleId = facts.front;
        target->title = *comboText;
    }
    std::optional<std::string> line;
    if (terminal) {
        line = withLines([&](TerminalLines& lines) { return lines.lineForReturn(app); });
        if (ComputerGate::runsTerminalLine(*comboText))
            target = terminalTarget(facts.focus, facts.front, {line});
    }
    const auto decision =
        ComputerGate::classifyKey(*comboText, facts.focus, facts.front, step.offLimits, line);

    const auto firstApp = consentApp(app, std::nullopt);
    const auto judged = verdict(decision, target, step.approval);
    if (auto stopped = tools::stepVerdict(judged, target))
        co_return *stopped;
    const auto consentFor = firstApp ? firstApp : consentApp(target->bundleId, target->app);
    if (auto stop = consentStop(step.consent, consentFor,
                                std::get<Proceed>(judged).approved ? 2 : decision.tier, step.taskId))
        co_return tools::stepStop(*stop, decision.tier);

    // One saturating conversion: a count beyond 64 bits, or not finite, is the most a press repeats.
    int repeat = 1;
    if (auto found = input.find("repeat"); found != input.end() && found->second.ifNumber()) {
        const auto whole = found->second.int_();
        repeat = whole ? static_cast<int>(std::clamp<std::int64_t>(*whole, 1, 100)) : 100;
    }
    auto& in = parts_.engine->input;
    if (hold) {
        const auto found = input.find("duration");
        const double seconds =
            found != input.end() && found->second.ifNumber() ? *found->second.ifNumber() : 1.0;
        in.hold(*combo, seconds);
    } else {
        in.key(*combo, repeat);
    }
    if (terminal)
        withLines([&](TerminalLines& lines) { lines.pressed(*comboText, app, repeat); });
    pause(100);
    co_return result("ok", target, decision.tier, std::nullopt, "OK");
}

} // namespace tandro::device
