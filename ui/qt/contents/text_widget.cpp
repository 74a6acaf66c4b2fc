#include "ui/qt/contents/text_widget.hpp"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace tandro::ui::qt {

namespace {

// Leading and trailing follow the widget's direction; each paragraph reads in its own.
QTextOption optionFor(Qt::LayoutDirection direction, Qt::Alignment a, bool wrap) {
    QTextOption o(QStyle::visualAlignment(direction, a));
    o.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    return o;
}

bool sameFormats(const QList<QTextLayout::FormatRange>& a, const QList<QTextLayout::FormatRange>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].length != b[i].length || a[i].format != b[i].format)
            return false;
    return true;
}

} // namespace

bool TextWidget::Look::operator==(const Look& o) const {
    if (links.size() != o.links.size())
        return false;
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i].start != o.links[i].start || links[i].length != o.links[i].length ||
            links[i].url != o.links[i].url)
            return false;
    return text == o.text && sameFormats(formats, o.formats) && font == o.font && color == o.color &&
           lineLimit == o.lineLimit && minimumScale == o.minimumScale && whole == o.whole &&
           alignment == o.alignment && selectable == o.selectable;
}

TextWidget::TextWidget(QWidget* parent) : QWidget(parent) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void TextWidget::setLook(Look look) {
    if (look == look_)
        return;
    const bool textChanged = look.text != look_.text;
    look_ = std::move(look);
    natural_.reset();
    fit_.reset();
    heights_.fill(noHeight);
    painted_.reset();
    shaped_.reset();
    shapedWidth_.reset();
    few_.reset();
    if (textChanged)
        anchor_ = cursor_ = -1;
    // An empty text has nothing to select, nor a name to be told by: it takes no focus.
    setFocusPolicy(look_.selectable && !look_.text.isEmpty() ? Qt::ClickFocus : Qt::NoFocus);
    setCursor(look_.selectable ? Qt::IBeamCursor
                               : (look_.links.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor));
    updateGeometry();
    update();
}

static QFont scaled(QFont font, double factor) {
    if (factor >= 1)
        return font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * factor))));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

double TextWidget::fitScale(double width) const {
    if (look_.minimumScale >= 1 || look_.lineLimit != 1 || width <= 0)
        return 1;
    const double natural = naturalWidth();
    if (natural <= width)
        return 1;
    if (fit_ && fit_->first == width)
        return fit_->second;
    // Glyphs do not narrow exactly with the size (whole pixel sizes, hinting): measured at the size chosen,
    // the line steps down until it fits or reaches its least scale.
    double factor = std::max(look_.minimumScale, width / natural);
    for (int step = 0; step < 8 && factor > look_.minimumScale; ++step) {
        QTextLayout layout(look_.text, scaled(look_.font, factor));
        layout.setFormats(look_.formats);
        layout.beginLayout();
        double used = 0;
        if (QTextLine line = layout.createLine(); line.isValid()) {
            line.setLineWidth(1e6);
            used = line.naturalTextWidth();
        }
        layout.endLayout();
        if (used <= width + 0.5)
            break;
        factor = std::max(look_.minimumScale, factor * std::min(0.98, width / used));
    }
    fit_ = {width, factor};
    return factor;
}

TextWidget::Laid TextWidget::layOut(QTextLayout& layout, double width, bool forPaint) const {
    const double factor = fitScale(width);
    layout.setText(look_.text);
    layout.setFont(scaled(look_.font, factor));
    QList<QTextLayout::FormatRange> formats = look_.formats;
    if (factor < 1)
        for (auto& f : formats)
            if (f.format.hasProperty(QTextFormat::FontPointSize) ||
                f.format.hasProperty(QTextFormat::FontPixelSize))
                f.format.setFont(scaled(f.format.font(), factor));
    if (forPaint && anchor_ >= 0 && cursor_ >= 0 && anchor_ != cursor_) {
        QTextLayout::FormatRange sel;
        sel.start = std::min(anchor_, cursor_);
        sel.length = std::abs(cursor_ - anchor_);
        sel.format.setBackground(palette().highlight());
        sel.format.setForeground(palette().highlightedText());
        formats.append(sel);
    }
    layout.setFormats(formats);
    return breakLines(layout, width);
}

namespace {

// Whether the text from `start` on holds one word alone: a mark set apart by spaces ("›" in "Settings ›
// Keyboard.", a dash) is no company for it.
bool oneWord(const QString& text, int start) {
    int words = 0, marks = 0;
    bool inPiece = false, letters = false;
    auto end = [&] {
        if (inPiece)
            ++(letters ? words : marks);
        inPiece = letters = false;
    };
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            end();
            continue;
        }
        inPiece = true;
        letters = letters || c.isLetterOrNumber();
    }
    end();
    return words == 1 || (words == 0 && marks == 1);
}

// A last word counts as short up to half the widest line (a title's "mechanic" under "Meet Theo, our new"): a
// longer one reads as a line of its own.
constexpr double shortWordShare = 0.5;

} // namespace

TextWidget::Laid TextWidget::placeLines(QTextLayout& layout, double width, const std::vector<int>& starts,
                                        Breaks* breaks) const {
    const int limit = look_.lineLimit.value_or(0);
    ++layouts_;
    Laid out;
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (limit > 0 && out.lines == limit) {
            out.cut = true;
            // The line was made only to learn that text remains.
            line.setNumColumns(0);
            line.setPosition(QPointF(0, y));
            break;
        }
        // A line as wide as the widget, so that its alignment places the words inside it; on one line the
        // words stay on it whatever its width.
        const auto at = static_cast<std::size_t>(out.lines);
        if (at + 1 < starts.size())
            line.setNumColumns(starts[at + 1] - starts[at], std::max(1.0, width));
        else
            line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++out.lines;
        if (breaks) {
            breaks->starts.push_back(line.textStart());
            breaks->widest = std::max(breaks->widest, line.naturalTextWidth());
        }
        // On one line the text is cut; a word wider than its line is cut on its line.
        if (line.naturalTextWidth() > width + 0.5)
            out.cut = true;
    }
    layout.endLayout();
    out.height = std::max(y, QFontMetricsF(look_.font).height());
    return out;
}

std::optional<std::vector<int>> TextWidget::companyFor(QTextLayout& layout, const Breaks& plain) const {
    const QString& text = look_.text;
    const auto lines = plain.starts.size();
    const QString last = text.mid(plain.starts.back()).trimmed();
    if (!oneWord(text, plain.starts.back()) ||
        QFontMetricsF(layout.font()).horizontalAdvance(last) > plain.widest * shortWordShare)
        return std::nullopt;
    // Lines at least as wide as the widest break as the plain ones did: the search starts below it.
    for (int step = 1; step <= 12; ++step) {
        Breaks narrower;
        const double width = plain.widest * (1 - 0.025 * step);
        const Laid laid = placeLines(layout, width, {}, &narrower);
        if (narrower.starts.size() != lines || laid.cut)
            break;
        if (!oneWord(text, narrower.starts.back()))
            return narrower.starts;
    }
    return std::vector<int>{};
}

TextWidget::Laid TextWidget::breakLines(QTextLayout& layout, double width) const {
    const bool wrap = look_.lineLimit != 1;
    layout.setTextOption(optionFor(layoutDirection(), look_.alignment, wrap));
    // A paragraph whose last line holds one short word alone is broken as if its lines were a little
    // narrower, where that gives the word company on as many lines: the lines keep their count (and the
    // text its height) and their alignment in the whole width. The plain lines tell whether it does.
    Breaks plain;
    const Laid laid = placeLines(layout, width, {}, wrap ? &plain : nullptr);
    if (!wrap || laid.cut || laid.lines < 2)
        return laid;
    // Only a search for company lays the text out again: once more, in the lines it found or the plain ones.
    const auto starts = companyFor(layout, plain);
    return starts ? placeLines(layout, width, *starts, nullptr) : laid;
}

QTextLayout& TextWidget::shaped() const {
    if (!shaped_) {
        shaped_ = std::make_unique<QTextLayout>(look_.text, look_.font);
        shaped_->setFormats(look_.formats);
    }
    return *shaped_;
}

const TextWidget::Laid& TextWidget::shapedAt(int width) const {
    if (shapedWidth_ != width) {
        shapedLaid_ = breakLines(shaped(), width);
        shapedWidth_ = width;
    }
    return shapedLaid_;
}

double TextWidget::naturalWidth() const {
    if (!natural_) {
        QTextLayout& layout = shaped();
        shapedWidth_.reset();
        layout.setTextOption(optionFor(layoutDirection(), look_.alignment, false));
        layout.beginLayout();
        double w = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(1e6);
            w = std::max(w, line.naturalTextWidth());
        }
        layout.endLayout();
        natural_ = w;
    }
    return *natural_;
}

QSize TextWidget::sizeHint() const {
    const double w = std::ceil(naturalWidth());
    return {static_cast<int>(w), heightForWidth(static_cast<int>(w))};
}

QSize TextWidget::minimumSizeHint() const {
    const QFontMetricsF fm(look_.font);
    // Text gives way before anything else: down to a few characters, with the rest elided (a control's label
    // keeps its words).
    // A line that may shrink to fit is whole down to its least scale, and cut below it.
    if (!few_)
        few_ =
            look_.whole ? naturalWidth()
            : look_.lineLimit == 1 && look_.minimumScale < 1
                ? std::max(naturalWidth() * look_.minimumScale, fm.horizontalAdvance(QStringLiteral("Wm…")))
                : fm.horizontalAdvance(QStringLiteral("Wm…"));
    const double few = *few_;
    const double w = std::min(std::ceil(naturalWidth()), std::ceil(few));
    return {static_cast<int>(w), static_cast<int>(std::ceil(fm.height()))};
}

bool TextWidget::cutNow() const {
    if (fitScale(width()) >= 1)
        return shapedAt(width()).cut;
    QTextLayout layout;
    return layOut(layout, width(), false).cut;
}

int TextWidget::heightForWidth(int width) const {
    // A layout pass asks for the same few widths over and over; laying the text out is the costly part.
    for (const auto& [w, h] : heights_)
        if (w == width)
            return h;
    int h = 0;
    if (fitScale(width) >= 1) {
        h = static_cast<int>(std::ceil(shapedAt(width).height));
    } else {
        QTextLayout layout;
        h = static_cast<int>(std::ceil(layOut(layout, width, false).height));
    }
    heights_[nextHeight_] = {width, h};
    nextHeight_ = (nextHeight_ + 1) % heights_.size();
    return h;
}

void TextWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor color = look_.color;
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45f);
    p.setPen(color);
    // Without a selection or a smaller font the text shaped for measuring is drawn.
    const bool plain = !(anchor_ >= 0 && cursor_ >= 0 && anchor_ != cursor_) && fitScale(width()) >= 1;
    if (!plain && (!painted_ || painted_->width != width() || painted_->anchor != anchor_ ||
                   painted_->cursor != cursor_)) {
        painted_ = std::make_unique<Painted>();
        painted_->laid = layOut(painted_->layout, width(), true);
        painted_->width = width();
        painted_->anchor = anchor_;
        painted_->cursor = cursor_;
    }
    QTextLayout& layout = plain ? shaped() : painted_->layout;
    const Laid laid = plain ? shapedAt(width()) : painted_->laid;
    elided_ = laid.cut;
    // Centre the block in the height it has (the layout gave more when a sibling is taller).
    const double top = std::max(0.0, (height() - laid.height) / 2);
    const int shown = laid.lines;
    drawn_.clear();
    inked_ = {};
    for (int i = 0; i < shown; ++i) {
        QTextLine line = layout.lineAt(i);
        const bool last = i == shown - 1;
        const bool over = line.naturalTextWidth() > width() + 0.5;
        if ((last && laid.cut) || over) {
            // What fits of the rest of the text (of the line, for a word wider than it), with an ellipsis.
            QString rest = look_.text.mid(line.textStart(), last ? -1 : line.textLength());
            rest.replace(QChar('\n'), QChar(' ')).replace(QChar::LineSeparator, QChar(' '));
            const QFont font = scaled(look_.font, fitScale(width()));
            const QFontMetricsF fm(font);
            const QString cut = fm.elidedText(rest.trimmed(), Qt::ElideRight, width());
            QRectF r(0, top + line.y(), width(), line.height());
            p.setFont(font);
            QRectF inked;
            p.drawText(r,
                       static_cast<int>(QStyle::visualAlignment(layoutDirection(), look_.alignment) |
                                        Qt::AlignVCenter) |
                           Qt::TextSingleLine,
                       cut, &inked);
            inked_ |= inked;
            drawn_.push_back(cut);
            if (last)
                break;
            continue;
        }
        line.draw(&p, QPointF(0, top));
        inked_ |= line.naturalTextRect().translated(0, top);
        drawn_.push_back(look_.text.mid(line.textStart(), line.textLength()).trimmed());
    }
}

QRectF TextWidget::inkedRect() const {
    QTextLayout scaledLayout;
    const bool plain = fitScale(width()) >= 1;
    const Laid laid = plain ? shapedAt(width()) : layOut(scaledLayout, width(), false);
    const QTextLayout& layout = plain ? shaped() : scaledLayout;
    const double top = std::max(0.0, (height() - laid.height) / 2);
    QRectF out;
    for (int i = 0; i < laid.lines && i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A cut line is drawn elided in the widget's width, as paintEvent does.
        const bool cut = (i == laid.lines - 1 && laid.cut) || line.naturalTextWidth() > width() + 0.5;
        out |= cut ? QRectF(0, top + line.y(), width(), line.height())
                   : line.naturalTextRect().translated(0, top);
    }
    return out;
}

int TextWidget::positionAt(QPointF point) const {
    QTextLayout scaledLayout;
    const bool plain = fitScale(width()) >= 1;
    if (plain)
        shapedAt(width());
    else
        layOut(scaledLayout, width(), false);
    const QTextLayout& layout = plain ? shaped() : scaledLayout;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        if (point.y() < line.y() + line.height() || i == layout.lineCount() - 1)
            return line.xToCursor(point.x());
    }
    return 0;
}

const TextWidget::LinkRange* TextWidget::linkAt(int position) const {
    for (const auto& l : look_.links)
        if (position >= l.start && position < l.start + l.length)
            return &l;
    return nullptr;
}

void TextWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (look_.selectable || !look_.links.empty())) {
        anchor_ = cursor_ = positionAt(event->position());
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TextWidget::mouseMoveEvent(QMouseEvent* event) {
    if (look_.selectable && (event->buttons() & Qt::LeftButton) && anchor_ >= 0) {
        cursor_ = positionAt(event->position());
        update();
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TextWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && anchor_ >= 0) {
        const int at = positionAt(event->position());
        if (at == anchor_) {
            if (const LinkRange* link = linkAt(at); link && openLink_)
                openLink_(link->url);
            if (!look_.selectable)
                anchor_ = cursor_ = -1;
        }
        update();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TextWidget::keyPressEvent(QKeyEvent* event) {
    if (look_.selectable && event->matches(QKeySequence::Copy) && !selectedText().isEmpty()) {
        QApplication::clipboard()->setText(selectedText());
        event->accept();
        return;
    }
    if (look_.selectable && event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TextWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    // The selection's colours are the palette's.
    if (event->type() == QEvent::PaletteChange)
        painted_.reset();
    // Its lines are aligned anew.
    if (event->type() == QEvent::LayoutDirectionChange) {
        painted_.reset();
        shapedWidth_.reset();
        update();
    }
    QWidget::changeEvent(event);
}

QString TextWidget::selectedText() const {
    if (anchor_ < 0 || cursor_ < 0 || anchor_ == cursor_)
        return {};
    return look_.text.mid(std::min(anchor_, cursor_), std::abs(cursor_ - anchor_));
}

void TextWidget::selectAll() {
    anchor_ = 0;
    cursor_ = static_cast<int>(look_.text.size());
    update();
}

} // namespace tandro::ui::qt
