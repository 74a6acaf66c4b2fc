#include "platform/image/picture_shape.hpp"
#include "platform/image/jpeg_layout.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace tandro::platform {

namespace {

std::uint32_t big32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t big16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}

/// One zlib stream fed piece by piece, refused once it inflates to more than `most` bytes or has bytes
/// after its end. Inflates into a scratch buffer: only the count is kept.
class Inflation {
public:
    explicit Inflation(std::size_t most) : most_(most) { ok_ = begun_ = inflateInit(&stream_) == Z_OK; }
    ~Inflation() {
        if (begun_)
            inflateEnd(&stream_);
    }
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;

    bool feed(std::span<const std::uint8_t> piece) {
        if (piece.empty())
            return ok_ || ended_;
        if (!ok_)
            return false; // nothing may follow the end
        stream_.next_in = const_cast<Bytef*>(piece.data());
        stream_.avail_in = static_cast<uInt>(piece.size());
        std::array<Bytef, 16 * 1024> scratch;
        while (stream_.avail_in > 0) {
            stream_.next_out = scratch.data();
            stream_.avail_out = static_cast<uInt>(scratch.size());
            const int result = inflate(&stream_, Z_NO_FLUSH);
            out_ += scratch.size() - stream_.avail_out;
            overran_ = out_ > most_;
            if (overran_ || (result != Z_OK && result != Z_STREAM_END))
                return ok_ = false;
            if (result == Z_STREAM_END) {
                ok_ = false;
                ended_ = true;
                return stream_.avail_in == 0;
            }
        }
        return true;
    }
    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] std::size_t inflated() const { return out_; }
    /// It has inflated past `most`.
    [[nodiscard]] bool overran() const { return overran_; }

private:
    z_stream stream_{};
    std::size_t most_;
    std::size_t out_ = 0;
    bool begun_ = false;
    bool ok_ = false;
    bool ended_ = false;
    bool overran_ = false;
};

/// What `data` inflates to when it is one whole zlib stream of at most `most` bytes.
std::optional<std::size_t> inflatedWithin(std::span<const std::uint8_t> data, std::size_t most) {
    Inflation inflation(most);
    if (!inflation.feed(data) || !inflation.ended())
        return std::nullopt;
    return inflation.inflated();
}

/// The bytes of a PNG's filtered rows (each with its filter byte), the seven passes' when interlaced.
std::size_t pngDataSize(std::int64_t width, std::int64_t height, int bitsPerPixel, bool interlaced) {
    const auto rows = [&](std::int64_t w, std::int64_t h) -> std::int64_t {
        if (w <= 0 || h <= 0)
            return 0;
        return h * (1 + (w * bitsPerPixel + 7) / 8);
    };
    if (!interlaced)
        return static_cast<std::size_t>(rows(width, height));
    static constexpr int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::int64_t total = 0;
    for (const auto& [x0, y0, dx, dy] : passes)
        total += rows((width - x0 + dx - 1) / dx, (height - y0 + dy - 1) / dy);
    return static_cast<std::size_t>(total);
}

/// The most compressed bytes the rows can take in any encoding a writer makes: stored, even a block a row,
/// or in fixed codes (at most nine bits a byte), with the stream's header and check. More is data past the
/// picture, which the reader would inflate to its end only to drop it.
std::size_t mostPngData(std::size_t rows, std::int64_t height) {
    return rows + rows / 8 + 5 * (2 * static_cast<std::size_t>(height) + 16) + 6;
}

/// What the pixel data may inflate to: its rows and a little. A stream in its bound of compressed bytes may
/// still run on a thousandfold past the rows, which the reader would inflate to its end only to drop it.
std::size_t mostPngRows(std::size_t rows) {
    return rows + 4096;
}

/// Bits a pixel takes for a colour type and bit depth PNG allows; 0 for any other pair.
int pngBits(int colourType, int depth) {
    const bool small = depth == 1 || depth == 2 || depth == 4;
    switch (colourType) {
    case 0: // grey
        return small || depth == 8 || depth == 16 ? depth : 0;
    case 3: // palette
        return small || depth == 8 ? depth : 0;
    case 2: // red, green, blue
        return depth == 8 || depth == 16 ? 3 * depth : 0;
    case 4: // grey and alpha
        return depth == 8 || depth == 16 ? 2 * depth : 0;
    case 6: // red, green, blue and alpha
        return depth == 8 || depth == 16 ? 4 * depth : 0;
    default:
        return 0;
    }
}

/// A compressed text's or profile's bytes: past its keyword, its flags and (for iTXt) its language and
/// translated keyword; none when the chunk is not compressed.
std::optional<std::span<const std::uint8_t>> compressedPart(std::string_view type,
                                                            std::span<const std::uint8_t> data, bool& bad) {
    const auto pastNul = [&](std::size_t from) -> std::optional<std::size_t> {
        const auto at =
            std::find(data.begin() + static_cast<std::ptrdiff_t>(std::min(from, data.size())), data.end(), 0);
        if (at == data.end())
            return std::nullopt;
        return static_cast<std::size_t>(at - data.begin()) + 1;
    };
    const auto keyword = pastNul(0);
    if (!keyword) {
        bad = true;
        return std::nullopt;
    }
    std::size_t at = *keyword;
    if (type == "iTXt") {
        if (at + 2 > data.size()) {
            bad = true;
            return std::nullopt;
        }
        const bool compressed = data[at] != 0;
        const auto language = pastNul(at + 2);
        const auto translated = language ? pastNul(*language) : std::nullopt;
        if (!translated) {
            bad = true;
            return std::nullopt;
        }
        if (!compressed)
            return std::nullopt;
        at = *translated;
    } else {
        if (at + 1 > data.size()) {
            bad = true;
            return std::nullopt;
        }
        ++at; // the method
    }
    return data.subspan(at);
}

std::optional<PictureShape> pngShape(std::span<const std::uint8_t> file, int mostSide) {
    std::size_t at = 8;
    std::optional<PictureShape> shape;
    std::size_t pixelBytes = 0, mostPixelBytes = 0;
    std::optional<Inflation> pixels;
    bool dataSeen = false, dataOver = false;
    // One bound for all of a file's compressed texts and profiles, so that many small chunks that each
    // inflate a thousandfold cannot add up.
    std::size_t textLeft = mostPngText;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = big32(&file[at]);
        const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        if (length > file.size() - at - 12 || !std::all_of(type.begin(), type.end(), [](char c) {
                return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
            }))
            return std::nullopt;
        const auto data = file.subspan(at + 8, length);
        at += 12 + length;
        if (!shape) {
            if (type != "IHDR" || length != 13)
                return std::nullopt;
            const std::int64_t width = big32(&data[0]), height = big32(&data[4]);
            const int bits = pngBits(data[9], data[8]);
            if (width <= 0 || height <= 0 || width > mostSide || height > mostSide || bits == 0 ||
                data[10] != 0 || data[11] != 0 || data[12] > 1)
                return std::nullopt;
            shape = PictureShape{PictureFormat::png, width, height};
            const std::size_t rows = pngDataSize(width, height, bits, data[12] == 1);
            mostPixelBytes = mostPngData(rows, height);
            pixels.emplace(mostPngRows(rows));
            continue;
        }
        if (type == "IEND") {
            // The last chunk, after the pixel data. Data that does not make the header's rows is the
            // reader's to report.
            if (length != 0 || at != file.size() || !dataSeen)
                return std::nullopt;
            return shape;
        }
        if (type == "IDAT") {
            // One run of IDAT chunks, one stream, no longer than its rows can be, inflated no further than
            // its rows and a little (what is wrong with it otherwise, the reader reports).
            pixelBytes += length;
            if (dataOver || pixelBytes > mostPixelBytes)
                return std::nullopt;
            if (!pixels->feed(data) && pixels->overran())
                return std::nullopt;
            dataSeen = true;
            continue;
        }
        dataOver = dataSeen;
        if (type == "IHDR")
            return std::nullopt;
        if (type == "zTXt" || type == "iTXt" || type == "iCCP") {
            bool bad = false;
            const auto compressed = compressedPart(type, data, bad);
            if (bad)
                return std::nullopt;
            if (compressed) {
                const auto inflated = inflatedWithin(*compressed, textLeft);
                if (!inflated)
                    return std::nullopt;
                textLeft -= *inflated;
            }
        }
    }
    return std::nullopt; // cut before IEND, or bytes too few for a chunk
}

bool isJpegFrame(std::uint8_t marker) {
    // Baseline, extended and progressive, with Huffman coding: what every JPEG reader reads.
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}
bool isOtherFrame(std::uint8_t marker) {
    // Lossless, hierarchical and arithmetic-coded frames.
    return (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC);
}

std::optional<PictureShape> jpegShape(std::span<const std::uint8_t> file, int mostSide) {
    std::size_t at = 2;
    std::optional<PictureShape> shape;
    int scans = 0;
    while (at < file.size()) {
        if (file[at] != 0xFF)
            return std::nullopt;
        while (at < file.size() && file[at] == 0xFF)
            ++at; // fill bytes
        if (at >= file.size())
            return std::nullopt;
        const std::uint8_t marker = file[at++];
        if (marker == 0xD9) {
            if (!shape || scans == 0 || at != file.size())
                return std::nullopt;
            return shape;
        }
        if (marker == 0x00 || marker == 0xD8)
            return std::nullopt;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // no length
        const auto read = jpegSegment(file, at);
        if (!read)
            return std::nullopt;
        const auto segment = *read;
        if (isOtherFrame(marker))
            return std::nullopt;
        if (isJpegFrame(marker)) {
            if (shape || segment.size() < 6)
                return std::nullopt;
            const std::int64_t height = big16(&segment[1]), width = big16(&segment[3]);
            const std::size_t components = segment[5];
            if (width <= 0 || height <= 0 || width > mostSide || height > mostSide || components < 1 ||
                components > 4 || segment.size() != 6 + 3 * components)
                return std::nullopt;
            shape = PictureShape{PictureFormat::jpeg, width, height};
            continue;
        }
        if (marker == 0xDA) {
            if (!shape || ++scans > mostJpegScans)
                return std::nullopt;
            // The coded data runs to the next marker that is neither a stuffed byte nor a restart.
            while (at + 1 < file.size() && !(file[at] == 0xFF && file[at + 1] != 0x00 &&
                                             !(file[at + 1] >= 0xD0 && file[at + 1] <= 0xD7)))
                ++at;
            if (at + 1 >= file.size())
                return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureShape> pictureShape(std::span<const std::uint8_t> file, int mostSide) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() >= sizeof png && std::memcmp(file.data(), png, sizeof png) == 0)
        return pngShape(file, mostSide);
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF)
        return jpegShape(file, mostSide);
    return std::nullopt;
}

} // namespace tandro::platform
