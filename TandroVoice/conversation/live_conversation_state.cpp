#include "TandroVoice/conversation/live_conversation_state.hpp"

#include "platform/speech/speech_output.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tandro::voice {
namespace {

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
    return std::visit(
        Overload{
            [](const P::Connecting& p) { return "connecting(" + std::string(rawValue(p.trigger)) + ")"; },
            [](const P::Listening&) { return std::string("listening"); },
            [](const P::Quiet&) { return std::string("quiet"); },
            [](const P::Paused& p) { return "paused(" + std::string(rawValue(p.reason)) + ")"; },
            [](const P::Reconnecting& p) { return "reconnecting(" + std::to_string(p.attempt) + ")"; },
            [](const P::Offline&) { return std::string("offline"); },
            [](const P::Problem& p) {
                return std::visit(
                    Overload{
                        [](const LiveProblem::Error& e) {
                            return "problem(error:" + std::string(rawValue(e.kind)) + ")";
                        },
                        [](const LiveProblem::CantHear&) { return std::string("problem(cantHear)"); },
                        [](const LiveProblem::MicBusy&) { return std::string("problem(micBusy)"); },
                        [](const LiveProblem::Denied&) { return std::string("problem(denied)"); },
                    },
                    p.problem.value);
            },
            [](const P::Ended& p) { return "ended(" + std::string(rawValue(p.info.reason)) + ")"; },
            [](const P::Idle&) { return std::string("idle"); },
            [](const P::Hearing&) { return std::string("hearing"); },
            [](const P::Thinking&) { return std::string("thinking"); },
            [](const P::Speaking&) { return std::string("speaking"); },
            [](const P::Yielding&) { return std::string("yielding"); },
        },
        value);
}

bool LiveConversationPhase::isFinal() const {
    if (is<Problem>()) {
        return !as<Problem>().problem.is<LiveProblem::CantHear>();
    }
    return is<Offline>() || is<Ended>();
}

bool LiveConversationPhase::isOpen() const {
    return !isFinal() && !is<Idle>();
}

bool LiveConversationPhase::onLine() const {
    return is<Listening>() || is<Quiet>() || is<Hearing>() || is<Thinking>() || is<Speaking>() ||
           is<Yielding>();
}

std::string LiveSpend::label() const {
    std::array<char, 128> text{};
    std::snprintf(text.data(), text.size(), "$%.2f of $%.2f used today", usedUsd, capUsd);
    return text.data();
}

double LiveSpend::fraction() const {
    return capUsd > 0 ? std::min(usedUsd / capUsd, 1.0) : 0;
}

LiveMicPermission currentLiveMicPermission(const std::function<bool()>& hasDevice) {
    const bool device = hasDevice ? hasDevice() : platform::hasCaptureDevice();
    return device ? LiveMicPermission::granted : LiveMicPermission::undetermined;
}

} // namespace tandro::voice
