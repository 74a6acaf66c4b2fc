#pragma once

#include "core/problem.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// A problem as a tinted inline note: a symbol chosen by its tone, the headline in bold and the detail after
/// it, read as one sentence.
struct NoteView {
    Problem problem{};

    ui::Node body(ui::Context& context) const;

    /// The symbol for a problem: the crossed-out wireless one for the offline notice, else by tone.
    static std::string symbol(const Problem& problem);
};

/// A note that comes and goes among other content, under an identity of its own, so that the content after
/// it keeps its place (and its state) when it shows.
ui::Node keyedNote(Problem problem, std::string id = "note");

/// What a page's failed call says in its note room: a note alone, or a note and its retry button under it.
enum class NoteRoomHolds { note, noteAndRetry };

/// The room a page keeps past its last row for what comes after its rows are drawn (a failed read and its
/// retry): `lines` there, in the page's own flow, so that they cover nothing. The room is kept while a call
/// that can fail is under way (`pending`) and while `lines` show, measured from a note (and its retry button
/// where the page offers one) drawn unseen at the page's width and text size, so that no row moves as they
/// come; it goes with the call's next success, so that a page with nothing under way keeps no empty room past
/// its last row. A note that has nothing more to say under it takes its own room alone.
ui::Node noteRoom(bool pending, std::vector<ui::Node> lines = {},
                  NoteRoomHolds holds = NoteRoomHolds::noteAndRetry);
/// The room with `problem`'s note in it, when there is one: a note with no retry.
ui::Node noteRoom(bool pending, const std::optional<Problem>& problem);

/// The room for the outcome of an action the person started, where its screen says it: a note's room from
/// the frame that answers the action (`waiting`), in which the outcome stands when it comes; nothing when
/// neither is.
ui::Node outcomeRoom(bool waiting, const std::optional<Problem>& outcome);
/// The same room with `lines` in it (a note and what goes with it, its retry), when there are any.
ui::Node outcomeRoom(bool waiting, std::vector<ui::Node> lines);

} // namespace tandro
