#pragma once
// The reading process: a picture from outside is decoded and scaled in a process of the program's own
// (tandro-picture-reader), whose memory the kernel bounds at `imageReadLimitMB` and which is ended past
// `imageReadSeconds`. It gets the picture's bytes on its standard input (the file's own descriptor, or a
// sealed memory file of bytes already held) and writes only the small picture back, as a picture message
// (platform/image/picture_message.hpp), on its standard output.

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

namespace tandro::platform {

/// Where the reading process is and how long a read may take.
struct PictureReader {
    std::filesystem::path executable;
    double seconds = 0;
};

/// The program's own reading process: beside its modules (lib/tandro), relative to the program in an install
/// and in the build tree, else the build tree's; with `imageReadSeconds`.
PictureReader pictureReader();

/// The picture read by the reading process from the bytes on `input` (a descriptor of this program's, left
/// open), upright, scaled as `readPicture` does. None when it gives none, passes its bound, runs past its
/// time or ends by a signal; the process is ended and reaped whatever it did.
std::optional<QImage> readApart(const PictureReader& reader, int input, int longest, bool shorter,
                                const char* format);
/// The same for bytes this program holds, handed over in a sealed memory file.
std::optional<QImage> readApart(const PictureReader& reader, std::span<const std::uint8_t> file, int longest,
                                bool shorter, const char* format);

/// A picture kind of a test's own, read before any other: a picture when it is one, none for any other file.
using ExtraPictureKind = std::function<std::optional<QImage>(std::span<const std::uint8_t> file)>;

/// The reading process's whole work, from its arguments (the longest side, 1 for the shortest, the format or
/// "-"): bounds itself, reads its standard input, writes its picture. Its exit status.
int pictureReaderMain(int argc, char** argv, const ExtraPictureKind& extra = {});

} // namespace tandro::platform
