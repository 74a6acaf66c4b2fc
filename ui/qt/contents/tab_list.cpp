#include "ui/qt/contents/tab_list.hpp"

namespace tandro::ui::qt {

// Its accessible interface comes from the program's factory, which the host it shows in has installed.
TabList::TabList(QWidget* parent) : QTabBar(parent) {}

} // namespace tandro::ui::qt
