#include "ui/qt/windows/layout_audit.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>

#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/accessibility/screen_pixels.hpp"
#include "ui/qt/contents/button_content.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/contents/web_page.hpp"
#include "ui/qt/node/chain_layout.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

namespace {

// A page's own padding and the spacing before it, under its last row, at the largest text.
constexpr int emptyRoomSlack = 48;

// A pixel either way is rounding.
constexpr int slack = 1;
// The thickest a shape laid over a text or a control may be and still let it read.
constexpr int hairline = 2;

std::string whereOf(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (const auto* v = qobject_cast<const NodeView*>(w); v && !v->testId().empty())
            return v->testId();
    return "window";
}

// The test ids from the window down to the widget, each once.
std::string pathOf(const QWidget* w) {
    std::vector<std::string> ids;
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (const auto* v = qobject_cast<const NodeView*>(w); v && !v->testId().empty())
            ids.push_back(v->testId());
    std::string out = "window";
    for (auto i = ids.rbegin(); i != ids.rend(); ++i)
        out += " › " + *i;
    return out;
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

std::string rect(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Whether the scroll area moves its content along the axis (a strip only sideways, a page only up and down).
bool scrolls(const QAbstractScrollArea* area, Qt::Orientation axis) {
    const QVariant axes = area->property("tandroScrolls");
    if (!axes.isValid())
        return true; // a widget of Qt's own (a text editor)
    const auto along = static_cast<int>(axis == Qt::Horizontal ? Axis::horizontal : Axis::vertical);
    return (axes.toInt() & along) != 0;
}

// What a person presses, types into or reads.
bool isControl(const QWidget* w) {
    if (qobject_cast<const QScrollBar*>(w))
        return false;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w) ||
        qobject_cast<const TextWidget*>(w))
        return true;
    const auto* v = qobject_cast<const NodeView*>(w);
    return v && v->accessibleFacts().tappable && !v->accessibleFacts().hidden;
}

// Whether clicks and the wheel never reach the widget: it or a view around it lets them through, and not
// to a control that holds it (a button's label lets the press through to its button).
bool takesNoInput(const QWidget* w) {
    for (const QWidget* a = w; a && !a->isWindow(); a = a->parentWidget())
        if (a->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            const QWidget* holder = a->parentWidget();
            const auto* v = qobject_cast<const NodeView*>(holder);
            return !(qobject_cast<const QAbstractButton*>(holder) || (v && v->accessibleFacts().tappable));
        }
    return false;
}

// A control that acts only on clicks, the wheel or keys: a scroll bar, a button, a field...
bool acts(const QWidget* w) {
    return qobject_cast<const QScrollBar*>(w) || (isControl(w) && !qobject_cast<const TextWidget*>(w));
}

// Where no scrolling brings the widget inside every view around it up to the window: the widget's edges are
// kept inside each one, and each scroll area on the way lets its content move by as much as its bar allows
// along the axes it scrolls. Empty when in reach; else the view that cuts it.
std::string outOfReach(const QWidget* w) {
    QRect r(QPoint(0, 0), w->size());
    // How far the widget can still move, each way, on each axis, with one scrolling for all the views.
    int left = 0, right = 0, up = 0, down = 0;
    const QWidget* child = w;
    for (const QWidget* a = w->parentWidget(); a && !child->isWindow(); child = a, a = a->parentWidget()) {
        r.translate(child->pos());
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(a->parentWidget());
            area && a == area->viewport()) {
            // The content sits at the bar's value; any value from its least to its most is a scroll away.
            if (const QScrollBar* b = area->horizontalScrollBar(); scrolls(area, Qt::Horizontal)) {
                left += b->value() - b->maximum();
                right += b->value() - b->minimum();
            }
            if (const QScrollBar* b = area->verticalScrollBar(); scrolls(area, Qt::Vertical)) {
                up += b->value() - b->maximum();
                down += b->value() - b->minimum();
            }
        }
        const QRect room = a->rect();
        left = std::max(left, room.left() - r.left() - slack);
        right = std::min(right, room.right() - r.right() + slack);
        up = std::max(up, room.top() - r.top() - slack);
        down = std::min(down, room.bottom() - r.bottom() + slack);
        if (left > right || up > down)
            return pathOf(a) + " " + rect(room) + " (" + (left > right ? "sideways" : "up and down") +
                   ", at " + rect(r) + ")";
    }
    return {};
}

// Mostly digits: an amount, a count, a time, a date in figures.
bool isFigure(const QString& text) {
    int digits = 0, letters = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            ++digits;
        else if (c.isLetter())
            ++letters;
    }
    return digits > 0 && letters <= digits;
}

// The widget an element is, or the nearest one it belongs to.
const QWidget* widgetOf(QAccessibleInterface* i) {
    for (int up = 0; i && up < 64; ++up, i = i->parent())
        if (const QObject* o = i->object(); o && o->isWidgetType())
            return static_cast<const QWidget*>(o);
    return nullptr;
}

// Whether the widget is a pop-up picker or its list: the items of a closed picker are hidden, named, and
// still chosen by a screen reader's press.
bool inPicker(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p))
            return true;
    return false;
}

std::string roleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
        return "button";
    case QAccessible::EditableText:
        return "text field";
    case QAccessible::ComboBox:
        return "picker";
    case QAccessible::CheckBox:
        return "switch";
    case QAccessible::ListItem:
        return "list item";
    case QAccessible::StaticText:
        return "text";
    default:
        return "role " + std::to_string(static_cast<int>(role));
    }
}

// What a view shows above what lies under it: a text, a control, a fill or an image; a stack or a spacer lets
// what lies under it show through.
bool covers(const QWidget* w) {
    if (isControl(w))
        return true;
    const auto* v = qobject_cast<const NodeView*>(w);
    return v && (v->kind() == Kind::Shape || v->kind() == Kind::Image || v->kind() == Kind::Map ||
                 v->kind() == Kind::Chart || v->kind() == Kind::WebView);
}

// The shown widgets under `top` (itself among them) that `pick` takes, each with the part of it that shows,
// in `holder`'s coordinates: what the views between cut away is left out.
template <class Pick>
void shownParts(QWidget* top, QWidget* holder, QRect clip, Pick pick,
                std::vector<std::pair<const QWidget*, QRect>>& out) {
    if (!top->isVisible() || top->width() <= 0 || top->height() <= 0)
        return;
    const QRect at(top->mapTo(holder, QPoint(0, 0)), top->size());
    clip &= at;
    if (clip.isEmpty())
        return;
    if (pick(top)) {
        out.emplace_back(top, clip);
        // A control's own parts lie within it.
        if (isControl(top))
            return;
    }
    for (QObject* child : top->children())
        if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow())
            shownParts(c, holder, clip, pick, out);
}

class Auditor {
public:
    std::vector<LayoutFault> out;
    // The views that are shown, by test id, for the controls that act on one.
    std::set<std::string> shown;
    std::vector<const NodeView*> acting;

    void add(LayoutFault::Kind kind, const QWidget* w, std::string what) {
        out.push_back({kind, whereOf(w), std::move(what), pathOf(w)});
    }

    void visitText(TextWidget* text) {
        const auto& look = text->look();
        if (text->width() <= 0 || look.text.isEmpty())
            return;
        const bool cut = text->cutNow();
        // The lines it shows at its width (up to its limit) in less height: a line cut through, or the last
        // lines of a wrapping text lost below a box sized for fewer.
        if (const int needs = text->heightForWidth(text->width()); text->height() + slack < needs)
            add(LayoutFault::Kind::textCut, text,
                textIn(text) + " [" + std::to_string(text->height()) + " high for " + std::to_string(needs) +
                    "]");
        else if (look.whole && (cut || text->width() + slack < text->minimumSizeHint().width()))
            add(LayoutFault::Kind::controlSqueezed, text, textIn(text));
        else if (!look.lineLimit && cut)
            add(LayoutFault::Kind::textCut, text, textIn(text));
        else if (cut && isFigure(look.text))
            add(LayoutFault::Kind::figureCut, text, textIn(text));
        // Lines drawn past the widget's sides lose their ends there (or all of them), with no "…".
        if (const QRectF ink = text->inkedRect();
            !ink.isEmpty() && (ink.left() < -slack || ink.right() > text->width() + slack))
            add(LayoutFault::Kind::paintedOutside, text,
                look.text.toStdString() + " [painted from " + std::to_string(static_cast<int>(ink.left())) +
                    " to " + std::to_string(static_cast<int>(ink.right())) + " in " +
                    std::to_string(text->width()) + "]");
    }

    // The flexible columns of a row share what is left of its width equally, as far as each one's least
    // width lets them.
    void visitRow(const NodeView& row) {
        if (!row.content())
            return;
        std::vector<const NodeView*> columns;
        for (const QObject* o : row.content()->widget()->children())
            if (const auto* c = qobject_cast<const NodeView*>(o);
                c && c->isVisible() && c->kind() != Kind::Spacer && c->kind() != Kind::Divider &&
                (c->expanding() & Qt::Horizontal))
                columns.push_back(c);
        if (columns.size() < 2)
            return;
        if (std::any_of(columns.begin(), columns.end(), [&](const NodeView* c) {
                return c->layoutPriority() != columns.front()->layoutPriority();
            }))
            return;
        const NodeView* narrow =
            *std::min_element(columns.begin(), columns.end(),
                              [](const NodeView* a, const NodeView* b) { return a->width() < b->width(); });
        // A column wider than another only where it cannot be narrower (its content's least width).
        const auto gives = [&](const NodeView* c) {
            return c->width() - narrow->width() > 2 * slack &&
                   c->width() > c->minimumSizeHint().width() + slack;
        };
        if (const auto wide = std::find_if(columns.begin(), columns.end(), gives); wide != columns.end()) {
            std::string widths;
            for (const NodeView* c : columns)
                widths += (widths.empty() ? "" : ", ") + std::to_string(c->width());
            add(LayoutFault::Kind::unequalColumns, &row, textIn(*wide).substr(0, 60) + " [" + widths + "]");
        }
    }

    // An image or a control lower than its least height (a text's height is its lines', above).
    void visitLeaf(const NodeView& v) {
        switch (v.kind()) {
        case Kind::Image:
        case Kind::Spinner:
        case Kind::Button:
        case Kind::TextField:
        case Kind::SecureField:
        case Kind::Toggle:
        case Kind::Picker:
        case Kind::DatePicker:
        case Kind::Stepper:
        case Kind::Menu:
            break;
        default:
            return;
        }
        const QWidget* body = v.content() ? v.content()->widget() : nullptr;
        if (!body || !body->isVisible() || body->width() <= 0)
            return;
        if (const int least = body->minimumSizeHint().height(); body->height() + slack < least)
            add(LayoutFault::Kind::squeezed, &v,
                textIn(&v).substr(0, 60) + " [" + std::to_string(body->height()) + " high for " +
                    std::to_string(least) + "]");
    }

    // Of the views a view holds, each one above another (later among its children) shows nothing over the
    // texts and controls of the one under it.
    void visitLayers(QWidget& w) {
        std::vector<QWidget*> layers;
        for (QObject* child : w.children())
            if (auto* c = qobject_cast<QWidget*>(child);
                c && !c->isWindow() && c->isVisible() && c->width() > 0 && c->height() > 0)
                layers.push_back(c);
        for (std::size_t upper = 1; upper < layers.size(); ++upper) {
            QWidget* above = layers[upper];
            if (const auto* v = qobject_cast<const NodeView*>(above); v && v->chain() && v->chain()->shifts())
                continue;
            std::vector<std::pair<const QWidget*, QRect>> over;
            for (std::size_t lower = 0; lower < upper; ++lower) {
                QWidget* under = layers[lower];
                if (!under->geometry().intersects(above->geometry()))
                    continue;
                if (over.empty()) {
                    shownParts(above, &w, w.rect(), covers, over);
                    // A hairline (a rule marking a time across a day) lies over what it crosses by
                    // design and leaves it readable.
                    std::erase_if(over, [](const auto& part) {
                        const auto* v = qobject_cast<const NodeView*>(part.first);
                        return v && v->kind() == Kind::Shape &&
                               std::min(part.second.width(), part.second.height()) <= hairline;
                    });
                }
                std::vector<std::pair<const QWidget*, QRect>> read;
                shownParts(under, &w, w.rect(), isControl, read);
                // The first one covered tells of the layer.
                for (const auto& [item, r] : read) {
                    const auto meets = [&shown = r](const auto& part) {
                        const QRect meet = shown & part.second;
                        return meet.width() > slack && meet.height() > slack;
                    };
                    if (const auto cover = std::find_if(over.begin(), over.end(), meets);
                        cover != over.end()) {
                        const std::string name = textIn(cover->first).empty()
                                                     ? std::string(cover->first->metaObject()->className())
                                                     : textIn(cover->first).substr(0, 60);
                        add(LayoutFault::Kind::covered, item,
                            textIn(item).substr(0, 60) + " [" + rect(r) + " under " + whereOf(cover->first) +
                                " " + name + " at " + rect(cover->second) + "]");
                        break;
                    }
                }
            }
        }
    }

    void visit(QWidget* w, bool reached, bool inert = false) {
        if (!w->isVisible())
            return;
        visitLayers(*w);
        if (auto* text = qobject_cast<TextWidget*>(w))
            visitText(text);
        // A field that grows with its lines instead of scrolling, showing fewer than it holds.
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w);
            edit && edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            edit->verticalScrollBar()->maximum() > 0)
            add(LayoutFault::Kind::textCut, w, edit->toPlainText().toStdString());
        // A one-line field lower than its line.
        if (auto* edit = qobject_cast<QLineEdit*>(w);
            edit && edit->contentsRect().height() + slack < QFontMetrics(edit->font()).height())
            add(LayoutFault::Kind::textCut, w, edit->text().toStdString());
        if (auto* button = qobject_cast<ButtonWidget*>(w)) {
            if (const int least = button->minimumSizeHint().width(); button->width() + slack < least)
                add(LayoutFault::Kind::controlSqueezed, w,
                    textIn(w) + " [" + std::to_string(button->width()) + " wide for " +
                        std::to_string(least) + "]");
        }
        // A control shown where nothing can use it: once one is named, what it holds is not.
        if (!inert && takesNoInput(w)) {
            if (const QStringList drawn = w->property(drawnControlsProperty).toStringList();
                !drawn.isEmpty()) {
                add(LayoutFault::Kind::inertControl, w, drawn.join(QStringLiteral(", ")).toStdString());
                inert = true;
            } else if (acts(w) && w->width() > 0 && w->height() > 0) {
                add(LayoutFault::Kind::inertControl, w,
                    (textIn(w).empty() ? std::string(w->metaObject()->className())
                                       : textIn(w).substr(0, 60)));
                inert = true;
            }
        }
        if (auto* v = qobject_cast<NodeView*>(w)) {
            if (!v->testId().empty()) {
                shown.insert(v->testId());
                if (v->testId().find('@') != std::string::npos)
                    acting.push_back(v);
            }
            if (v->kind() == Kind::HStack)
                visitRow(*v);
            visitLeaf(*v);
        }
        if (QWidget* parent = w->parentWidget(); parent && !w->isWindow()) {
            const QRect r = w->geometry();
            const QRect room = parent->rect();
            auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
            const bool content = area && parent == area->viewport();
            const bool h = !(content && scrolls(area, Qt::Horizontal));
            const bool v = !(content && scrolls(area, Qt::Vertical));
            const bool outside =
                (h && (r.left() < room.left() - slack || r.right() > room.right() + slack)) ||
                (v && (r.top() < room.top() - slack || r.bottom() > room.bottom() + slack));
            // An offset moves a view off its place by design (a badge over a corner).
            const auto* holder = qobject_cast<const NodeView*>(parent);
            const bool shifted = holder && holder->chain() && holder->chain()->shifts();
            if (outside && !shifted && r.width() > 0 && r.height() > 0)
                add(LayoutFault::Kind::outside, w,
                    textIn(w).substr(0, 60) + " [" + rect(r) + " in " + std::to_string(room.width()) + "x" +
                        std::to_string(room.height()) + "]");
            // Once a view is out of reach, what it holds is not named again.
            if (reached && isControl(w) && w->width() > 0 && w->height() > 0)
                if (std::string cut = outOfReach(w); !cut.empty()) {
                    add(LayoutFault::Kind::outOfReach, w, textIn(w).substr(0, 60) + " [cut by " + cut + "]");
                    reached = false;
                }
        }
        for (QObject* child : w->children())
            if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow())
                visit(c, reached, inert);
    }

    // Every element told to the screen reader as showing lies inside what its window shows of its widget: a
    // part of a widget (a list's cell, a picker's item) inside what shows of that widget.
    void visitSpoken(QWidget& window) {
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
        if (!top)
            return;
        std::vector<QAccessibleInterface*> todo{top};
        std::unordered_set<QAccessible::Id> seen{QAccessible::uniqueId(top)};
        // A bound against a tree that hands out new children at each look.
        for (std::size_t n = 0; n < todo.size() && n < 50000; ++n) {
            QAccessibleInterface* i = todo[n];
            for (int c = 0, count = i->childCount(); c < count; ++c)
                if (QAccessibleInterface* child = i->child(c);
                    child && child->isValid() && seen.insert(QAccessible::uniqueId(child)).second)
                    todo.push_back(child);
            const QAccessible::State state = i->state();
            if (i != top)
                if (const QAccessibleActionInterface* a = i->actionInterface();
                    a && !a->actionNames().empty()) {
                    const bool unnamed = i->text(QAccessible::Name).trimmed().isEmpty();
                    if (unnamed || state.invisible)
                        if (const QWidget* w = widgetOf(i);
                            w && !(state.invisible && !unnamed && inPicker(w)))
                            add(LayoutFault::Kind::actsUntold, w,
                                roleName(i->role()) + " \"" + i->text(QAccessible::Name).toStdString() +
                                    "\" [" + a->actionNames().join(QLatin1Char(',')).toStdString() +
                                    (state.invisible ? ", hidden]" : ", unnamed]"));
                }
            if (i == top || state.invisible || state.offscreen)
                continue;
            const QRect r = i->rect();
            if (!r.isValid() || r.isEmpty())
                continue;
            const QWidget* w = widgetOf(i);
            if (!w)
                continue;
            const QRect shows = seenRect(w);
            if (!shows.isEmpty() && r.intersects(inScreenPixels(shows, w)))
                continue;
            add(LayoutFault::Kind::toldUnseen, w,
                roleName(i->role()) + " \"" + i->text(QAccessible::Name).toStdString() + "\" at " + rect(r) +
                    (shows.isEmpty() ? std::string(" [its view is not shown]")
                                     : " [outside " + rect(inScreenPixels(shows, w)) + "]"));
        }
    }

    // Every page that scrolls up and down ends with its last shown row, give or take its padding.
    void visitPages(QWidget& window) {
        for (QScrollArea* area : window.findChildren<QScrollArea*>()) {
            QWidget* content = area->widget();
            if (!content || !area->isVisible() || !scrolls(area, Qt::Vertical) ||
                area->verticalScrollBar()->maximum() <= 0)
                continue;
            std::vector<std::pair<const QWidget*, QRect>> parts;
            shownParts(
                content, content, content->rect(), [](const QWidget* w) { return covers(w); }, parts);
            int lowest = 0;
            for (const auto& part : parts)
                if (part.first != content)
                    lowest = std::max(lowest, part.second.bottom() + 1);
            if (const int empty = content->height() - lowest; lowest > 0 && empty > emptyRoomSlack)
                add(LayoutFault::Kind::emptyRoom, area,
                    "[" + std::to_string(empty) + " px past its last row of " +
                        std::to_string(content->height()) + "]");
        }
    }

    // What holds the focus is shown and in reach; an active window with something to focus has it on
    // something.
    void visitFocus(QWidget& window) {
        QWidget* focus = window.focusWidget();
        if (focus && focus != &window) {
            if (!focus->isVisible() || focus->width() <= 0 || focus->height() <= 0)
                add(LayoutFault::Kind::focusHidden, focus, textIn(focus).substr(0, 60) + " [hidden]");
            else if (std::string cut = outOfReach(focus); !cut.empty())
                add(LayoutFault::Kind::focusHidden, focus,
                    textIn(focus).substr(0, 60) + " [cut by " + cut + "]");
            return;
        }
        if (!window.isActiveWindow() || QApplication::focusWidget())
            return;
        for (const QWidget* w : window.findChildren<QWidget*>())
            if (w->isVisible() && w->focusPolicy() & Qt::TabFocus && w->isEnabled() && !w->isWindow()) {
                add(LayoutFault::Kind::focusHidden, &window, "[on nothing]");
                return;
            }
    }
};

} // namespace

std::vector<LayoutFault> auditLayout(QWidget& window) {
    Auditor audit;
    for (QObject* child : window.children())
        if (auto* c = qobject_cast<QWidget*>(child); c && !c->isWindow())
            audit.visit(c, true);
    for (const NodeView* v : audit.acting) {
        const std::string& id = v->testId();
        if (const std::string target = id.substr(id.find('@') + 1); !audit.shown.contains(target))
            audit.add(LayoutFault::Kind::strayControl, v,
                      textIn(v).substr(0, 60) + " [acts on " + target + "]");
    }
    audit.visitFocus(window);
    audit.visitSpoken(window);
    audit.visitPages(window);
    return std::move(audit.out);
}

std::string ruleOf(LayoutFault::Kind kind) {
    switch (kind) {
    case LayoutFault::Kind::textCut:
        return "text cut";
    case LayoutFault::Kind::controlSqueezed:
        return "control narrower than its label";
    case LayoutFault::Kind::outside:
        return "outside what holds it";
    case LayoutFault::Kind::figureCut:
        return "figure cut";
    case LayoutFault::Kind::paintedOutside:
        return "text painted outside its view";
    case LayoutFault::Kind::outOfReach:
        return "out of reach";
    case LayoutFault::Kind::unequalColumns:
        return "unequal columns";
    case LayoutFault::Kind::strayControl:
        return "control of a hidden view";
    case LayoutFault::Kind::focusHidden:
        return "focus out of sight";
    case LayoutFault::Kind::inertControl:
        return "control that cannot act";
    case LayoutFault::Kind::squeezed:
        return "squeezed";
    case LayoutFault::Kind::toldUnseen:
        return "told as showing out of sight";
    case LayoutFault::Kind::actsUntold:
        return "acts without a name";
    case LayoutFault::Kind::covered:
        return "covered";
    case LayoutFault::Kind::emptyRoom:
        return "empty room past the last row";
    }
    return "fault";
}

std::string describe(const LayoutFault& fault) {
    return ruleOf(fault.kind) + " at " + fault.path + ": " + fault.what;
}

} // namespace tandro::ui::qt
