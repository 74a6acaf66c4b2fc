#pragma once

#include <QColor>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <set>
#include <string>
#include <string_view>

#include "base/log/logger.hpp"

namespace tandro::ui::qt {

// Draws symbols from the bundled images, tinted with one colour. A name that is not in the symbol table
// (it can only come from data; names in code are checked when compiled) draws a neutral placeholder and is
// logged once.
class SymbolImages {
public:
    explicit SymbolImages(log::Logger logger);

    // The bundled image of a symbol (":/symbols/..."), or empty for a name not in the table.
    [[nodiscard]] static QString resourcePath(std::string_view name);
    [[nodiscard]] static QString placeholderPath();

    // The symbol at `size` (logical pixels) in `tint`, for a screen of `devicePixelRatio`.
    [[nodiscard]] QPixmap pixmap(std::string_view name, QSizeF size, const QColor& tint,
                                 qreal devicePixelRatio = 1.0);
    // The neutral tile drawn for an unknown symbol and for pictures that are not available.
    [[nodiscard]] static QPixmap placeholder(QSizeF size, const QColor& tint, qreal devicePixelRatio = 1.0);
    // The width a symbol takes next to text of `pointSize`: its image's aspect at that height.
    [[nodiscard]] QSizeF naturalSize(std::string_view name, double pointSize) const;

    // Names already reported as unknown.
    [[nodiscard]] const std::set<std::string, std::less<>>& reported() const { return reported_; }

private:
    QString pathFor(std::string_view name);
    static QPixmap render(const QString& path, QSizeF size, const QColor& tint, qreal devicePixelRatio);

    log::Logger logger_;
    std::set<std::string, std::less<>> reported_;
};

} // namespace tandro::ui::qt
