#pragma once

#include <QMimeData>

#include <string>
#include <vector>

#include "ui/core/environment.hpp"
#include "ui/core/transfer.hpp"

namespace tandro::ui::qt {

// What a drop or the clipboard holds, as the views see it: files, links, images and text. Every picture
// arrives as PNG bytes, whatever format it was offered in.
std::vector<DropItem> itemsFrom(const QMimeData& data);

// Gives the environment the desktop's clipboard (plain text out, the picture in as PNG).
void installClipboard(Environment& env);

} // namespace tandro::ui::qt
