/*
 * Maps presentation kinds and origins to their names and back, and answers fixed questions about
 * precedence and behaviour. The names sit in tables indexed by the enumerator's numeric value, so
 * both directions rely on table order matching the declaration order of the enums. The other
 * functions are pure rules over the enum value and keep no state.
 */
#include "core/presentation/presentation_kind.hpp"

namespace tandro {

namespace {

// The order must follow the enumerators: two swapped entries would still compile, yet both kinds
// would be written and read under the wrong name.
constexpr std::array<std::string_view, 12> kKindNames = {
    "call",    "listenIn", "securityConfirm", "voice", "permissions", "cameras",
    "bedroom", "remote",   "quickNote",       "shots", "settings",    "codeRun",
};
constexpr std::array<std::string_view, 6> kOriginNames = {"inApp",        "hardware",     "link",
                                                          "notification", "liveActivity", "automatic"};

} // namespace

std::string_view rawValue(PresentationKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

std::optional<PresentationKind> presentationKindFrom(std::string_view raw) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i) {
        if (kKindNames[i] == raw) {
            // The index is the enumerator's value: "voice" matches at 3, which is
            // PresentationKind::voice.
            return static_cast<PresentationKind>(i);
        }
    }
    return std::nullopt;
}

int rank(PresentationKind kind) {
    switch (kind) {
    case PresentationKind::call:
    case PresentationKind::listenIn:
        return 100;
    case PresentationKind::securityConfirm:
        return 90;
    case PresentationKind::voice:
        return 80;
    case PresentationKind::permissions:
        return 60;
    // Seven kinds, from cameras to codeRun, share this lowest rank. A newly added enumerator lands
    // here too, without a compiler warning about the missing case.
    default:
        return 50;
    }
}

bool isCall(PresentationKind kind) {
    return kind == PresentationKind::call || kind == PresentationKind::listenIn;
}

bool startsSomething(PresentationKind kind) {
    return kind == PresentationKind::voice || kind == PresentationKind::cameras ||
           kind == PresentationKind::remote;
}

bool resumes(PresentationKind kind) {
    // Derived by negation, so a kind can't both resume and start something.
    return !startsSomething(kind);
}

bool replacesSameKind(PresentationKind kind) {
    switch (kind) {
    case PresentationKind::call:
    case PresentationKind::listenIn:
    case PresentationKind::cameras:
    case PresentationKind::remote:
    case PresentationKind::shots:
    case PresentationKind::codeRun:
        return true;
    default:
        return false;
    }
}

bool isSensitive(PresentationKind kind) {
    return kind != PresentationKind::permissions;
}

bool hosts(PresentationKind kind, PresentationKind other) {
    // The order of the arguments matters: swapping them gives false.
    return kind == PresentationKind::voice && other == PresentationKind::securityConfirm;
}

std::string_view rawValue(PresentationOrigin origin) {
    return kOriginNames[static_cast<std::size_t>(origin)];
}

std::optional<PresentationOrigin> presentationOriginFrom(std::string_view raw) {
    for (std::size_t i = 0; i < kOriginNames.size(); ++i) {
        if (kOriginNames[i] == raw) {
            return static_cast<PresentationOrigin>(i);
        }
    }
    return std::nullopt;
}

bool clearsOtherSheets(PresentationOrigin origin) {
    return origin != PresentationOrigin::automatic;
}

} // namespace tandro
