#pragma once

#include "TandroDesktopApp/me/me_importer.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

/// The Me pane: the two import switches, the own handles and how each import is doing. Keeps only the text
/// being typed into the handles field; a pass runs when shown and after saving the field.
struct MePane {
    std::shared_ptr<MeImporter> me;
    /// Opens the Full Disk Access settings; none where this desktop has no such page.
    std::function<void()> openFullDiskAccess;

    ui::Node body(ui::Context& context) const;

    /// The status line of an import; nothing for `off`.
    static ui::Node line(const MeImporter::Line& line);
    /// The saved handles as the field shows them.
    static std::string joined(const std::vector<std::string>& handles);
};

} // namespace tandro
