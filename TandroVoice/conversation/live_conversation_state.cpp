/*
 * Turns phases, error kinds and the day's spend into text, and sorts phases into open, on the line
 * and final. The name lookups rest on position: an enumerator's value or a variant's index picks
 * the entry, so the tables must follow the declaration order in the header. Nothing here changes
 * state; the permission check is the one function that asks the platform.
 */
#include "TandroVoice/conversation/live_conversation_state.hpp"

#include "platform/speech/speech_output.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tandro::voice {
namespace {

// Read in both directions: rawValue indexes it by enumerator and liveErrorKind casts the found
// index back, so "paused" at 2 gives LiveErrorKind::paused.
constexpr std::array<std::string_view, 4> errorKindNames = {"server", "signIn", "paused", "budget"};

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace

std::string_view rawValue(LiveErrorKind kind) {
    return errorKindNames.at(static_cast<std::size_t>(kind));
}

std::optional<LiveErrorKind> liveErrorKind(std::string_view text) {
    for (std::size_t i = 0; i < errorKindNames.size(); ++i) {
        if (errorKindNames[i] == text) {
            return static_cast<LiveErrorKind>(i);
        }
    }
    return std::nullopt;
}

std::string LiveConversationPhase::name() const {
    using P = LiveConversationPhase;
    if (const auto* p = std::get_if<P::Connecting>(&value)) {
        return "connecting(" + std::string(rawValue(p->trigger)) + ")";
    }
    if (const auto* p = std::get_if<P::Paused>(&value)) {
        return "paused(" + std::string(rawValue(p->reason)) + ")";
    }
    if (const auto* p = std::get_if<P::Reconnecting>(&value)) {
        return "reconnecting(" + std::to_string(p->attempt) + ")";
    }
    if (const auto* p = std::get_if<P::Ended>(&value)) {
        return "ended(" + std::string(rawValue(p->info.reason)) + ")";
    }
    if (const auto* p = std::get_if<P::Problem>(&value)) {
        const auto& problem = p->problem;
        if (const auto* error = std::get_if<LiveProblem::Error>(&problem.value)) {
            return "problem(error:" + std::string(rawValue(error->kind)) + ")";
        }
        // The first slot is blank because Error, index 0, has already returned above; it keeps
        // CantHear at 1.
        static constexpr std::array<std::string_view, 4> problems = {"", "cantHear", "micBusy", "denied"};
        return "problem(" + std::string(problems.at(problem.value.index())) + ")";
    }
    // The payload-free phases and those whose payload is not shown, in case order.
    static constexpr std::array<std::string_view, 13> names = {
        "connecting", "listening", "quiet",   "paused",   "reconnecting", "offline", "problem",
        "ended",      "idle",      "hearing", "thinking", "speaking",     "yielding"};
    // Phases that returned earlier still hold their places in the table, so Hearing, index 9,
    // finds "hearing".
    return std::string(names.at(value.index()));
}

bool LiveConversationPhase::isFinal() const {
    if (is<Problem>()) {
        return !as<Problem>().problem.is<LiveProblem::CantHear>();
    }
    return is<Offline>() || is<Ended>();
}

// Idle is neither open nor final. Paused, Reconnecting and a CantHear problem count as open.
bool LiveConversationPhase::isOpen() const {
    return !isFinal() && !is<Idle>();
}

// Narrower than isOpen: a CantHear problem is open but not on the line.
bool LiveConversationPhase::onLine() const {
    return is<Listening>() || is<Quiet>() || is<Hearing>() || is<Thinking>() || is<Speaking>() ||
           is<Yielding>();
}

std::string LiveSpend::label() const {
    std::array<char, 128> text{};
    std::snprintf(text.data(), text.size(), "$%.2f of $%.2f used today", usedUsd, capUsd);
    return text.data();
}

// Testing the cap first avoids dividing by zero; 30 used of 25 gives 1.0, not 1.2.
double LiveSpend::fraction() const {
    return capUsd > 0 ? std::min(usedUsd / capUsd, 1.0) : 0;
}

// An empty function falls back to the platform's check. Neither path yields `denied`.
LiveMicPermission currentLiveMicPermission(const std::function<bool()>& hasDevice) {
    const bool device = hasDevice ? hasDevice() : platform::hasCaptureDevice();
    return device ? LiveMicPermission::granted : LiveMicPermission::undetermined;
}

} // namespace tandro::voice
