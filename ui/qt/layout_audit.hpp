#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace tandro::ui::qt {

// What a window's layout gets wrong, as a person would see it: a text drawn in less room than it needs where
// it does not elide by design (a wrapping text cut, or a word in it; a text lower than the lines it shows at
// its width, up to its line limit; a field that grows with its lines but can scroll them out of sight, or a
// one-line field lower than its line), a control narrower than its label on one line, and a view outside the
// view that holds it (beyond the window, or cut at a scroll view's side that does not scroll). Each fault
// reads with the nearest test id and the text concerned.
struct LayoutFault {
    enum class Kind { textCut, controlSqueezed, outside };
    Kind kind = Kind::textCut;
    std::string where;
    std::string what;
};

std::vector<LayoutFault> auditLayout(QWidget& window);
std::string describe(const LayoutFault& fault);

} // namespace tandro::ui::qt
