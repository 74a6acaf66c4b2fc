#pragma once

#include <QTabBar>

namespace tandro::ui::qt {

// A tab view's bar. A screen reader reads it by a name of its own (its accessible name), where Qt's own
// reading names a tab list by its current tab, which is then read twice; its tabs are read as Qt reads them.
class TabList : public QTabBar {
    Q_OBJECT
public:
    explicit TabList(QWidget* parent = nullptr);
};

} // namespace tandro::ui::qt
