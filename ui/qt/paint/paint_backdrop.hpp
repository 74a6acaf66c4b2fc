#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;

namespace tandro::ui::qt {

// What a window shows in a breathing host's square apart from the host's look, pictured once and again only
// where Qt has painted there since: what the window draws before the look at each pixel (under), what it
// draws after it (over), and where the look shows. A frame lays the look between the two, no widget painted.
//
// What lies over the look is pictured opaque, on black and on white: Qt draws text with subpixel
// antialiasing only where it draws on an opaque picture, each colour channel with a coverage of its own. From
// the two pictures a frame lays it on the look as Qt draws it there: the look times what the over picture
// lets through (white less black), plus what it draws on black.
class Backdrop {
public:
    Backdrop() = default;
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Pictures `square` of `window` (in the window's coordinates), again where Qt has painted since, apart
    // from `host`'s look: what its effect draws (`hostReach`, in the host's coordinates) and its reach view.
    // False where what lies there cannot be pictured apart (a graphics effect or a native window of another
    // widget there), and nothing is kept.
    bool take(QWidget& window, const QRect& square, qreal ratio, const QWidget& host, const QRect& hostReach,
              const QWidget* reach);
    // Draws the square onto a picture of the window: what lies under the look, the look (`look` draws it in
    // the window's coordinates, clipped to where it shows), and what lies over it.
    void draw(QPainter& painter, const std::function<void(QPainter&)>& look) const;
    // How many times the window was rendered for it.
    [[nodiscard]] int renders() const { return renders_; }
    // Whether nothing is pictured, or Qt has painted over half of it since.
    [[nodiscard]] bool mostlyStale() const;

    // Whether a backdrop being pictured has come to this widget's look (its host's, or its reach view) in
    // Qt's order: the widget then draws nothing.
    static bool capturesLookOf(const QWidget& w);

    // While one lives, what is painted is the program's own picture (of a backdrop or of a host), not Qt's.
    struct OwnPaints {
        OwnPaints();
        ~OwnPaints();
        OwnPaints(const OwnPaints&) = delete;
        OwnPaints& operator=(const OwnPaints&) = delete;
    };

private:
    friend class BackdropWatch;
    struct Capture;
    // Qt painted a part of the window over the square.
    void disturbed(const QRegion& painted);
    [[nodiscard]] bool allStale() const { return allStale_; }
    void clear();

    QPointer<QWidget> window_;
    QRect square_;
    QSize windowSize_;
    qreal ratio_ = 1;
    QImage under_;
    // What lies over the look drawn on black and on white, and what it lets through of what lies under it
    // (the one on white less the one on black), where it draws (`over_`).
    QImage ink_, white_, pass_;
    // What a window with an alpha channel draws, rendered on clear: what lies under the look there.
    QImage clear_;
    QRegion look_, over_;
    // What Qt has painted since, to be pictured again.
    QRegion stale_;
    // Qt has painted all of the square since.
    bool allStale_ = false;
    bool watched_ = false;
    int renders_ = 0;
};

} // namespace tandro::ui::qt
