#include "ui/qt/look/symbol_images.hpp"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

#include "ui/symbols.hpp"

namespace tandro::ui::qt {

SymbolImages::SymbolImages(log::Logger logger) : logger_(std::move(logger)) {}

QString SymbolImages::resourcePath(std::string_view name) {
    const std::string_view file = sym::fileOf(name);
    if (file.empty())
        return {};
    return QStringLiteral(":/symbols/") + QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
}

QString SymbolImages::placeholderPath() {
    return QStringLiteral(":/symbols/drawn/placeholder.svg");
}

QString SymbolImages::pathFor(std::string_view name) {
    QString path = resourcePath(name);
    if (!path.isEmpty())
        return path;
    if (!reported_.contains(name)) {
        reported_.emplace(name);
        logger_.error("no image for the symbol %{public}s; drawing a placeholder", std::string(name));
    }
    return placeholderPath();
}

QPixmap SymbolImages::pixmap(std::string_view name, QSizeF size, const QColor& tint, qreal devicePixelRatio) {
    return render(pathFor(name), size, tint, devicePixelRatio);
}

QPixmap SymbolImages::placeholder(QSizeF size, const QColor& tint, qreal devicePixelRatio) {
    return render(placeholderPath(), size, tint, devicePixelRatio);
}

QPixmap SymbolImages::render(const QString& path, QSizeF size, const QColor& tint, qreal devicePixelRatio) {
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(size.width() * devicePixelRatio))),
                       std::max(1, static_cast<int>(std::ceil(size.height() * devicePixelRatio))));
    // Each paint of a symbol asks again; the image is read and drawn once per size and tint.
    const QString key = QStringLiteral("tandro.symbol:%1:%2x%3:%4:%5")
                            .arg(path)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(tint.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QSvgRenderer svg(path);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Keep the image's aspect, centred in the box.
        QSizeF natural = svg.defaultSize();
        if (natural.isEmpty())
            natural = QSizeF(16, 16);
        QSizeF fitted = natural.scaled(QSizeF(pixels), Qt::KeepAspectRatio);
        QRectF target((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2,
                      fitted.width(), fitted.height());
        svg.render(&p, target);
        // The images are drawn in one colour; the tint replaces it and keeps the coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    QPixmap out = QPixmap::fromImage(std::move(image));
    out.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, out);
    return out;
}

QSizeF SymbolImages::naturalSize(std::string_view name, double pointSize) const {
    // The table knows the bundled images' sizes: layout reads no image for them.
    if (const sym::Entry* entry = sym::entryOf(name); entry && entry->width > 0 && entry->height > 0)
        return {pointSize * entry->width / entry->height, pointSize};
    QString path = resourcePath(name);
    if (path.isEmpty())
        path = placeholderPath();
    // Layout asks for every symbol's size many times over; each image is read for it once. The bundled
    // images never change while the program runs.
    static QHash<QString, QSizeF> sizes;
    auto found = sizes.constFind(path);
    if (found == sizes.constEnd())
        found = sizes.insert(path, QSvgRenderer(path).defaultSize());
    const QSizeF natural = *found;
    if (natural.isEmpty())
        return {pointSize, pointSize};
    return {pointSize * natural.width() / natural.height(), pointSize};
}

} // namespace tandro::ui::qt
