#pragma once

#include <QMimeData>

#include <string>
#include <vector>

#include "ui/core/transfer.hpp"

namespace tandro::ui::qt {

// What a drop or the clipboard holds, as the views see it: files, links, images (PNG bytes) and text.
std::vector<DropItem> itemsFrom(const QMimeData& data);
// Keeps the items of the kinds a view takes ("file", "url", "image", "text"); no kinds means all.
std::vector<DropItem> accepted(const std::vector<std::string>& kinds, std::vector<DropItem> items);

} // namespace tandro::ui::qt
