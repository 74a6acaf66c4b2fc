#pragma once

#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

#include "ui/core/environment.hpp"
#include "ui/core/transfer.hpp"

namespace tandro::ui::qt {

// What a drop or the clipboard holds, as the views see it: files, links, images and text. Every picture
// arrives as PNG bytes, whatever format it was offered in.
std::vector<DropItem> itemsFrom(const QMimeData& data);

// What a drag from a view offers: a file or link as its URL, text as plain text, a picture as its bytes
// under "image/png". `itemsFrom` reads it back as the same item.
std::unique_ptr<QMimeData> mimeDataOf(const DropItem& item);

// Gives the environment the desktop's clipboard (plain text out, the picture in as PNG).
void installClipboard(Environment& env);

} // namespace tandro::ui::qt
