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

/// The room a page keeps past its last row for a problem laid over its foot (`problemOver`), so that no row
/// is out of reach under it. It is kept whether a problem shows or not: the page's length never changes as
/// one comes or goes.
ui::Node roomForProblem();

/// `page` (a scroll view or a form) with `problem` laid over the foot of what shows of it. A problem comes
/// after the rows are drawn (a write or a read fails): over the page it moves none of them from under the
/// pointer, whenever it comes or goes.
ui::Node problemOver(ui::Node page, const std::optional<Problem>& problem);

/// `page` with `lines` (notes, and a button of one) stacked over the foot of what shows of it, as
/// `problemOver` lays one problem; nothing with none.
ui::Node linesOver(ui::Node page, std::vector<ui::Node> lines);

} // namespace tandro
