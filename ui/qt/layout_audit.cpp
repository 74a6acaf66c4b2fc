#include "ui/qt/layout_audit.hpp"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVariant>

#include "ui/qt/button_content.hpp"
#include "ui/qt/chain_layout.hpp"
#include "ui/qt/node_view.hpp"
#include "ui/qt/text_widget.hpp"

namespace tandro::ui::qt {

namespace {

// A pixel either way is rounding.
constexpr int slack = 1;

std::string whereOf(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (const auto* v = qobject_cast<const NodeView*>(w); v && !v->testId().empty())
            return v->testId();
    return "window";
}

std::string textIn(const QWidget* w) {
    if (const auto* t = qobject_cast<const TextWidget*>(w))
        return t->look().text.toStdString();
    std::string out;
    for (const auto* t : w->findChildren<TextWidget*>())
        if (t->isVisible())
            out += (out.empty() ? "" : " ") + t->look().text.toStdString();
    return out;
}

// Whether the scroll area moves its content along the axis (a strip only sideways, a page only up and down).
bool scrolls(const QAbstractScrollArea* area, Qt::Orientation axis) {
    const QVariant axes = area->property("tandroScrolls");
    if (!axes.isValid())
        return true; // a widget of Qt's own (a text editor)
    const auto along = static_cast<int>(axis == Qt::Horizontal ? Axis::horizontal : Axis::vertical);
    return (axes.toInt() & along) != 0;
}

void visit(QWidget* w, std::vector<LayoutFault>& out) {
    if (!w->isVisible())
        return;
    if (auto* text = qobject_cast<TextWidget*>(w)) {
        const auto& look = text->look();
        if (text->width() > 0 && !look.text.isEmpty()) {
            const bool cut = text->cutNow();
            // The lines it shows at its width (up to its limit) in less height: a line cut through, or the
            // last lines of a wrapping text lost below a box sized for fewer.
            if (const int needs = text->heightForWidth(text->width()); text->height() + slack < needs)
                out.push_back({LayoutFault::Kind::textCut, whereOf(w),
                               textIn(w) + " [" + std::to_string(text->height()) + " high for " +
                                   std::to_string(needs) + "]"});
            else if (look.whole && (cut || text->width() + slack < text->minimumSizeHint().width()))
                out.push_back({LayoutFault::Kind::controlSqueezed, whereOf(w), textIn(w)});
            else if (!look.lineLimit && (cut || text->height() + slack < text->heightForWidth(text->width())))
                out.push_back({LayoutFault::Kind::textCut, whereOf(w), textIn(w)});
        }
    }
    // A field that grows with its lines instead of scrolling, showing fewer than it holds.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w);
        edit && edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
        edit->verticalScrollBar()->maximum() > 0)
        out.push_back({LayoutFault::Kind::textCut, whereOf(w), edit->toPlainText().toStdString()});
    // A one-line field lower than its line.
    if (auto* edit = qobject_cast<QLineEdit*>(w);
        edit && edit->contentsRect().height() + slack < QFontMetrics(edit->font()).height())
        out.push_back({LayoutFault::Kind::textCut, whereOf(w), edit->text().toStdString()});
    if (auto* button = qobject_cast<ButtonWidget*>(w)) {
        if (const int least = button->minimumSizeHint().width(); button->width() + slack < least)
            out.push_back({LayoutFault::Kind::controlSqueezed, whereOf(w),
                           textIn(w) + " [" + std::to_string(button->width()) + " wide for " +
                               std::to_string(least) + "]"});
    }
    if (QWidget* parent = w->parentWidget(); parent && !w->isWindow()) {
        const QRect r = w->geometry();
        const QRect room = parent->rect();
        auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
        const bool content = area && parent == area->viewport();
        const bool h = !(content && scrolls(area, Qt::Horizontal));
        const bool v = !(content && scrolls(area, Qt::Vertical));
        const bool outside = (h && (r.left() < room.left() - slack || r.right() > room.right() + slack)) ||
                             (v && (r.top() < room.top() - slack || r.bottom() > room.bottom() + slack));
        // An offset moves a view off its place by design (a badge over a corner).
        const auto* holder = qobject_cast<const NodeView*>(parent);
        const bool shifted = holder && holder->chain() && holder->chain()->shifts();
        if (outside && !shifted && r.width() > 0 && r.height() > 0)
            out.push_back({LayoutFault::Kind::outside, whereOf(w),
                           textIn(w).substr(0, 60) + " [" + std::to_string(r.x()) + "," +
                               std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                               std::to_string(r.height()) + " in " + std::to_string(room.width()) + "x" +
                               std::to_string(room.height()) + "]"});
    }
    for (QObject* child : w->children())
        if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow())
            visit(c, out);
}

} // namespace

std::vector<LayoutFault> auditLayout(QWidget& window) {
    std::vector<LayoutFault> out;
    for (QObject* child : window.children())
        if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow())
            visit(c, out);
    return out;
}

std::string describe(const LayoutFault& fault) {
    const char* kind = fault.kind == LayoutFault::Kind::textCut           ? "text cut"
                       : fault.kind == LayoutFault::Kind::controlSqueezed ? "control narrower than its label"
                                                                          : "outside what holds it";
    return std::string(kind) + " at " + fault.where + ": " + fault.what;
}

} // namespace tandro::ui::qt
