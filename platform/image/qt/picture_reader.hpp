#pragma once
// The reading process: a picture from outside is told, decoded and scaled in a process of the program's own
// (tandro-picture-reader), confined to an allow-list of system calls before it looks at a byte of it, its
// whole address space bounded by the kernel, in a session of its own with no descriptor but the picture and
// its answer, and ended past `imageReadSeconds` from when it says it is ready. It gets the picture's bytes on
// its standard input (a read-only descriptor of the file, or a sealed memory file of bytes already held) and
// writes a byte once it is ready, then a picture message (platform/image/picture_message.hpp) on its
// standard output: what the file is, and the small picture asked for.

#include <QImage>

#include "platform/image/qt/picture_read.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

namespace tandro::platform {

/// Where the reading process is and how long it may take.
struct PictureReader {
    std::filesystem::path executable;
    /// From its ready to its whole answer.
    double seconds = 0;
    /// From its start to its ready: its libraries loaded, its bound set and its confinement held.
    double startSeconds = 10;
};

/// The program's own reading process: beside its modules (lib/tandro), relative to the program in an install
/// and in the build tree; the build tree's own only for a program that runs from the build tree. With
/// `imageReadSeconds`.
PictureReader pictureReader();

/// How the picture asked of the reading process fits `longest`.
enum class ReadFit {
    /// Its longest side at most `longest`.
    longest,
    /// Its centre square, `longest` a side at most.
    square,
    /// No picture: what the file is, alone.
    none,
};

/// What is asked of the reading process: the reader of `format` alone when one is named.
struct ReadAsk {
    int longest = 0;
    ReadFit fit = ReadFit::longest;
    const char* format = nullptr;
};

/// What the reading process said of a file: what it is (`reader` empty), and the picture unless `none` was
/// asked.
struct ApartRead {
    PictureHead head;
    std::optional<QImage> picture;
};

/// What the reading process reads from the bytes on `input` (a descriptor of this program's, left open),
/// the picture upright and scaled as `readPicture` does. None when it gives none, passes its bound, runs past
/// its time, ends by a signal or cannot be confined; it and its process group are ended and reaped whatever
/// it did.
std::optional<ApartRead> readApart(const PictureReader& reader, int input, const ReadAsk& ask);
/// The same for bytes this program holds, handed over in a sealed memory file.
std::optional<ApartRead> readApart(const PictureReader& reader, std::span<const std::uint8_t> file,
                                   const ReadAsk& ask);

/// A picture kind of a test's own, read before any other: a picture when it is one, none for any other file.
using ExtraPictureKind = std::function<std::optional<QImage>(std::span<const std::uint8_t> file)>;

/// How the reading process holds itself, for tests of its confinement.
struct ReaderHold {
    /// Landlock besides the filter where the kernel has it.
    bool landlock = true;
};

/// The reading process's whole work, from its arguments (the longest side, the fit's word, the format or
/// "-"): bounds and confines itself, says it is ready, reads its standard input, writes its answer. Its exit
/// status: 0 read, 1 no picture, 2 wrong arguments, 3 it could not be confined.
int pictureReaderMain(int argc, char** argv, const ExtraPictureKind& extra = {}, const ReaderHold& hold = {});

} // namespace tandro::platform
