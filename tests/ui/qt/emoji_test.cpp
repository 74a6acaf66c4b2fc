// The program's texts and the website's pictures hold emoji (the demo sites' pictures are a bicycle and a
// loaf): the emoji font the package depends on draws them in colour, not as an empty box.
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include "tests/ui/qt/qt_app.hpp"

namespace tandro::ui::qt {
namespace {

TEST(Emoji, TheDemoSitesPicturesHaveAGlyphDrawnInColour) {
    testing::app();
    for (const char32_t picture : {U'\U0001F6B2', U'\U0001F35E'}) {
        const QString text = QString::fromUcs4(&picture, 1);
        SCOPED_TRACE(text.toStdString());
        QTextLayout layout(text, QFont());
        layout.beginLayout();
        layout.createLine().setLineWidth(1000);
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty());
        for (const QGlyphRun& run : runs)
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << "no font has it (" << run.rawFont().familyName().toStdString() << ")";

        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            QFont font;
            font.setPixelSize(40);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(image.rect(), Qt::AlignCenter, text);
        }
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += QColor(image.pixel(x, y)).hsvSaturation() > 64 ? 1 : 0;
        EXPECT_GT(coloured, 50) << "drawn in the pen's black: a box, not the picture";
    }
}

} // namespace
} // namespace tandro::ui::qt
