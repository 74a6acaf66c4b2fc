/*
 * Turns chart and map nodes of the tree into painted widgets: each content's sync reads the node's
 * properties, resolves colours and fonts, and hands them to its widget. The chart keeps no state
 * beyond those values and works out its whole layout again at every paint. The map places child
 * views over tiles that it loads as tasks on the main queue; a change of camera, size or content
 * goes through place(), which queues one fetch() for the tiles now in view. Results come back
 * through arrived(), which stores a picture or a failure, and one timer wakes fetch() again when a
 * failed tile's pause ends.
 */
#include "ui/qt/contents/chart_map_contents.hpp"

#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "ui/core/map_projection.hpp"
#include "ui/core/map_tiles.hpp"
#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

/// A round top for a value axis from zero: 1, 2 or 5 times a power of ten, over the largest value.
double roundTop(double largest, int marks) {
    // Written as a negation so that NaN is caught along with zero and negative values. The result
    // 1 keeps the chart's division by the top valid.
    if (!(largest > 0))
        return 1;
    // It is the distance between marks that gets rounded, and the top is that distance times the
    // marks. With 4 marks, a largest value of 70 gives 17.5, which rounds up to 20 and a top of
    // 80.
    const double rough = largest / marks;
    const double power = std::pow(10, std::floor(std::log10(rough)));
    // The 10 is needed when the rough step lies between 5 and 10 times the power: a largest value
    // of 30 gives 7.5, which 5 does not reach, so the step is 10 and the top 40.
    for (double step : {1.0, 2.0, 5.0, 10.0})
        if (step * power >= rough)
            return step * power * marks;
    return largest;
}

// Paints bars, lines, a grid and labels from the values last given to set().
class ChartWidget : public QWidget {
public:
    struct Series {
        QColor color;
        double width = 1.5;
        QVector<qreal> dash;
    };

    // `styles` must hold one entry for each of props.styles, in the same order, because styleOf()
    // finds a name in one and takes the same index from the other.
    void set(ChartProps props, std::vector<Series> styles, QColor bars, QColor axis, QColor text,
             QFont font) {
        props_ = std::move(props);
        styles_ = std::move(styles);
        bars_ = bars;
        axis_ = axis;
        text_ = text;
        font_ = font;
        update();
    }
    QSize sizeHint() const override { return {320, 180}; }
    QSize minimumSizeHint() const override { return {80, 60}; }

protected:
    void paintEvent(QPaintEvent*) override {
        // Each distinct x gets one band, in the order of first appearance and not sorted; marks
        // with the same x share the band.
        std::vector<std::string> categories;
        double largest = 0;
        for (const auto& m : props_.marks) {
            if (std::find(categories.begin(), categories.end(), m.x) == categories.end())
                categories.push_back(m.x);
            largest = std::max(largest, m.y);
        }
        // Without categories there is nothing to draw, and the band width below would divide by
        // zero.
        if (categories.empty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font_);
        const QFontMetricsF metrics(font_);
        constexpr int marks = 4;
        const double top = roundTop(largest, marks);
        // The labels are measured before the plot is laid out, since the widest one decides how
        // much room the plot gives up at the right.
        double labelWidth = 0;
        for (int i = 0; i <= marks; ++i)
            labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::number(top * i / marks)));
        // Half a text line stays free above, as the top label is centred on its grid line, and a
        // full line plus 6 below for the x labels. In a 320 by 180 widget with text 16 high and
        // labels 30 wide, the plot is 284 wide and runs from y 8 to 158.
        const QRectF plot(0, metrics.height() / 2, width() - labelWidth - 6,
                          height() - metrics.height() * 1.5 - 6);
        if (plot.width() <= 0 || plot.height() <= 0)
            return;
        // Zero lies on the bottom edge and the top value on the upper one; with a top of 80, a
        // value of 20 stands a quarter of the way up.
        auto yOf = [&](double v) { return plot.bottom() - v / top * plot.height(); };
        const double band = plot.width() / static_cast<double>(categories.size());
        // Gives the middle of the band: with 4 categories over 200 pixels the bands are 50 wide
        // and the second one is centred at 75. The x must be a known category, which holds for the
        // marks by construction and is checked first for the axis labels.
        auto xOf = [&](const std::string& x) {
            const auto at = std::find(categories.begin(), categories.end(), x) - categories.begin();
            return plot.left() + band * (static_cast<double>(at) + 0.5);
        };
        // The value axis at the trailing edge, with its grid.
        for (int i = 0; i <= marks; ++i) {
            const double v = top * i / marks;
            const double y = yOf(v);
            p.setPen(QPen(axis_, 1, i == 0 ? Qt::SolidLine : Qt::DotLine));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setPen(text_);
            p.drawText(QRectF(plot.right() + 6, y - metrics.height() / 2, labelWidth, metrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, QString::number(v));
        }
        // Bars first, lines over them.
        p.setPen(Qt::NoPen);
        // Bars that share an x are not stacked or set side by side: they take the same place, and
        // a later one is painted over an earlier one.
        for (const auto& m : props_.marks) {
            if (m.type != ChartMark::Type::bar)
                continue;
            // The rest of the band is the gap between bars. The floor of 1 keeps bars drawn when
            // many categories make the bands very thin.
            const double w = std::max(band * 0.62, 1.0);
            p.setBrush(colorOf(m.series, bars_));
            const double y = yOf(m.y);
            p.drawRoundedRect(QRectF(xOf(m.x) - w / 2, y, w, plot.bottom() - y), std::min(2.0, w / 2), 2);
        }
        // Series names in order of first appearance, so a series that appears later is drawn over
        // the earlier ones.
        std::vector<std::string> lines;
        for (const auto& m : props_.marks)
            if (m.type == ChartMark::Type::line &&
                std::find(lines.begin(), lines.end(), m.series) == lines.end())
                lines.push_back(m.series);
        p.setBrush(Qt::NoBrush);
        for (const auto& series : lines) {
            QPainterPath path;
            bool first = true;
            // Joins this series' points in the order the marks were given, not by their place
            // along the axis.
            for (const auto& m : props_.marks) {
                if (m.type != ChartMark::Type::line || m.series != series)
                    continue;
                const QPointF at(xOf(m.x), yOf(m.y));
                if (first)
                    path.moveTo(at);
                else
                    path.lineTo(at);
                first = false;
            }
            const Series* style = styleOf(series);
            QPen pen(style ? style->color : bars_, style ? style->width : 1.5);
            // Qt's default square cap would lengthen each dash by the line's width and eat into
            // the gaps.
            pen.setCapStyle(Qt::FlatCap);
            pen.setJoinStyle(Qt::MiterJoin);
            pen.setMiterLimit(10);
            // Setting a pattern makes the pen a dashed one, so a series without dashes skips the
            // call and stays solid.
            if (style && !style->dash.isEmpty())
                pen.setDashPattern(style->dash);
            p.setPen(pen);
            p.drawPath(path);
        }
        p.setPen(text_);
        for (const auto& mark : props_.xMarks) {
            if (std::find(categories.begin(), categories.end(), mark.x) == categories.end())
                continue;
            const QString label = QString::fromStdString(mark.label);
            const double w = metrics.horizontalAdvance(label);
            // Centres the label under its band but keeps it within the plot: a label 40 wide
            // centred at 10 would start at -10 and is moved to 0. The inner max keeps the upper
            // bound from falling below the lower one, which std::clamp requires, when the label is
            // wider than the plot.
            const double x = std::clamp(xOf(mark.x) - w / 2, 0.0, std::max(0.0, plot.right() - w));
            // Text drawn at a point sits on its baseline, hence the added ascent.
            p.drawText(QPointF(x, plot.bottom() + 4 + metrics.ascent()), label);
        }
    }

private:
    // The first style with the name wins. The pointer leads into styles_, so it holds only until
    // the next set().
    const Series* styleOf(const std::string& series) const {
        for (std::size_t i = 0; i < props_.styles.size(); ++i)
            if (props_.styles[i].series == series)
                return &styles_[i];
        return nullptr;
    }
    QColor colorOf(const std::string& series, QColor otherwise) const {
        const Series* style = styleOf(series);
        return style ? style->color : otherwise;
    }

    ChartProps props_;
    std::vector<Series> styles_;
    QColor bars_, axis_, text_;
    QFont font_;
};

// When several z-index modifiers are present, the last one visited wins; a view with no instance
// or no such modifier counts as 0.
double zIndexOf(const NodeView* v) {
    double z = 0;
    if (v->instance())
        for (const auto* m : v->instance()->node().modifiers<mod::ZIndex>())
            z = m->value;
    return z;
}

// A tile is tracked in three maps: loading_ while it is asked for, pictures_ once it is here, and
// failed_ from a failure until a later success. Annotations and their views are two lists matched
// by index.
class MapWidget : public QWidget {
public:
    MapWidget() : credit_(new QLabel(this)), offline_(new QLabel(this)), hint_(new QLabel(this)) {
        // A click gives the map the keyboard, and with it the plain wheel (see wheelEvent).
        setFocusPolicy(Qt::ClickFocus);
        hint_->setText(QStringLiteral("Hold Ctrl and scroll to zoom the map"));
        // Lets clicks, drags and the wheel reach the map beneath the hint.
        hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
        hint_->hide();
        hintShown_.setSingleShot(true);
        hintShown_.setInterval(1500);
        QObject::connect(&hintShown_, &QTimer::timeout, hint_, &QLabel::hide);
        credit_->setTextFormat(Qt::RichText);
        credit_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        credit_->hide();
        offline_->setText(QStringLiteral("The map couldn\u2019t load."));
        offline_->hide();
        // openURL_ is read when a link is activated, so a function set later by setBase() is used
        // without connecting again.
        QObject::connect(credit_, &QLabel::linkActivated, credit_, [this](const QString& url) {
            if (openURL_)
                openURL_(url.toStdString());
        });
    }

    void set(MapProps props, std::vector<NodeView*> views) {
        props_ = std::move(props);
        views_ = std::move(views);
        // A camera from the tree replaces the one the person was dragging.
        if (!dragging_)
            camera_ = props_.camera;
        // Annotations stand over one another as their z-index says (the same index in the order given).
        std::vector<NodeView*> order = views_;
        std::stable_sort(order.begin(), order.end(),
                         [](const NodeView* a, const NodeView* b) { return zIndexOf(a) < zIndexOf(b); });
        for (NodeView* v : order)
            v->raise();
        // Raised after the views so that no annotation covers these labels; the hint, raised last,
        // is on top.
        credit_->raise();
        offline_->raise();
        hint_->raise();
        place();
    }

    void setBase(std::shared_ptr<MapTiles> tiles, std::function<void(const std::string&)> openURL,
                 QColor text, QColor plate, QFont font) {
        openURL_ = std::move(openURL);
        // The colours are written with their alpha, so a translucent plate stays translucent.
        const QString style = QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; "
                                             "padding: 2px 6px; }")
                                  .arg(text.name(QColor::HexArgb), plate.name(QColor::HexArgb));
        credit_->setStyleSheet(style);
        offline_->setStyleSheet(style);
        hint_->setStyleSheet(style);
        hint_->setFont(font);
        QFont small = font;
        small.setPointSizeF(std::max(8.0, font.pointSizeF() * 0.8));
        credit_->setFont(small);
        offline_->setFont(font);
        // This runs at every sync, so the loaded tiles are dropped only when the source itself
        // changes. retryAt_ must be reset along with retry_, or retryLater() could take an ended
        // timer for one still running.
        if (tiles != tiles_) {
            tiles_ = std::move(tiles);
            loading_.clear();
            pictures_.clear();
            failed_.clear();
            retry_ = {};
            retryAt_ = rt::kNever;
        }
        if (tiles_) {
            const auto& credit = tiles_->credit();
            // The label reads rich text, so a character such as & or < in the credit has to be
            // escaped to show as itself.
            const QString words = QString::fromStdString(credit.text).toHtmlEscaped();
            credit_->setText(
                credit.url
                    ? QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: none\">%3</a>")
                          .arg(QString::fromStdString(*credit.url).toHtmlEscaped(), text.name(), words)
                    : words);
        }
        // Done before place(), since marginY() keeps room for the credit only when it is shown.
        credit_->setVisible(tiles_ && !tiles_->credit().text.empty());
        place();
    }

    void arrived(MapTile tile, std::optional<MapTiles::Picture> picture) {
        // Has to come before retryLater() below, which passes over tiles that are still in
        // loading_.
        loading_.erase(tile);
        // QImage reads the rows without checking the buffer's length, so the sizes are checked
        // here: a 256 by 256 picture needs a stride of at least 1024 and, at that stride, 262144
        // bytes. A picture that fails the test is handled like a missing one.
        if (picture && picture->width > 0 && picture->height > 0 &&
            picture->stride >= static_cast<std::size_t>(picture->width) * 4 &&
            picture->pixels.size() >= picture->stride * static_cast<std::size_t>(picture->height)) {
            // Converted into a picture of its own: nothing keeps pointing into the tile's bytes.
            const QImage image(picture->pixels.data(), picture->width, picture->height,
                               static_cast<qsizetype>(picture->stride), QImage::Format_RGBX8888);
            pictures_[tile] = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
            failed_.erase(tile);
        } else {
            // Asked again after a pause that doubles each time up to the longest, so that the map heals after
            // an outage of any length without pressing a server that is down.
            Failure& failure = failed_[tile];
            // The pauses run 2, 4, 8 seconds and so on, reaching 256 at the eighth failure in a
            // row. The cap of 16 on the shift keeps it from overflowing however often the tile
            // fails.
            const rt::Duration pause =
                std::min<rt::Duration>(firstPause * (1 << std::min(failure.times, 16)), longestPause);
            ++failure.times;
            failure.again = rt::after(rt::clock().now(), pause);
        }
        showOffline();
        retryLater();
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    // fetch() does nothing while the map is hidden, so showing it has to queue a new one.
    void showEvent(QShowEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override {
        if (!tiles_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A tile whose picture is not here yet is left out, and arrived() repaints once it comes.
        for (const auto& t : shownTiles())
            if (auto it = pictures_.find(t.tile); it != pictures_.end())
                p.drawPixmap(QRectF(t.rect.x, t.rect.y, t.rect.width, t.rect.height), it->second,
                             QRectF(it->second.rect()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        dragging_ = true;
        last_ = e->position();
        // Fixes the camera now on screen, which may be a computed fit, so the drag starts from
        // what the person sees.
        camera_ = current();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_)
            return;
        const QPointF d = e->position() - last_;
        last_ = e->position();
        camera_ = mercator::panned(current(), {d.x(), d.y()});
        place();
    }
    // The tree hears of the new camera once, when the drag ends, not at every move.
    void mouseReleaseEvent(QMouseEvent*) override {
        dragging_ = false;
        if (props_.setCamera)
            props_.setCamera(camera_);
    }
    // Inside a page that scrolls, a plain wheel scrolls the page past the map, saying how to zoom; Ctrl and
    // the wheel zoom, and so does a plain wheel once the map has the keyboard.
    void wheelEvent(QWheelEvent* e) override {
        if (!(e->modifiers() & Qt::ControlModifier) && !hasFocus() && inScrollingPage()) {
            // The label takes its final size first, as the centring below depends on it.
            hint_->adjustSize();
            hint_->move(std::max(0, (width() - hint_->width()) / 2),
                        std::max(0, (height() - hint_->height()) / 2));
            hint_->show();
            hintShown_.start();
            // An ignored wheel event is passed on to the parent widget, which is how the page gets
            // to scroll.
            e->ignore();
            return;
        }
        // A notch of an ordinary wheel reports 120 and gives a step of 0.5; finer devices send
        // less, so 30 gives 0.125.
        const double steps = e->angleDelta().y() / 120.0 * 0.5;
        camera_ = mercator::zoomed(current(), sizeOf(), {e->position().x(), e->position().y()}, steps);
        place();
        if (props_.setCamera)
            props_.setCamera(camera_);
    }

private:
    Size sizeOf() const { return {static_cast<double>(width()), static_cast<double>(height())}; }
    // Whether a view around the map scrolls up and down.
    bool inScrollingPage() const {
        // An area whose scroll bar has no range does not count, since the page could not move and
        // the wheel may as well zoom.
        for (const QWidget* p = parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
                area && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
                return true;
        return false;
    }
    // Without a camera of its own the map is framed around its annotations, worked out anew at
    // each call, so it follows changes of size and content until a drag, a zoom or the tree sets
    // camera_.
    MapCamera current() const {
        if (camera_)
            return *camera_;
        std::vector<mercator::LatLng> places;
        for (const auto& a : props_.annotations)
            places.push_back({a.latitude, a.longitude});
        return mercator::fit(places, sizeOf(), margin, marginY());
    }
    // Over a base map, the line at the top and the credit at the bottom keep their room clear of what the
    // annotations show, however far above and below their places that reaches.
    double marginY() const {
        if (!tiles_)
            return margin;
        double up = 0, down = 0;
        for (std::size_t i = 0; i < views_.size() && i < props_.annotations.size(); ++i) {
            const double h = views_[i]->sizeHint().expandedTo(QSize(1, 1)).height();
            const double anchor = props_.annotations[i].anchor.y;
            const double shift = views_[i]->chain() ? views_[i]->chain()->offsets().y() : 0;
            up = std::max(up, anchor * h - shift);
            down = std::max(down, (1 - anchor) * h + shift);
        }
        // The line's height counts even while it is hidden, so the framing does not jump when it
        // appears.
        const double line = offlineTop + offline_->sizeHint().height() + gap + up;
        const double credit =
            credit_->isVisibleTo(this) ? credit_->sizeHint().height() + creditInset + gap + down : 0;
        return std::max({margin, line, credit});
    }
    // Painting, fetching, retrying and the offline line all take their tiles from here, so they
    // agree on what is in view.
    std::vector<mercator::TileInView> shownTiles() const {
        if (!tiles_ || width() <= 0 || height() <= 0)
            return {};
        return mercator::tilesInView(current(), sizeOf(), tiles_->deepest());
    }
    void place() {
        const MapCamera camera = current();
        for (std::size_t i = 0; i < views_.size() && i < props_.annotations.size(); ++i) {
            const auto& a = props_.annotations[i];
            const Point at = mercator::toView(camera, sizeOf(), {a.latitude, a.longitude});
            // A view with an empty or invalid size hint still gets one pixel, so its geometry
            // stays valid.
            const QSize s = views_[i]->sizeHint().expandedTo(QSize(1, 1));
            // The content stands where its offsets move it from its anchored place, whole.
            QPointF shift;
            if (ChainLayout* chain = views_[i]->chain()) {
                chain->setMovedByHolder(true);
                shift = chain->offsets();
            }
            // A view of 40 by 50 anchored at (0.5, 1) whose place falls at (100, 80) gets its
            // corner at (80, 30). Rounding outwards to whole pixels keeps the content from being
            // cut.
            views_[i]->setGeometry(QRectF(at.x - a.anchor.x * s.width() + shift.x(),
                                          at.y - a.anchor.y * s.height() + shift.y(), s.width(), s.height())
                                       .toAlignedRect());
            views_[i]->show();
        }
        credit_->adjustSize();
        credit_->move(std::max(0, width() - credit_->width() - creditInset),
                      std::max(0, height() - credit_->height() - creditInset));
        offline_->adjustSize();
        offline_->move(std::max(0, (width() - offline_->width()) / 2), offlineTop);
        // Once the layout has settled: the sizes a widget passes through on its way are not asked for.
        if (!fetchQueued_) {
            // However often place() runs before the event loop comes round, one fetch is queued.
            // The flag is cleared before fetch() so that a later place() can queue the next.
            fetchQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    fetchQueued_ = false;
                    fetch();
                },
                Qt::QueuedConnection);
        }
        update();
    }
    // Asks for the tiles in view that are neither here nor on their way (a failed one once its pause is
    // over), and stops asking for those that went out of view.
    void fetch() {
        if (!isVisible())
            return;
        const auto shown = shownTiles();
        std::set<MapTile> wanted;
        for (const auto& t : shown)
            wanted.insert(t.tile);
        // Finished tasks are removed too; one left behind would make its tile look as if it were
        // still on its way.
        for (auto it = loading_.begin(); it != loading_.end();)
            it = wanted.contains(it->first) && !it->second.done() ? std::next(it) : loading_.erase(it);
        const rt::Instant now = rt::clock().now();
        for (const auto& tile : wanted) {
            // The failure entry stays while the tile is asked for again, so the count keeps
            // lengthening the pause and the offline line stays up until a picture arrives.
            const auto failed = failed_.find(tile);
            if (!pictures_.contains(tile) && !loading_.contains(tile) &&
                (failed == failed_.end() || failed->second.again <= now))
                loading_.emplace(tile, rt::ScopedTask(rt::mainQueue(), load(tiles_, tile, QPointer(this))));
        }
        // What went out of view is let go once there are many.
        if (pictures_.size() > wanted.size() + 32)
            std::erase_if(pictures_, [&](const auto& kept) { return !wanted.contains(kept.first); });
        showOffline();
        retryLater();
    }
    // One timer, for the failed tile in view whose pause ends first; none when no pause is running.
    void retryLater() {
        rt::Instant next = rt::kNever;
        for (const auto& t : shownTiles())
            if (auto it = failed_.find(t.tile); it != failed_.end() && !loading_.contains(t.tile))
                next = std::min(next, it->second.again);
        // The running timer already waits for this instant, so it is left alone.
        if (next == retryAt_)
            return;
        retryAt_ = next;
        retry_ = next == rt::kNever ? rt::ScopedTask() : rt::ScopedTask(rt::mainQueue(), wake(next, this));
    }
    // Static and holding a QPointer, because the widget may be gone by the time the sleep ends.
    static rt::Task<void> wake(rt::Instant at, QPointer<MapWidget> widget) {
        const bool slept = co_await rt::sleepUntil(at);
        if (slept && widget) {
            // This timer is spent; with retryAt_ back at kNever, retryLater() will arm a new one
            // for whatever pause ends next.
            widget->retryAt_ = rt::kNever;
            widget->fetch();
        }
    }
    void showOffline() {
        bool failed = false;
        for (const auto& t : shownTiles())
            failed = failed || failed_.contains(t.tile);
        offline_->setVisible(failed);
    }
    // Holds its own share of the source, so the tiles object outlives the request even if
    // setBase() switches to another. The result is dropped if the widget has gone or the task was
    // cancelled meanwhile.
    static rt::Task<void> load(std::shared_ptr<MapTiles> tiles, MapTile tile, QPointer<MapWidget> widget) {
        auto loading = tiles->tile(tile);
        auto picture = co_await std::move(loading);
        if (widget && !rt::cancelled())
            widget->arrived(tile, std::move(picture));
    }

    MapProps props_;
    std::vector<NodeView*> views_;
    // Empty means the annotations decide the framing; see current().
    std::optional<MapCamera> camera_;
    bool dragging_ = false;
    QPointF last_;
    std::shared_ptr<MapTiles> tiles_;
    std::function<void(const std::string&)> openURL_;
    // `times` counts failures since the last success and picks the next pause; `again` is the
    // earliest moment to ask once more.
    struct Failure {
        int times = 0;
        rt::Instant again = rt::kNever;
    };
    // The line's place from the top, the credit's from the corner, and the room kept beside either.
    static constexpr int offlineTop = 8;
    static constexpr int creditInset = 4;
    static constexpr double gap = 4;
    // How far in from the edges the framing keeps the places.
    static constexpr double margin = 36;
    static constexpr rt::Duration firstPause = std::chrono::seconds(2);
    static constexpr rt::Duration longestPause = std::chrono::seconds(256);

    std::map<MapTile, QPixmap> pictures_;
    std::map<MapTile, Failure> failed_;
    std::map<MapTile, rt::ScopedTask> loading_;
    rt::ScopedTask retry_;
    // The instant that retry_ waits for, or kNever when no timer runs; the two must change
    // together.
    rt::Instant retryAt_ = rt::kNever;
    bool fetchQueued_ = false;
    QLabel* credit_;
    QLabel* offline_;
    // How to zoom, said for a while when a plain wheel passes the map by.
    QLabel* hint_;
    QTimer hintShown_;
};

} // namespace

ChartContent::ChartContent(RenderContext& ctx) : WidgetContent(new ChartWidget), ctx_(ctx) {}

void ChartContent::sync(Instance& inst, const Inherit&) {
    const auto& props = inst.data().as<ChartProps>();
    std::vector<ChartWidget::Series> styles;
    for (const auto& s : props.styles) {
        ChartWidget::Series series{ctx_.colors.color(s.color), s.lineWidth, {}};
        // Qt counts dashes in line widths.
        for (double d : s.dash)
            series.dash.push_back(d / std::max(s.lineWidth, 0.1));
        styles.push_back(std::move(series));
    }
    QFont font = fontOf(inst);
    // Labels are a fifth smaller than the node's font but at least 8 points: 11 becomes 8.8, while
    // 9 would give 7.2 and becomes 8.
    font.setPointSizeF(std::max(8.0, font.pointSizeF() * 0.8));
    static_cast<ChartWidget*>(widget_)->set(
        props, std::move(styles), ctx_.colors.color(Color(role::accentFill)),
        ctx_.colors.color(Color(role::separator)), ctx_.colors.color(Color(role::secondaryText)), font);
}

// The base is constructed before the members, so widget_ is already set when children_ takes it as
// the parent.
MapContent::MapContent(RenderContext& ctx)
    : WidgetContent(new MapWidget), ctx_(ctx), children_(ctx, widget_) {}

void MapContent::sync(Instance& inst, const Inherit& in) {
    Inherit inner = in;
    // The map places its children by coordinates, so the axis of a surrounding layout must not
    // reach them.
    inner.axis.reset();
    std::vector<Instance*> kids;
    for (const auto& c : inst.children())
        kids.push_back(c.get());
    // Must run before views() is read below: the map pairs the views with the annotations by
    // index.
    children_.sync(kids, inner);
    auto* map = static_cast<MapWidget*>(widget_);
    // The base goes in before the camera and views, so that the placing done by set() already
    // counts the room for the credit and the offline line.
    map->setBase(inst.env().get(mapTilesKey), inst.env().openURL, ctx_.colors.color(Color(role::text)),
                 ctx_.colors.color(Color(role::background, 0.85)), fontOf(inst));
    map->set(inst.data().as<MapProps>(), children_.views());
    // A click gives the map the keyboard: a screen reader then tells it by its label, else as a map.
    const std::string said = spokenWords(inst);
    setAccessibleNameOf(*map, said.empty() ? QStringLiteral("Map") : QString::fromStdString(said));
}

} // namespace tandro::ui::qt
