/*
 * Puts a label and a control in one row for toggles, pickers, date pickers and steppers. A sync
 * takes the props, makes or updates the control, gives it its accessible name and ends in
 * LabeledControl::place, which builds the row again. The person's choice goes out through the
 * callback kept from the last sync. The picker, date picker and stepper raise syncing_ while sync
 * runs, so that writing the props into the widget does not come back as a choice; the toggle
 * listens to clicks alone and needs no such flag.
 */
#include "ui/qt/contents/control_contents.hpp"

#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QTimeZone>
#include <QToolButton>
#include <QWheelEvent>

#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/styling.hpp"

#include "base/text/date_formatter.hpp"

namespace tandro::ui::qt {

namespace {

// A control that chooses a value (a pop-up picker, a date or number box): the wheel turned over it belongs
// to the page under the pointer until the person gives the control the keyboard (a click or Tab), so a page
// scrolled past it never changes its value.
template <class Control> class PageControl final : public Control {
public:
    // StrongFocus takes Tab and clicks but not the wheel. Under a policy that lets the wheel give
    // focus, the box would already have the keyboard when wheelEvent asks, and the check there
    // would stop nothing.
    explicit PageControl(QWidget* parent) : Control(parent) { this->setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* event) override {
        if (!this->hasFocus()) {
            // An ignored wheel event goes on to the parent widget, and so can reach the page that
            // scrolls.
            event->ignore();
            return;
        }
        Control::wheelEvent(event);
    }
};

} // namespace

LabeledControl::LabeledControl(RenderContext& ctx)
    : ctx_(ctx), widget_(new QWidget), box_(new QHBoxLayout(widget_)), label_(ctx, widget_) {
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(8);
}

// The row reads control then label with controlFirst, else label then control. The stretch comes
// after the label and pushes a control that follows it to the far edge. A checkbox uses the first
// order, a switch the second with the stretch, and the pickers and the stepper the second without
// it.
void LabeledControl::place(Instance& inst, const Inherit& in, QWidget* control, bool controlFirst,
                           bool stretch) {
    std::vector<Instance*> parts;
    if (Instance* l = inst.slot(Slot::label); l && !plainText(*l).empty())
        collectLayoutChildren(l, parts);
    Inherit inner = in;
    inner.axis = Axis::horizontal;
    label_.sync(parts, inner);
    // Only the layout items are deleted. The control and the label's views are widgets and stay,
    // ready to be added again below.
    while (QLayoutItem* item = box_->takeAt(0))
        delete item;
    if (controlFirst)
        box_->addWidget(control, 0, Qt::AlignVCenter);
    for (NodeView* v : label_.views())
        box_->addWidget(v, 0, Qt::AlignVCenter);
    if (stretch)
        box_->addStretch(1);
    if (!controlFirst)
        box_->addWidget(control, 0, Qt::AlignVCenter);
    expanding_ = stretch ? Qt::Orientations(Qt::Horizontal) : Qt::Orientations();
    control->setEnabled(inst.env().enabled);
}

SwitchWidget::SwitchWidget(RenderContext&) {
    setCheckable(true);
    // Tab reaches the switch, but a click on it does not take the keyboard.
    setFocusPolicy(Qt::TabFocus);
}

void SwitchWidget::setColors(QColor on, QColor off, QColor knob, QColor edge) {
    on_ = on;
    off_ = off;
    knob_ = knob;
    edge_ = edge;
    update();
}

void SwitchWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF r = QRectF(0, 0, 32, 18).translated((width() - 32) / 2.0, (height() - 18) / 2.0);
    QPainterPath track;
    track.addRoundedRect(r, 9, 9);
    p.fillPath(track, isChecked() ? on_ : off_);
    if (!isChecked() && edge_.isValid()) {
        p.setPen(QPen(edge_, 1));
        p.drawPath(track);
        p.setPen(Qt::NoPen);
    }
    // QRectF::right() is the left edge plus the width. In a track from 0 to 32 the knob, 16 wide,
    // runs from 15 to 31 when on and from 1 to 17 when off, so it keeps a distance of 1 from
    // either end.
    const double x = isChecked() ? r.right() - 17 : r.left() + 1;
    QPainterPath knob;
    knob.addEllipse(QRectF(x, r.top() + 1, 16, 16));
    p.fillPath(knob, knob_);
}

namespace {

// A checkbox whose box keeps an edge that shows on either scheme: the style outlines it in a shade of the
// window, which on a dark window is hardly there. The edge is the text at half strength (3:1 and more on
// the window in both schemes).
class OutlinedCheckBox final : public QCheckBox {
public:
    OutlinedCheckBox(RenderContext& ctx, QWidget* parent) : QCheckBox(parent), ctx_(ctx) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        // The style paints the whole checkbox first, so that the edge lies on top of its own
        // outline.
        QCheckBox::paintEvent(event);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        QColor edge = ctx_.colors.color(Color(role::text));
        edge.setAlphaF(edge.alphaF() * (isEnabled() ? 0.5 : 0.3));
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(edge, 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the pen, 1 wide, on the outermost pixels of the box instead of
        // across its border.
        p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }

private:
    RenderContext& ctx_;
};

} // namespace

ToggleContent::ToggleContent(RenderContext& ctx) : LabeledControl(ctx) {}

void ToggleContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<ToggleProps>();
    set_ = props.set;
    on_ = props.isOn;
    const bool asSwitch = inst.env().toggleStyle == ToggleStyle::toggleSwitch;
    // A switch and a checkbox are different classes, so a change of style needs a new widget. The
    // first sync comes here too, where deleting null does nothing.
    if (!button_ || asSwitch != asSwitch_) {
        delete button_;
        if (asSwitch) {
            auto* made = new SwitchWidget(ctx_);
            made->setParent(widget_);
            button_ = made;
        } else {
            button_ = new OutlinedCheckBox(ctx_, widget_);
        }
        asSwitch_ = asSwitch;
        // setChecked does not emit clicked, so sync can write the state below without calling
        // set_.
        QObject::connect(button_, &QAbstractButton::clicked, this, [this](bool on) {
            if (set_)
                set_(on);
        });
        ++ctx_.widgetsChanged;
    }
    button_->setChecked(on_);
    // The cast gives null for a checkbox, so the tint applies to the switch alone.
    if (auto* knob = dynamic_cast<SwitchWidget*>(button_))
        knob->setColors(ctx_.colors.color(inst.env().tint.value_or(Color(role::accentFill))),
                        ctx_.colors.color(Color(role::switchOff)), QColor(255, 255, 255),
                        ctx_.colors.color(Color(role::border)));
    setAccessibleNameOf(*button_, QString::fromStdString(spokenWords(inst)));
    place(inst, in, button_, !asSwitch, asSwitch);
}

// Asks for the opposite of the last synced state, not of what the widget shows at the moment.
// Returns true even when the control is disabled or has no setter.
bool ToggleContent::activate() {
    if (set_ && widget_->isEnabled())
        set_(!on_);
    return true;
}

namespace {

// One segment of a segmented picker, drawn in the window's scheme: the chosen one filled with the accent in
// both schemes (the style's sunken look hardly differs from the others on a dark palette).
class SegmentButton final : public QToolButton {
public:
    SegmentButton(RenderContext& ctx, QWidget* parent) : QToolButton(parent), ctx_(ctx) {
        setCheckable(true);
        setAutoRaise(false);
        setAttribute(Qt::WA_Hover);
        // One choice of several: Qt tells a checkable tool button as a check box.
        setAccessibleRole(*this, QAccessible::RadioButton);
    }
    std::optional<std::string> symbol;
    bool first = false;
    bool last = false;

    // A symbol counts as 16 wide whatever its title is. The 20 leaves 10 on each side, so a text
    // 45 wide asks for 65.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        const int w = symbol ? 16 : fm.horizontalAdvance(text());
        return {w + 20, std::max(22, fm.height() + 8)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(0.5);
        const auto c = [this](const char* token) { return ctx_.colors.color(Color(token)); };
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = 6;
        // A rectangle over one half of the rounded shape squares off that end. A middle segment
        // gets both and becomes a plain rectangle; a picker's only segment gets neither and keeps
        // both ends round.
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        // Only the outer ends are round.
        if (!first)
            path.addRect(r.adjusted(0, 0, -r.width() / 2, 0));
        if (!last)
            path.addRect(r.adjusted(r.width() / 2, 0, 0, 0));
        // The shapes overlap, and the winding rule fills the overlap where the default odd-even
        // rule would cut it out. simplified() then joins them, so the border follows the outer
        // outline without a line through the middle.
        path.setFillRule(Qt::WindingFill);
        const QColor fill = isChecked()                   ? c(role::accentFill)
                            : underMouse() && isEnabled() ? c(role::shade)
                                                          : c(role::control);
        p.fillPath(path.simplified(), fill);
        p.setPen(QPen(c(role::border), 1));
        p.drawPath(path.simplified());
        if (hasFocus()) {
            p.setPen(QPen(c(role::focusRing), 2));
            p.drawPath(path.simplified());
        }
        const QColor ink = isChecked() ? c(role::onAccent) : c(role::text);
        if (symbol) {
            const QSizeF side(16, 16);
            // Made in the current ink and at the screen's pixel ratio, so the symbol changes
            // colour with the checked state and stays sharp.
            const QPixmap pm = ctx_.symbols.pixmap(*symbol, side, ink, devicePixelRatioF());
            p.drawPixmap(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), pm);
        } else {
            p.setPen(ink);
            p.setFont(font());
            p.drawText(rect(), Qt::AlignCenter, text());
        }
    }

private:
    RenderContext& ctx_;
};

} // namespace

PickerContent::PickerContent(RenderContext& ctx) : LabeledControl(ctx) {}

// Holds either a row of segments or a combo box, never both. It first makes the widget the style
// needs, then refills it if the options changed, and sets the selection last, when the items it
// refers to exist.
void PickerContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<PickerProps>();
    syncing_ = true;
    choose_ = props.choose;
    const bool segmented = props.style == PickerStyle::segmented || props.style == PickerStyle::radioGroup ||
                           props.style == PickerStyle::inline_;
    if (segmented && !segments_) {
        delete combo_;
        combo_ = nullptr;
        segments_ = new QWidget(widget_);
        // The group of the choices, named by the picker's label.
        setAccessibleRole(*segments_, QAccessible::Grouping);
        group_ = new QButtonGroup(segments_);
        auto* row = new QHBoxLayout(segments_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        group_->setExclusive(true);
        // The id is the index of the option, given to addButton below.
        QObject::connect(group_, &QButtonGroup::idClicked, this, [this](int i) {
            if (!syncing_ && choose_ && i >= 0)
                choose_(static_cast<size_t>(i));
        });
        // With nothing recorded as shown, the comparison below finds a difference and fills the
        // new widget with the options there are.
        shown_.clear();
        ++ctx_.widgetsChanged;
    } else if (!segmented && !combo_) {
        // The segments and the button group are children of this widget and are deleted with it,
        // so group_ only has to be cleared.
        delete segments_;
        segments_ = nullptr;
        group_ = nullptr;
        combo_ = new PageControl<QComboBox>(widget_);
        // activated fires when the person picks an item, even the current one, and not when
        // setCurrentIndex is called.
        QObject::connect(combo_, &QComboBox::activated, this, [this](int i) {
            if (!syncing_ && choose_ && i >= 0)
                choose_(static_cast<size_t>(i));
        });
        shown_.clear();
        ++ctx_.widgetsChanged;
    }
    // While these fields and the style are unchanged the items stay, and a sync that brings a new
    // selection only moves the mark.
    const bool sameOptions =
        props.options.size() == shown_.size() && props.style == shownStyle_ &&
        std::equal(props.options.begin(), props.options.end(), shown_.begin(),
                   [](const auto& a, const auto& b) {
                       return a.title == b.title && a.symbol == b.symbol && a.enabled == b.enabled;
                   });
    if (!sameOptions) {
        if (combo_)
            combo_->clear();
        // buttons() returns a list of its own, so buttons can leave the group while the loop goes
        // through it.
        if (group_)
            for (auto* b : group_->buttons()) {
                group_->removeButton(b);
                delete b;
            }
        for (size_t i = 0; i < props.options.size(); ++i) {
            const QString title = QString::fromStdString(props.options[i].title);
            if (segmented) {
                auto* b = new SegmentButton(ctx_, segments_);
                // A segment with a symbol shows the symbol alone; its title is what it is called.
                b->symbol = props.options[i].symbol;
                if (b->symbol) {
                    const QSize side(16, 16);
                    b->setIcon(QIcon(ctx_.symbols.pixmap(
                        *b->symbol, side, b->palette().color(QPalette::ButtonText), b->devicePixelRatioF())));
                    b->setIconSize(side);
                    b->setToolTip(title);
                    setAccessibleNameOf(*b, title);
                } else {
                    b->setText(title);
                }
                b->first = i == 0;
                b->last = i + 1 == props.options.size();
                b->setEnabled(props.options[i].enabled);
                segments_->layout()->addWidget(b);
                group_->addButton(b, static_cast<int>(i));
            } else {
                combo_->addItem(title);
                // QComboBox has no call to disable a single item, but its default model is a
                // QStandardItemModel, whose items can be disabled.
                if (!props.options[i].enabled)
                    if (auto* model = qobject_cast<QStandardItemModel*>(combo_->model()))
                        if (auto* item = model->item(static_cast<int>(i)))
                            item->setEnabled(false);
            }
        }
        shown_ = props.options;
        shownStyle_ = props.style;
    }
    if (segmented) {
        if (props.selected)
            if (auto* b = group_->button(static_cast<int>(*props.selected)))
                b->setChecked(true);
    } else {
        // With no selection, -1 leaves the box showing no item.
        combo_->setCurrentIndex(props.selected ? static_cast<int>(*props.selected) : -1);
    }
    if (combo_)
        combo_->setFont(fontOf(inst));
    QWidget* shown = segmented ? segments_ : static_cast<QWidget*>(combo_);
    setAccessibleNameOf(*shown, QString::fromStdString(spokenWords(inst)));
    place(inst, in, shown, false, false);
    syncing_ = false;
}

namespace {

QTimeZone zoneOf(const Environment& env) {
    // A zone name that Qt does not know falls back to UTC.
    QTimeZone z(QByteArray::fromStdString(env.timeZone));
    return z.isValid() ? z : QTimeZone::utc();
}

// The editor shows the wall-clock date and time in the environment's zone, whatever the machine's zone is.
QDateTime toQt(WallTime t, const QTimeZone& zone) {
    // Works out the date and time in the zone, then labels the same figures as UTC, which is what
    // the editor is set to, so the editor converts nothing. 12:00 UTC in a zone two hours ahead
    // becomes 14:00.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    const QDateTime there = QDateTime::fromMSecsSinceEpoch(ms, zone);
    return QDateTime(there.date(), there.time(), QTimeZone::utc());
}

// Undoes toQt: the figures are taken without their UTC label and read in the zone, so 14:00 in a
// zone two hours ahead is 12:00 UTC again.
WallTime fromQt(const QDateTime& shown, const QTimeZone& zone) {
    const QDateTime there(shown.date(), shown.time(), zone);
    return WallTime(std::chrono::milliseconds(there.toMSecsSinceEpoch()));
}

// An ICU date pattern spelt as Qt's editor reads it: the fields Qt has keep their letters, a year is
// written in full, the day period is AM/PM and the fields Qt lacks are left out.
QString qtPattern(const std::string& icu) {
    // Each turn of the loop takes one quoted text, one stretch of non-ASCII bytes or one run of
    // the same character, and moves i past it. "MMM d, y" becomes "MMM d, yyyy", and "h:mm a"
    // becomes "h:mm AP".
    QString out;
    for (std::size_t i = 0; i < icu.size();) {
        const char c = icu[i];
        if (c == '\'') {
            // Quoted text keeps its quotes, since Qt marks literal text the same way. Without a
            // closing quote the rest of the pattern is taken.
            const auto close = icu.find('\'', i + 1);
            const auto end = close == std::string::npos ? icu.size() : close + 1;
            out += QString::fromStdString(icu.substr(i, end - i));
            i = end;
            continue;
        }
        std::size_t n = 1;
        // Bytes from 0x80 up are parts of longer UTF-8 characters. Taking them as one stretch
        // keeps a character from being cut in two.
        if (static_cast<unsigned char>(c) >= 0x80) {
            while (i + n < icu.size() && static_cast<unsigned char>(icu[i + n]) >= 0x80)
                ++n;
            out += QString::fromUtf8(icu.substr(i, n));
            i += n;
            continue;
        }
        while (i + n < icu.size() && icu[i + n] == c)
            ++n;
        const auto run = [&](char letter, std::size_t count) {
            out += QString(static_cast<int>(count), letter);
        };
        switch (c) {
        case 'y':
        case 'u':
            // Qt has years of two or four digits only, so a single y has to become yyyy.
            run('y', n == 2 ? 2 : 4);
            break;
        case 'M':
        case 'L':
            run('M', n);
            break;
        case 'd':
        case 'h':
        case 'H':
        case 'm':
        case 's':
            // For d, a third letter would turn the day number into the name of the weekday.
            run(c, std::min<std::size_t>(n, 2));
            break;
        // ICU's k counts the hours from 1 to 24 and K from 0 to 11. Qt has neither, so each
        // becomes the Qt field with the same cycle, H for 24 hours and h for 12.
        case 'k':
            run('H', std::min<std::size_t>(n, 2));
            break;
        case 'K':
            run('h', std::min<std::size_t>(n, 2));
            break;
        case 'E':
        case 'c':
            // Qt writes the weekday as ddd or dddd, so E to EEE give the short name and EEEE the
            // full one.
            run('d', n >= 4 ? 4 : 3);
            break;
        case 'a':
        case 'b':
        case 'B':
            out += QStringLiteral("AP");
            break;
        default:
            // A letter that gets here is a field without a counterpart. The break leaves only the
            // switch, so i still moves past it. Other characters, such as a colon, are copied.
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                break;
            out += QString::fromUtf8(icu.substr(i, n));
        }
        i += n;
    }
    // A field left out at an end leaves its space behind: "HH:mm z" gives "HH:mm " before
    // trimming.
    return out.trimmed();
}

// The editor writes dates and times as the rest of the program does, in the environment's locale.
QString editorFormat(DateParts parts, const std::string& locale) {
    const text::Locale l(locale);
    const auto pattern = [&](const char* skeleton) {
        return qtPattern(text::DateFormatter::fromSkeleton(skeleton, l, "UTC").pattern());
    };
    switch (parts) {
    case DateParts::date:
        return pattern("yMMMd");
    case DateParts::hourAndMinute:
        // In a skeleton, j stands for the hour in the cycle the locale prefers, so the same
        // skeleton gives a 12-hour or a 24-hour clock.
        return pattern("jmm");
    case DateParts::both:
        break;
    }
    return pattern("yMMMd") + QLatin1Char(' ') + pattern("jmm");
}

} // namespace

DatePickerContent::DatePickerContent(RenderContext& ctx)
    : LabeledControl(ctx), edit_(new PageControl<QDateTimeEdit>(widget_)) {
    // dateTimeChanged also fires for changes made by code, hence the check. zone_ is the zone of
    // the last sync, the one the figures on show belong to.
    QObject::connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& d) {
        if (!syncing_ && set_)
            set_(fromQt(d, zone_));
    });
}

void DatePickerContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<DatePickerProps>();
    syncing_ = true;
    set_ = props.set;
    const QTimeZone zone = zoneOf(inst.env());
    zone_ = zone;
    // Must match the label toQt puts on its results, or the editor would shift the figures.
    edit_->setTimeSpec(Qt::UTC);
    edit_->setLocale(QLocale(QString::fromStdString(inst.env().locale)));
    edit_->setDisplayFormat(editorFormat(props.parts, inst.env().locale));
    edit_->setCalendarPopup(props.parts != DateParts::hourAndMinute);
    // The range goes in before the value, because the editor holds a value to the range it has and
    // an old bound could cut a new value off. A bound no longer given is cleared, so it does not
    // linger from an earlier sync.
    if (props.earliest)
        edit_->setMinimumDateTime(toQt(*props.earliest, zone));
    else
        edit_->clearMinimumDateTime();
    if (props.latest)
        edit_->setMaximumDateTime(toQt(*props.latest, zone));
    else
        edit_->clearMaximumDateTime();
    const QDateTime value = toQt(props.value, zone);
    // An equal value is not written again, which leaves the person's editing alone.
    if (edit_->dateTime() != value)
        edit_->setDateTime(value);
    setAccessibleNameOf(*edit_, QString::fromStdString(spokenWords(inst)));
    place(inst, in, edit_, false, false);
    syncing_ = false;
}

StepperContent::StepperContent(RenderContext& ctx)
    : LabeledControl(ctx), spin_(new PageControl<QSpinBox>(widget_)) {
    QObject::connect(spin_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!syncing_ && set_)
            set_(v);
    });
}

void StepperContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<StepperProps>();
    syncing_ = true;
    set_ = props.set;
    // The range comes before the value here too: with 0 to 10 still set, a new value of 12 would
    // be held to 10. A new range can itself move the old value and fire valueChanged, which
    // syncing_ keeps from set_.
    spin_->setRange(static_cast<int>(props.minimum), static_cast<int>(props.maximum));
    spin_->setSingleStep(static_cast<int>(props.step));
    if (spin_->value() != props.value)
        spin_->setValue(static_cast<int>(props.value));
    setAccessibleNameOf(*spin_, QString::fromStdString(spokenWords(inst)));
    place(inst, in, spin_, false, false);
    syncing_ = false;
}

} // namespace tandro::ui::qt
