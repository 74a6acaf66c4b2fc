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
QImage smoothScaled(const QImage& image, QSize size);

/// The picture in `format`, converted as QImage::convertToFormat does, a few rows at a time.
QImage converted(const QImage& image, QImage::Format format);

/// `paint` done on the picture through a painter, in bands of a few rows, each band a device of its own: the
/// painter is moved so that `paint` draws in the picture's coordinates, and told the band's rectangle there,
/// so that it may leave out what lies outside it.
void paintInBands(QImage& image, const std::function<void(QPainter&, const QRect&)>& paint);

} // namespace tandro::platform
