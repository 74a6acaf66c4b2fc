#pragma once

class QApplication;

namespace tandro::ui::qt {

// Puts the application's style under a proxy whose tool bar and menu bar overflow arrows are read when first
// drawn. Every menu bar makes its overflow button, and with it asks for that arrow, when it is made; reading
// the arrow's picture has Qt load every image format plugin it has (with their libraries) before the first
// window is painted, for a button that shows only when the menus do not fit. Call before any widget is made.
void deferOverflowIcons(QApplication& app);

} // namespace tandro::ui::qt
