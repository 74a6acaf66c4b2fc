#pragma once
// A picture read in a process of its own, for the most memory the read holds resident: the test's own binary
// started again with the file to read, which reads it once through the codec and reports its own peak, the
// peak of the reading process the codec started, and its picture.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandro::platform::test {

/// What one read in a process of its own came to.
struct ReadPeak {
    /// The most bytes the caller held resident during the read, past what it held before it.
    std::int64_t peak = 0;
    /// The most bytes the reading process held resident, all of it; 0 when the read took none.
    std::int64_t readerPeak = 0;
    /// The picture `decoded` gave, RGBX; null when it gave none.
    QImage picture;
};

/// How the picture is read: the codec's `decoded`, `squarePng` or `jpeg` at `longest`.
enum class ReadKind { decoded, squarePng, jpeg };

/// Whether a sanitizer's own memory stands in the process's resident pages, so that no peak tells the read's.
constexpr bool peakInflated() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

/// The reading process's peak within the bound (its own pages: the file's, mapped from the page cache, stand
/// in its resident pages besides), and the caller's within the small picture it got back (held as the codec's
/// picture and the copy handed on) and a little besides. Unchecked where a sanitizer's memory stands in them.
void expectWithinTheBound(const ReadPeak& read, const std::vector<std::uint8_t>& file);

/// `file` read once by the codec in a new process of this test binary; none when the process failed.
std::optional<ReadPeak> readInItsOwnProcess(const std::vector<std::uint8_t>& file, int longest,
                                            ReadKind kind = ReadKind::decoded);

} // namespace tandro::platform::test
