#pragma once

#include <array>
#include <optional>
#include <string_view>

// The vocabulary of the presentation coordinator: what kinds of full-screen presentation there are, where a
// request came from, and what a surface answers when something stands in the way.
namespace tandro {

/// A kind of presentation (a sheet or panel), with its precedence and behaviour. The raw value is the name.
enum class PresentationKind {
    call,
    listenIn,
    securityConfirm,
    voice,
    permissions,
    cameras,
    bedroom,
    remote,
    quickNote,
    shots,
    settings,
    codeRun,
};

inline constexpr std::array<PresentationKind, 12> kAllPresentationKinds = {
    PresentationKind::call,    PresentationKind::listenIn,    PresentationKind::securityConfirm,
    PresentationKind::voice,   PresentationKind::permissions, PresentationKind::cameras,
    PresentationKind::bedroom, PresentationKind::remote,      PresentationKind::quickNote,
    PresentationKind::shots,   PresentationKind::settings,    PresentationKind::codeRun,
};

std::string_view rawValue(PresentationKind kind);
/// Exact, case-sensitive.
std::optional<PresentationKind> presentationKindFrom(std::string_view raw);

/// Precedence; higher wins: 100 for calls, 90 security confirmation, 80 voice, 60 permissions, else 50.
int rank(PresentationKind kind);
/// `call` and `listenIn`.
bool isCall(PresentationKind kind);
/// Comes back after being pushed aside; the opposite of startsSomething.
bool resumes(PresentationKind kind);
/// `voice`, `cameras` and `remote`: ended, never held, when pushed aside.
bool startsSomething(PresentationKind kind);
/// A new request of this kind removes the earlier ones of the same kind that are not pinned.
bool replacesSameKind(PresentationKind kind);
/// Every kind but `permissions`.
bool isSensitive(PresentationKind kind);
/// Whether `kind` can carry `other` stacked on it: only `voice` carrying `securityConfirm`.
bool hosts(PresentationKind kind, PresentationKind other);

/// Where a request to present came from. The raw value is the name.
enum class PresentationOrigin { inApp, hardware, link, notification, liveActivity, automatic };

std::string_view rawValue(PresentationOrigin origin);
std::optional<PresentationOrigin> presentationOriginFrom(std::string_view raw);
/// False for `automatic` alone: an automatic request never has a foreign sheet closed for it, never
/// auto-starts and preempts only as an automatic call does.
bool clearsOtherSheets(PresentationOrigin origin);

/// A surface's answer to whether something stands in the way of a new level.
enum class PresentationBlocker {
    none,     // nothing: the level goes on screen now
    leaving,  // the surface is on its way out of something: try again later
    closable, // a sheet the coordinator does not manage, which the surface can close
    foreign,  // something the surface cannot close: try again later
};

} // namespace tandro
