#include "ui/qt/transfer.hpp"

#include <QBuffer>
#include <QImage>
#include <QUrl>

#include <algorithm>

namespace tandro::ui::qt {

namespace {

const char* kindName(DropItem::Kind k) {
    switch (k) {
    case DropItem::Kind::file:
        return "file";
    case DropItem::Kind::url:
        return "url";
    case DropItem::Kind::image:
        return "image";
    case DropItem::Kind::text:
        return "text";
    }
    return "";
}

} // namespace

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
            item.bytes = std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
            out.push_back(std::move(item));
        }
    }
    if (data.hasText() && !data.hasUrls()) {
        DropItem item;
        item.kind = DropItem::Kind::text;
        item.value = data.text().toStdString();
        out.push_back(std::move(item));
    }
    return out;
}

std::vector<DropItem> accepted(const std::vector<std::string>& kinds, std::vector<DropItem> items) {
    if (kinds.empty())
        return items;
    std::erase_if(items, [&](const DropItem& i) {
        return std::find(kinds.begin(), kinds.end(), kindName(i.kind)) == kinds.end();
    });
    return items;
}

} // namespace tandro::ui::qt
