#include "ui/qt/contents/text_field_content.hpp"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/observe/changes_pending.hpp"
#include "ui/qt/keyboard/menus.hpp"
#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/alignment.hpp"
#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

bool isReturnKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool isReturn(const QKeyEvent* e) {
    return isReturnKey(e) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isShiftReturn(const QKeyEvent* e) {
    return isReturnKey(e) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

// A one-line field that shows its placeholder until something is typed, focused or not (Qt hides a centred
// field's placeholder on focus), and whose ideal width holds its placeholder whole.
class FieldLine final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    QSize sizeHint() const override {
        QSize size = QLineEdit::sizeHint();
        if (placeholderText().isEmpty())
            return size;
        ensurePolished();
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QMargins margins = textMargins() + contentsMargins();
        // Qt keeps two pixels clear at each side of the text.
        const QSize text(
            static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(placeholderText()))) + 4 +
                margins.left() + margins.right(),
            size.height());
        return size.expandedTo(style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (!hasFocus() || !(alignment() & Qt::AlignHCenter) || !text().isEmpty() ||
            placeholderText().isEmpty() || composing_)
            return;
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect room =
            style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
        QPainter p(this);
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(room, static_cast<int>(Qt::AlignCenter),
                   fontMetrics().elidedText(placeholderText(), Qt::ElideRight, room.width()));
    }

    void inputMethodEvent(QInputMethodEvent* event) override {
        // What an input method is composing shows in place of the placeholder.
        composing_ = !event->preeditString().isEmpty();
        QLineEdit::inputMethodEvent(event);
    }

private:
    bool composing_ = false;
};

} // namespace

TextFieldContent::TextFieldContent(RenderContext& ctx, Kind kind)
    : ctx_(ctx), kind_(kind), host_(new QWidget) {
    auto* box = new QVBoxLayout(host_);
    box->setContentsMargins(0, 0, 0, 0);
}

TextFieldContent::~TextFieldContent() = default;

QWidget* TextFieldContent::widget() {
    return host_;
}

void TextFieldContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<TextFieldProps>();
    const Environment& env = inst.env();
    syncing_ = true;
    const bool multiline = props.maxLines > 1 && kind_ == Kind::TextField;
    if ((multiline && !multi_) || (!multiline && !line_)) {
        held_.clear();
        ++ctx_.widgetsChanged;
    }
    if (multiline && !multi_) {
        delete line_;
        line_ = nullptr;
        multi_ = new QPlainTextEdit(host_);
        multi_->setTabChangesFocus(true);
        multi_->installEventFilter(this);
        // Its own menu is asked for on what shows its lines.
        multi_->viewport()->installEventFilter(this);
        host_->layout()->addWidget(multi_);
        // The lines are counted again once the text is wrapped anew (a text set from outside, a new width).
        QObject::connect(multi_->document()->documentLayout(),
                         &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { fitLines(); });
        QObject::connect(multi_, &QPlainTextEdit::textChanged, this, [this] {
            fitLines();
            if (!syncing_)
                edited(multi_->toPlainText());
        });
    } else if (!multiline && !line_) {
        delete multi_;
        multi_ = nullptr;
        line_ = new FieldLine(host_);
        line_->installEventFilter(this);
        host_->layout()->addWidget(line_);
        QObject::connect(line_, &QLineEdit::textEdited, this, [this](const QString& t) { edited(t); });
        QObject::connect(line_, &QLineEdit::returnPressed, this, [this] { submit(); });
    }
    set_ = props.set;
    minLines_ = std::max(1, props.minLines);
    maxLines_ = std::max(minLines_, props.maxLines);
    inst_ = Kept<Instance>(inst);
    focus_.reset();
    for (const auto* f : inst.node().modifiers<mod::Focused>())
        focus_ = f->focus;

    const QString value = QString::fromStdString(props.value);
    QWidget* field = line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
    QFont font = fontOf(inst);
    for (const auto* t : inst.node().modifiers<mod::Tracking>())
        font.setLetterSpacing(QFont::AbsoluteSpacing, t->points);
    field->setFont(font);
    const Qt::Alignment align = qtAlignment(env.multilineAlignment);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, foregroundColor(inst, in, ctx_));
    pal.setColor(QPalette::PlaceholderText,
                 ctx_.colors.color(props.placeholderColor.value_or(Color(role::placeholder))));
    const bool plain = env.textFieldStyle == TextFieldStyle::plain;
    pal.setColor(QPalette::Base, plain ? QColor(0, 0, 0, 0) : ctx_.colors.color(Color(role::raised)));
    field->setPalette(pal);
    // A field is named by its label: the one the view gives it, else its title; its placeholder is only an
    // example of what goes in.
    std::string name = props.title.empty() ? props.placeholder : props.title;
    for (const auto* l : inst.node().modifiers<mod::AccessibilityLabel>())
        name = l->text;
    setAccessibleNameOf(*field, QString::fromStdString(name));
    {
        // Rounded fields in the role colours; a plain field is bare text.
        const auto css = [&](const char* token) {
            return ctx_.colors.color(Color(token)).name(QColor::HexArgb);
        };
        const QString type = line_ ? QStringLiteral("QLineEdit") : QStringLiteral("QPlainTextEdit");
        const QString sheet =
            plain ? type + QStringLiteral(" { border: none; background: transparent; padding: 0; }")
                  : type +
                        QStringLiteral(
                            " { border: 1px solid %1; border-radius: 6px; padding: 3px 6px; background: "
                            "%2; selection-background-color: %3; } ")
                            .arg(css(role::border), css(role::raised), css(role::accentFill)) +
                        type + QStringLiteral(":focus { border: 1px solid %1; }").arg(css(role::focusRing));
        if (field->styleSheet() != sheet)
            field->setStyleSheet(sheet);
    }
    if (line_) {
        line_->setFrame(!plain);
        line_->setPlaceholderText(QString::fromStdString(props.placeholder));
        line_->setEchoMode(kind_ == Kind::SecureField ? QLineEdit::Password : QLineEdit::Normal);
        if (line_->alignment() != (align | Qt::AlignVCenter))
            line_->setAlignment(align | Qt::AlignVCenter);
        if (takes(props.value, line_->text())) {
            const int cursor = line_->cursorPosition();
            line_->setText(value);
            line_->setCursorPosition(std::min(cursor, static_cast<int>(value.size())));
        }
    } else {
        multi_->setFrameShape(plain ? QFrame::NoFrame : QFrame::StyledPanel);
        multi_->setPlaceholderText(QString::fromStdString(props.placeholder));
        QTextOption option = multi_->document()->defaultTextOption();
        if (option.alignment() != align) {
            option.setAlignment(align);
            multi_->document()->setDefaultTextOption(option);
        }
        if (takes(props.value, multi_->toPlainText())) {
            QTextCursor c = multi_->textCursor();
            const int pos = c.position();
            multi_->setPlainText(value);
            c = multi_->textCursor();
            c.setPosition(std::min(pos, static_cast<int>(value.size())));
            multi_->setTextCursor(c);
        }
        fitLines();
    }
    field->setEnabled(env.enabled);
    syncing_ = false;
    applyFocus();
}

void TextFieldContent::fitLines() {
    if (!multi_)
        return;
    const QTextDocument& document = *multi_->document();
    const int lines = std::clamp(static_cast<int>(document.size().height()), minLines_, maxLines_);
    // The height of a line as the editor lays it out, which can be more than the font's line spacing.
    double line = QFontMetricsF(multi_->font()).lineSpacing();
    if (const QTextLayout* laid = document.firstBlock().layout(); laid && laid->lineCount() > 0)
        line = std::max(line, laid->lineAt(0).height());
    const int frame = 2 * multi_->frameWidth() + static_cast<int>(document.documentMargin() * 2);
    // Qt's plain text editor takes its last line as in sight only with a pixel to spare below the margin;
    // without it the editor can scroll by a line, and typing scrolls the first one out of sight.
    const int h = static_cast<int>(std::ceil(lines * line)) + frame + 1;
    // Below its most lines the field grows instead of scrolling.
    multi_->setVerticalScrollBarPolicy(lines < maxLines_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (multi_->minimumHeight() != h) {
        multi_->setFixedHeight(h);
        host_->updateGeometry();
    }
}

void TextFieldContent::applyFocus() {
    if (!focus_ || !focus_->get)
        return;
    QWidget* field = line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
    if (focus_->get() && !field->hasFocus()) {
        // A field that is not on screen yet takes focus once it is.
        QPointer<QWidget> f = field;
        QTimer::singleShot(0, field, [f] {
            if (f && f->isVisible())
                f->setFocus(Qt::OtherFocusReason);
        });
    } else if (!focus_->get() && field->hasFocus()) {
        field->clearFocus();
    }
}

bool TextFieldContent::activate() {
    QWidget* field = line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
    field->setFocus(Qt::ShortcutFocusReason);
    return true;
}

bool TextFieldContent::takes(const std::string& value, const QString& shown) {
    const auto echo = std::find(typed_.begin(), typed_.end(), value);
    const bool stale = value == taken_ || echo != typed_.end();
    if (echo != typed_.end())
        typed_.erase(typed_.begin(), echo + 1);
    taken_ = value;
    if (QString::fromStdString(value) == shown) {
        typed_.clear();
        return false;
    }
    if (stale)
        return false;
    typed_.clear();
    return true;
}

void TextFieldContent::edited(const QString& text) {
    if (!set_)
        return;
    typed_.push_back(text.toStdString());
    set_(typed_.back());
}

std::vector<std::function<void()>> TextFieldContent::submitActions() const {
    std::vector<std::function<void()>> out;
    for (const Instance* up = inst_.in(ctx_.tree); up; up = up->parent())
        for (const auto* s : up->node().modifiers<mod::OnSubmit>())
            if (s->action)
                out.push_back(s->action);
    return out;
}

void TextFieldContent::submit() {
    // The actions may rebuild the field; they are taken out first.
    const auto actions = submitActions();
    if (actions.empty())
        return;
    taken_.reset();
    typed_.clear();
    for (const auto& a : actions)
        a();
}

void TextFieldContent::focusChanged(bool in) {
    if (focus_ && focus_->set && focus_->get && focus_->get() != in)
        focus_->set(in);
}

bool TextFieldContent::holdUntilSynced(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::InputMethod)
        return false;
    // A key comes back once the sync has run; one that comes before the others held waits behind them.
    const bool back = held_.erase(event) > 0;
    // The model's writes reach the tree on the next turn, and the tree the widgets on the one after.
    bool stale = rt::changesPending() || ctx_.tree.pending();
    if (stale && held_.empty() && ctx_.catchUp) {
        // Brought up to date here and now, the field takes the key as it comes, before any input after it
        // (a click on Send sees every key typed before it).
        const QPointer<QObject> field = watched;
        const QPointer<TextFieldContent> self = this;
        const bool caughtUp = ctx_.catchUp();
        if (!field || !self) {
            // The field went with the rebuild: the key has nothing to go to.
            event->accept();
            return true;
        }
        stale = !caughtUp;
    }
    if (!stale && (back || held_.empty()))
        return false;
    // Queued behind the sync the change has asked for, and behind the keys held before it.
    QEvent* again = event->clone();
    held_.insert(again);
    QCoreApplication::postEvent(watched, again);
    return true;
}

bool TextFieldContent::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == line_ || watched == multi_) && holdUntilSynced(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::Resize:
        // A new width wraps the lines anew in the editor's own resize, after this: they are counted then.
        if (const auto* resize = static_cast<QResizeEvent*>(event);
            watched == multi_ && resize->size().width() != resize->oldSize().width())
            QMetaObject::invokeMethod(this, &TextFieldContent::fitLines, Qt::QueuedConnection);
        break;
    case QEvent::ContextMenu: {
        // The field's own menu (the Menu key, a right click) opens inside what the screen or, on Wayland,
        // the window gives it, as every other menu of the program: from the cursor or the pointer, up from
        // it where there is no room below.
        QWidget* field = line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
        if (!field || (watched != field && (!multi_ || watched != multi_->viewport())))
            break;
        const auto* asked = static_cast<QContextMenuEvent*>(event);
        QRect anchor(asked->globalPos(), QSize(0, 0));
        if (asked->reason() == QContextMenuEvent::Keyboard) {
            const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            if (cursor.isValid())
                anchor = QRect(field->mapToGlobal(cursor.topLeft()), cursor.size());
        }
        QMenu* menu = line_ ? line_->createStandardContextMenu() : multi_->createStandardContextMenu();
        if (!menu)
            break;
        popUpOwnMenu(*menu, *field, anchor);
        return true;
    }
    case QEvent::FocusIn: {
        // Qt passes the keyboard on "by Tab" from a control a rebuild takes away or turns off (the photo
        // card's add tile while a photo is added): no Tab of the person's, so the field does not select its
        // whole text for the next key to replace; it takes the keyboard as the program gives it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == line_ && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            ctx_.viewsRebuilding && ctx_.viewsRebuilding()) {
            QFocusEvent given(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(line_, &given);
            return true;
        }
        focusChanged(true);
        break;
    }
    case QEvent::FocusOut:
        // A menu over the field only lends it the keys: the field keeps the program's focus, and Qt gives the
        // keys back to it as the menu closes. Told "not focused", the model would take the focus away for
        // good. A field whose node went tells its node nothing.
        if ((static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason ||
             !static_cast<QWidget*>(watched)->hasFocus()) &&
            !lingering(static_cast<QWidget*>(watched)))
            focusChanged(false);
        break;
    case QEvent::ShortcutOverride: {
        // Return belongs to a field that submits, before any default button of the window.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((isReturn(key) && !submitActions().empty()) || (isShiftReturn(key) && watched == multi_))
            event->accept();
        break;
    }
    case QEvent::KeyPress: {
        if (watched != multi_)
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isReturn(key) && !submitActions().empty()) {
            submit();
            return true;
        }
        if (isShiftReturn(key)) {
            multi_->textCursor().insertText(QStringLiteral("\n"));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tandro::ui::qt
