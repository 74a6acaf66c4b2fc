/*
 * Turns an image file into a Reading in two stages on two queues. The first, on the files queue,
 * examines and hashes the file, decodes it once and derives the preview, thumbnail and difference
 * hash from that one picture. The second runs on the recognition queue, and only when text was
 * asked for and the picture could be decoded. A file that cannot be examined, opened or read
 * throws ShotReadError, while one that is merely no usable picture gives a Reading without the
 * picture fields.
 */
#include "device/screen/shot_reader.hpp"

#include "TandroVoice/live/live_frames.hpp"
#include "base/async/clock.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/shot_hash.hpp"
#include "core/shot_names.hpp"
#include "platform/crypto/sha256.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

namespace tandro::device {

namespace {

/// Pictures larger than this are not decoded (the codec's own memory bound is of the same order).
constexpr std::int64_t kMaxPictureFile = 256LL * 1024 * 1024;

// The error number comes in as an argument, so errno is read at the call, before building the
// message can change it.
[[noreturn]] void fail(const std::filesystem::path& file, const char* what, int error) {
    throw ShotReadError(std::string(what) + " " + file.string() + ": " + std::strerror(error));
}

/// Reads the file from its start in chunks of `chunk` bytes, at most `limit` in all, handing each to `take`.
template <class Take>
void readChunks(const std::filesystem::path& file, std::size_t chunk, std::size_t limit, Take&& take) {
    // O_CLOEXEC keeps the descriptor from leaking into a program started while the file is being
    // read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(file, "Couldn't open", errno);
    }
    // Closes the descriptor on each way out, including an exception from fail or from take.
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{fd};
    std::vector<std::uint8_t> buffer(chunk);
    std::size_t total = 0;
    while (total < limit) {
        // The last request shrinks to what the limit leaves: with a limit of 100000 and chunks of
        // 65536, a full first read is followed by one of at most 34464 bytes. A read may also
        // return less than asked, so take must accept pieces of any size up to the chunk.
        const ssize_t n = ::read(fd, buffer.data(), std::min(chunk, limit - total));
        if (n < 0) {
            // A signal interrupted the call before any data arrived; nothing is lost by asking
            // again.
            if (errno == EINTR) {
                continue;
            }
            fail(file, "Couldn't read", errno);
        }
        if (n == 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
        take(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
    }
}

Bytes readAll(const std::filesystem::path& file, std::size_t limit) {
    Bytes out;
    readChunks(file, 65536, limit, [&](std::span<const std::uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
    });
    return out;
}

rt::WallTime wallOf(const struct statx_timestamp& t) {
    return rt::WallTime(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
}

voice::LiveImage liveImage(const platform::DecodedImage& image) {
    return {image.width, image.height, image.stride, image.pixels};
}

platform::DecodedImage decodedImage(voice::LiveImage image) {
    return {image.width, image.height, image.stride, std::move(image.pixels)};
}

/// The picture scaled down (never up) so its longest side is at most `edge`.
voice::LiveImage fitted(const voice::LiveImage& image, int edge) {
    const int longest = std::max(image.width, image.height);
    if (longest <= edge) {
        return image;
    }
    // A 2560 × 1440 picture with an edge of 1280 gets scale 0.5 and becomes 1280 × 720. The lower
    // bound of 1 matters for very thin pictures: 4000 × 1 with an edge of 400 would otherwise
    // round to a height of 0.
    const double scale = static_cast<double>(edge) / longest;
    const int w = std::max(1, static_cast<int>(std::lround(image.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(image.height * scale)));
    return voice::LiveFrames::scaled(image, w, h);
}

std::optional<Bytes> jpegOf(const voice::LiveImage& image, int edge, double quality) {
    auto jpeg = voice::LiveFrames::jpeg(image, edge, quality);
    if (!jpeg) {
        return std::nullopt;
    }
    return std::move(jpeg->data);
}

std::string hexDigits(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so the byte 0xa3 becomes "a3".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0xf]);
    }
    return out;
}

struct Scan {
    ShotReader::Reading reading;
    std::optional<platform::DecodedImage> textImage;
};

} // namespace

ShotReader::ShotReader(std::shared_ptr<const platform::ImageCodec> codec,
                       std::shared_ptr<const platform::TextRecognizer> recognizer,
                       std::shared_ptr<rt::SerialQueue> files, std::shared_ptr<rt::SerialQueue> recognition,
                       Calendar calendar)
    : codec_(std::move(codec)), recognizer_(std::move(recognizer)), files_(std::move(files)),
      recognition_(std::move(recognition)), calendar_(std::move(calendar)) {}

std::string ShotReader::sha256(const std::filesystem::path& file) {
    platform::Sha256Stream hasher;
    // No limit here, unlike for decoding: the digest has to cover the whole file, or two files
    // with the same beginning would share it.
    readChunks(file, hashChunk, SIZE_MAX, [&](std::span<const std::uint8_t> piece) { hasher.update(piece); });
    return hexDigits(hasher.finish());
}

std::optional<std::string> ShotReader::dhash(const platform::DecodedImage& image) {
    ShotHash::Image rgba{image.width, image.height, {}};
    rgba.rgba.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        // Rows are found by the stride, which may be larger than width × 4 when rows are padded.
        // The copy is packed without padding, and its alpha is set to 255 whatever the source
        // holds.
        const auto* row = image.pixels.data() + static_cast<std::size_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x) {
            rgba.rgba.insert(rgba.rgba.end(), {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], 255});
        }
    }
    const auto hash = ShotHash::dHash(rgba);
    if (!hash) {
        return std::nullopt;
    }
    return ShotHash::hex(*hash);
}

std::optional<std::string> ShotReader::dhash(const std::filesystem::path& file) const {
    const Bytes bytes = readAll(file, static_cast<std::size_t>(kMaxPictureFile));
    auto image = codec_->decoded(bytes, thumbEdge);
    if (!image) {
        return std::nullopt;
    }
    return dhash(*image);
}

std::optional<std::string> ShotReader::cleanText(const std::string& text) {
    // Trimming comes before the cut, so leading blanks don't use up the character limit. The cut
    // counts graphemes, so it doesn't split an accented letter or an emoji.
    const std::string trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return text::graphemePrefix(trimmed, maxTextCharacters);
}

rt::Task<std::optional<std::string>> ShotReader::recognizeText(platform::DecodedImage image) const {
    // The job holds its own reference to the recognizer and owns the picture, so it doesn't depend
    // on this reader while it waits in the queue.
    auto recognizer = recognizer_;
    auto recognizing = recognition_->run(
        rt::Duration::max(), [recognizer, image = std::move(image)] { return recognizer->recognize(image); });
    auto text = co_await std::move(recognizing);
    // The outer layer is the queue's result and the inner one the recognizer's; an empty one at
    // either level means no text.
    if (!text || !*text) {
        co_return std::nullopt;
    }
    co_return cleanText(**text);
}

rt::Task<ShotReader::Reading> ShotReader::read(std::filesystem::path file, bool ocr) const {
    // Copied for the job, which captures no `this` and so can run on the queue without reaching
    // into the reader.
    auto codec = codec_;
    auto calendar = calendar_;
    auto scanning = files_->run(rt::Duration::max(), [codec, calendar, file, ocr] {
        struct statx facts {};
        if (::statx(AT_FDCWD, file.c_str(), 0, STATX_SIZE | STATX_BTIME | STATX_MTIME, &facts) != 0) {
            fail(file, "Couldn't examine", errno);
        }
        Scan scan;
        Reading& r = scan.reading;
        r.sha256 = sha256(file);
        r.bytes = (facts.stx_mask & STATX_SIZE) ? static_cast<std::int64_t>(facts.stx_size) : 0;
        // The file system may not supply a birth time, so the mask is tested first, and zero
        // seconds count as unknown. The modification time comes next, then a date in the file
        // name, and the present moment as the last resort, so `created` is set in each case.
        if ((facts.stx_mask & STATX_BTIME) && facts.stx_btime.tv_sec != 0) {
            r.created = wallOf(facts.stx_btime);
        } else if (facts.stx_mask & STATX_MTIME) {
            r.created = wallOf(facts.stx_mtime);
        } else if (auto named = ShotNames::date(file.filename().string(), calendar)) {
            r.created = *named;
        } else {
            r.created = rt::clock().wall();
        }

        Bytes bytes;
        // An empty or too large file skips the picture work: one of 300 MiB still gets its digest,
        // size and time, but no preview, thumbnail or hash.
        if (r.bytes > 0 && r.bytes <= kMaxPictureFile) {
            bytes = readAll(file, static_cast<std::size_t>(kMaxPictureFile));
        }
        if (bytes.empty()) {
            return scan;
        }
        // Taken from the file's bytes, because the decoded picture may already be scaled down. The
        // size is also kept when the decode below fails.
        if (auto size = codec->pixelSize(bytes)) {
            r.width = size->first;
            r.height = size->second;
        }
        // One decode at the largest size asked for; the smaller pictures are scaled from it.
        auto decoded = codec->decoded(bytes, ocr ? textEdge : previewEdge);
        if (!decoded) {
            return scan;
        }
        const voice::LiveImage full = liveImage(*decoded);
        // With text asked for, a decoded 2400 × 1500 picture gives a preview of 1280 × 800, and
        // that gives a thumbnail of 400 × 250.
        const voice::LiveImage preview = fitted(full, previewEdge);
        const voice::LiveImage thumb = fitted(preview, thumbEdge);
        r.preview = jpegOf(preview, previewEdge, 0.78);
        r.thumb = jpegOf(thumb, thumbEdge, 0.72);
        r.dhash = dhash(decodedImage(thumb));
        if (ocr) {
            scan.textImage = std::move(*decoded);
        }
        return scan;
    });
    auto scanned = co_await std::move(scanning);
    if (!scanned) {
        throw ShotReadError("Couldn't read " + file.string());
    }
    Reading reading = std::move(scanned->reading);
    // The files queue has finished with this file by now, so slow recognition doesn't keep other
    // files waiting there.
    if (scanned->textImage) {
        auto recognizing = recognizeText(std::move(*scanned->textImage));
        reading.text = co_await std::move(recognizing);
    }
    co_return reading;
}

bool ShotReader::isScreenCapture(const std::filesystem::path&) {
    return false;
}

std::optional<std::string> ShotReader::captureType(const std::filesystem::path&) {
    return std::nullopt;
}

std::optional<std::string> ShotReader::captureKind(const std::filesystem::path&) {
    return std::nullopt;
}

std::optional<ScreenRect> ShotReader::captureRect(const std::filesystem::path&) {
    return std::nullopt;
}

std::optional<ScreenRect> ShotReader::rect(const std::optional<json::Value>& value) {
    const json::Array* array = value ? value->ifArray() : nullptr;
    if (!array || array->size() != 4) {
        return std::nullopt;
    }
    std::vector<double> numbers;
    for (const auto& element : *array) {
        if (const double* n = element.ifNumber()) {
            numbers.push_back(*n);
        }
    }
    // Elements that aren't numbers were skipped above, so the count is checked again: [0, 0, "a",
    // 5] leaves three. The negated comparisons also turn away a NaN size.
    if (numbers.size() != 4 || !(numbers[2] > 0) || !(numbers[3] > 0)) {
        return std::nullopt;
    }
    return ScreenRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

} // namespace tandro::device
