#pragma once
// The reading of a picture's bytes into a small picture, as the codec does it in the program for a small
// picture and the reading process for every other.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tandro::platform {

/// The most memory Qt's reader and libjpeg may take for a picture read in the program itself (one of under a
/// megapixel), in megabytes.
inline constexpr int inProgramReadLimitMB = 64;

/// `size` scaled down (never up) so that its longest side (with `shorter`, its shortest) is at most
/// `longest`.
QSize fitted(QSize size, int longest, bool shorter = false);

/// What a picture file's header says, read without decoding it.
struct PictureHead {
    /// Its size as stored.
    QSize stored;
    /// Its size as shown, turned as the file records.
    QSize shown;
    /// "jpeg", "png", "heic", "tiff", "ico"...
    std::string kind;
    /// The format of Qt's reader that read it, for `readPicture` to use that reader alone; empty for a
    /// picture libheif reads or Qt's reader names none for.
    std::string reader;
};

/// The header of the first picture of `file`, read by the reader of `format` alone when one is named; none
/// when no reader takes it for a picture.
std::optional<PictureHead> pictureHead(std::span<const std::uint8_t> file, const char* format = nullptr);

/// The first picture of the file, upright, its longest side (with `shorter`, its shortest) at most `longest`;
/// read by the reader of `format` alone when one is named. `apart`: in the reading process, where the
/// kernel bounds the read's memory and Qt's own check of a picture's size is left out.
std::optional<QImage> readPicture(std::span<const std::uint8_t> file, int longest, bool shorter,
                                  const char* format, bool apart);

/// Opens every reader `readPicture` may use for `format` (for none, every one Qt has, and libheif): their
/// plugins and libraries loaded, so that the read itself opens no file.
void openPictureReaders(const char* format);

} // namespace tandro::platform
