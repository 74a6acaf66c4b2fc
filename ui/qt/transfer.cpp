/*
 * Turns the MIME data of a drop or paste into a list of items. URLs come first, one item for a
 * local file or other address, then an image encoded as PNG, then text. One set of data can give
 * several items, or none if it holds nothing of these kinds.
 */
#include "ui/qt/transfer.hpp"

#include <QBuffer>
#include <QImage>
#include <QUrl>

namespace tandro::ui::qt {

std::vector<DropItem> itemsFrom(const QMimeData& data) {
    std::vector<DropItem> out;
    if (data.hasUrls()) {
        for (const QUrl& u : data.urls()) {
            DropItem item;
            if (u.isLocalFile()) {
                item.kind = DropItem::Kind::file;
                item.value = u.toLocalFile().toStdString();
            } else {
                item.kind = DropItem::Kind::url;
                item.value = u.toString().toStdString();
            }
            out.push_back(std::move(item));
        }
    }
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            DropItem item;
            item.kind = DropItem::Kind::image;
            item.value = "public.png";
            // The encoded bytes are copied into shared, constant storage, so they outlive the
            // local buffer.
            item.bytes = std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
            out.push_back(std::move(item));
        }
    }
    // Data with URLs often repeats them as text, which would otherwise give a second item for the
    // same thing.
    if (data.hasText() && !data.hasUrls()) {
        DropItem item;
        item.kind = DropItem::Kind::text;
        item.value = data.text().toStdString();
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace tandro::ui::qt
