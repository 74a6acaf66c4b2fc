#pragma once

#include <QMimeData>

#include <string>
#include <vector>

#include "ui/core/transfer.hpp"

namespace tandro::ui::qt {

// What a drop or the clipboard holds, as the views see it: files, links, images (PNG bytes) and text.
std::vector<DropItem> itemsFrom(const QMimeData& data);

} // namespace tandro::ui::qt
