#pragma once

#include "TandroApp/me/me_view_parts.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tandro {

class MeModel;

/// The person's notes as cards, pinned first and newest first, with a search box, a composer and an editor.
struct NotesView {
    std::shared_ptr<MeModel> model;
    me::WebPage webPage;

    ui::Node body(ui::Context& context) const;
};

/// The sheet in which one note's title and text are changed, or the note pinned or deleted. Done closes it
/// once the change is stored (or nothing changed); a refused change keeps the typed text and says why.
struct NoteEditor {
    std::shared_ptr<MeModel> model;
    std::string id;
    std::function<void()> close;

    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
