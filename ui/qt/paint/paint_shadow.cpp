// A layer's shadow: blurred once for a picture, kept, and drawn from that at each frame.
#include "ui/qt/paint/paint_effect.hpp"

#include "ui/qt/paint/paint_support.hpp"

#include <QPainter>

#include <cmath>

// What QGraphicsDropShadowEffect blurs with; QtWidgets exports it.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                  int transposed = 0);

namespace tandro::ui::qt {

using paint::blurOf;

PaintLayer::Shadow& PaintLayer::shadowOf(const QPixmap& picture, const PaintShadow& shadow) {
    const qreal ratio = picture.devicePixelRatio();
    const bool same = !shadow_.image.isNull() && shadow_.radius == shadow.radius &&
                      shadow_.rgb == shadow.color.rgb() && shadow_.ratio == ratio;
    if (same && shadow_.pictureKey == picture.cacheKey())
        return shadow_;
    const QImage image = picture.toImage();
    if (same && shadow_.source == image) {
        shadow_.pictureKey = picture.cacheKey();
        return shadow_;
    }
    ++blurs_;
    const int pad = static_cast<int>(std::ceil(blurOf(shadow.radius) * ratio));
    QImage shape(image.size() + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    shape.fill(0);
    {
        QImage plain = image;
        plain.setDevicePixelRatio(1);
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(pad, pad, plain);
    }
    QImage blurred(shape.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(0);
    {
        QPainter p(&blurred);
        qt_blurImage(&p, shape, blurOf(shadow.radius) * ratio, false, true);
    }
    {
        // In the colour at full strength: its alpha is the opacity it is drawn with.
        QPainter p(&blurred);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(blurred.rect(), QColor(shadow.color.rgb()));
    }
    blurred.setDevicePixelRatio(ratio);
    shadow_ = Shadow{image, shadow.radius,      shadow.color.rgb(),
                     ratio, std::move(blurred), QPointF(-pad, -pad) / ratio,
                     {},    picture.cacheKey()};
    return shadow_;
}

void drawBlurred(QPainter& painter, const QImage& image, const QRectF& at, double blur,
                 std::vector<QImage>& sized) {
    const QTransform device = painter.deviceTransform();
    // What the painter's own coordinates map through on to the device (its pixel ratio, a redirection).
    const QTransform base = painter.worldTransform().inverted() * device;
    const qreal ratio = base.m11();
    if (image.isNull() || device.type() > QTransform::TxScale || base.type() > QTransform::TxScale ||
        device.m11() <= 0 || device.m22() <= 0 || ratio <= 0 || base.m22() != ratio) {
        painter.drawImage(at, image);
        return;
    }
    const QRectF target = device.mapRect(at);
    // The width in steps the blur hides, counted from the image's own: a breath draws only a few sizes.
    const double step = std::max(1.0, blur * device.m11() / 16);
    const double width = image.width() + std::round((target.width() - image.width()) / step) * step;
    const double factor = width / image.width();
    const QSize size(static_cast<int>(std::lround(image.width() * factor)),
                     static_cast<int>(std::lround(image.height() * factor)));
    const auto fits = [&](const QImage& i) { return i.size() == size && i.devicePixelRatio() == ratio; };
    const QImage* drawn = fits(image) ? &image : nullptr;
    for (const QImage& kept : sized)
        if (!drawn && fits(kept))
            drawn = &kept;
    if (!drawn && sized.size() < blurredSizesKept && !size.isEmpty()) {
        QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        sized.push_back(std::move(scaled));
        drawn = &sized.back();
    }
    if (!drawn) {
        painter.drawImage(at, image);
        return;
    }
    // Centred where the scaled image would be, at a whole device pixel, where it is blended as it is.
    const QPointF corner(std::round(target.center().x() - size.width() / 2.0),
                         std::round(target.center().y() - size.height() / 2.0));
    painter.save();
    painter.setWorldTransform(QTransform());
    // Without a scale there is nothing to smooth, and Qt blends an unsmoothed image faster.
    if (ratio == 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(base.inverted().map(corner), *drawn);
    painter.restore();
}

void PaintLayer::drawShadow(QPainter& painter, Shadow& shadow, const PaintLook& look) const {
    painter.save();
    painter.setOpacity(painter.opacity() * look.shadow.color.alphaF());
    drawBlurred(painter, shadow.image,
                QRectF(shadow.origin + look.shadow.offset, shadow.image.deviceIndependentSize()),
                blurOf(look.shadow.radius), shadow.sized);
    painter.restore();
}

} // namespace tandro::ui::qt
