#pragma once

#include "core/problem.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <string>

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

} // namespace tandro
