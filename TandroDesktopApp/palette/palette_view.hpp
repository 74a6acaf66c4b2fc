#pragma once

#include "TandroDesktopApp/palette/palette_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The palette face of the Ask panel: the field with the orb, the scope chips, the grouped results with the
/// preview of the highlighted one, and the key hints. A pick goes to `perform`; the view never acts on a
/// result itself. Searches 200 ms after the last change of the query or the scope.
struct PaletteView {
    /// The Ask panel's window: the palette's keys act only while it has them.
    static constexpr const char* windowID = "tandro.ask";
    static constexpr double searchPause = 0.2;

    std::shared_ptr<PaletteModel> model;
    std::optional<std::string> shortcutLabel;
    std::function<void(PaletteTarget)> perform;
    std::function<void()> close;

    ui::Node body(ui::Context& c) const;

    /// One key pressed anywhere in the program: true when the palette took it (Return and Enter open, with
    /// Ctrl they ask; Tab and Shift+Tab change the scope; the arrows move; Escape closes).
    bool handle(const ui::KeyDown& key) const;
    /// The identity of the search task: the query, "|" and the scope ("ab|people").
    static std::string searchKey(const std::string& query, PaletteScope scope);
    /// The text shown without results.
    static std::string emptyText(const std::string& query);
};

} // namespace tandro
