/*
 * Translates between Qt's mime data and the DropItems the views use, and hooks the clipboard into
 * the environment. Reading yields links and files first, then at most one picture, then text, so
 * one drop can give several items. The clipboard's picture goes through the same reading as a
 * drop.
 */
#include "ui/qt/node/transfer.hpp"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

namespace tandro::ui::qt {

namespace {

// The first picture on offer: Qt's own image, else the raw bytes of any image type it can read.
QImage imageFrom(const QMimeData& data) {
    // An image can be announced and still convert to a null one; the raw formats are then tried in
    // the order offered, and the first that decodes wins.
    if (data.hasImage()) {
        QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull())
            return image;
    }
    for (const QString& format : data.formats())
        if (format.startsWith(QStringLiteral("image/"))) {
            QImage image = QImage::fromData(data.data(format));
            if (!image.isNull())
                return image;
        }
    return {};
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
    {
        const QImage image = imageFrom(data);
        if (!image.isNull()) {
            // The byte array is declared before the buffer that writes into it, so it outlives the
            // buffer. The item shares its encoded bytes through a pointer to const, so copies of
            // the item do not copy the picture.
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
    // Links often come with their address as text too, which would arrive twice. One web link
    // offered with its text and no picture gives a single url item.
    if (data.hasText() && !data.hasUrls()) {
        DropItem item;
        item.kind = DropItem::Kind::text;
        item.value = data.text().toStdString();
        out.push_back(std::move(item));
    }
    return out;
}

std::unique_ptr<QMimeData> mimeDataOf(const DropItem& item) {
    auto data = std::make_unique<QMimeData>();
    const QString value = QString::fromStdString(item.value);
    switch (item.kind) {
    case DropItem::Kind::file:
        data->setUrls({QUrl::fromLocalFile(value)});
        break;
    case DropItem::Kind::url:
        data->setUrls({QUrl(value)});
        break;
    case DropItem::Kind::image:
        // An image item without bytes yields empty mime data, not null. The QByteArray copies the
        // bytes, so the result does not depend on the item's lifetime.
        if (item.bytes)
            data->setData(QStringLiteral("image/png"),
                          QByteArray(reinterpret_cast<const char*>(item.bytes->data()),
                                     static_cast<qsizetype>(item.bytes->size())));
        break;
    case DropItem::Kind::text:
        data->setText(value);
        break;
    }
    return data;
}

void installClipboard(Environment& env) {
    // Neither function captures anything; each looks the clipboard up when called, so a
    // QGuiApplication must exist by then.
    env.copyText = [](const std::string& text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(QString::fromStdString(text));
    };
    env.clipboardImage = []() -> std::optional<std::vector<std::uint8_t>> {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data)
            return std::nullopt;
        // The bytes are returned as a copy, since the items go when the call ends. Without a
        // picture the result is nullopt.
        for (auto& item : itemsFrom(*data))
            if (item.kind == DropItem::Kind::image && item.bytes)
                return *item.bytes;
        return std::nullopt;
    };
}

} // namespace tandro::ui::qt
