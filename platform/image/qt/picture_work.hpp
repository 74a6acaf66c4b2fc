#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;

namespace tandro::platform {

// QtGui runs its smooth scaling, a large format conversion and the blending of a large paint on its global
// thread pool, with the caller waiting, and that pool's queue is shared with the window's own paints: a
// picture prepared on a worker would hold a frame back. These do the same work on the calling thread alone.

/// The picture at `size`, each side averaged over the area a pixel covers when it shrinks (and interpolated
/// between the two nearest pixels when it grows), as Qt's smooth scaling does, within a level of the exact
/// mean. Premultiplied (or opaque) pixels of 8 or 16 bits a channel, and grey of 8 bits, come back in their
/// own format; any other is made one of them first.
/// A picture of another format is made one a few rows at a time, as the scaling comes to them.
QImage smoothScaled(const QImage& image, QSize size);

/// Fills `band` with the rows of a picture from row `first` on, as many as it has, in its format; false when
/// they cannot be made.
using RowFill = std::function<bool(int first, QImage& band)>;

/// The picture of `size` in `format` (one `smoothScaled` gives back in its own), made a band of rows at a
/// time by `fill`, scaled smoothly to `target`: only a few of its rows are held at once. Null when a band
/// could not be made.
QImage smoothScaledRows(QSize size, QImage::Format format, const RowFill& fill, QSize target);

/// The bytes a pixel of a picture of `format` takes as it is scaled, in the format `smoothScaled` works in.
int smoothScaledBytes(QImage::Format format);

/// How many of a picture's rows `smoothScaledRows` holds at once when a side of `from` pixels is scaled to
/// `to`.
int smoothScaledWindow(int from, int to);

/// The picture in `format`, converted as QImage::convertToFormat does, a few rows at a time.
QImage converted(const QImage& image, QImage::Format format);

/// `paint` done on the picture through a painter, in bands of a few rows, each band a device of its own: the
/// painter is moved so that `paint` draws in the picture's coordinates, and told the band's rectangle there,
/// so that it may leave out what lies outside it.
void paintInBands(QImage& image, const std::function<void(QPainter&, const QRect&)>& paint);

} // namespace tandro::platform
