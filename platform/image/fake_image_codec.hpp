#pragma once

#include "platform/image/image_codec.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tandro::platform {

/// A codec for tests. Its pictures are the text "picture W H" (see `picture`); anything else is no picture.
/// A JPEG it writes is a text naming its size and quality, padded to what `jpegBytes` says; every JPEG it
/// was asked for is kept in `asked`.
class FakeImageCodec final : public ImageCodec {
public:
    /// The bytes of a picture of this size (and, for `info`, of this kind).
    static std::vector<std::uint8_t> picture(int width, int height, const std::string& mimeType = {}) {
        std::string text = "picture " + std::to_string(width) + " " + std::to_string(height);
        if (!mimeType.empty())
            text += " " + mimeType;
        return {text.begin(), text.end()};
    }

    std::optional<ImageInfo> info(std::span<const std::uint8_t> file) const override {
        std::istringstream in(std::string(file.begin(), file.end()));
        std::string word, mime;
        std::int64_t w = 0, h = 0;
        if (!(in >> word >> w >> h) || word != "picture" || w <= 0 || h <= 0)
            return std::nullopt;
        in >> mime;
        return ImageInfo{w, h, mime};
    }

    /// The length of the JPEG written at this longest side and quality (1000 bytes unless set).
    std::function<std::size_t(int longest, double quality)> jpegBytes = [](int, double) { return 1000; };
    /// Drawings fail while true.
    bool drawingFails = false;

    struct Asked {
        int longest;
        double quality;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked() const {
        std::lock_guard hold(lock_);
        return asked_;
    }

    std::optional<EncodedImage> jpeg(std::span<const std::uint8_t> file, int longest,
                                     double quality) const override {
        auto size = read(file, longest);
        if (!size)
            return std::nullopt;
        std::size_t length = 0;
        {
            std::lock_guard hold(lock_);
            asked_.push_back({longest, quality});
            length = jpegBytes(longest, quality);
        }
        std::string text = "jpeg " + std::to_string(size->first) + " " + std::to_string(size->second) + " " +
                           std::to_string(quality);
        std::vector<std::uint8_t> data(text.begin(), text.end());
        data.resize(std::max(length, data.size()), ' ');
        return EncodedImage{std::move(data), size->first, size->second};
    }

    std::optional<EncodedImage> png(std::span<const std::uint8_t> file, int longest) const override {
        auto size = read(file, longest);
        if (!size)
            return std::nullopt;
        const std::string text = "png " + std::to_string(size->first) + " " + std::to_string(size->second);
        return EncodedImage{{text.begin(), text.end()}, size->first, size->second};
    }

    std::optional<EncodedImage> squarePng(std::span<const std::uint8_t> file, int side) const override {
        auto size = read(file, side);
        if (!size)
            return std::nullopt;
        const std::int64_t s = std::min(size->first, size->second);
        const std::string text = "square " + std::to_string(s);
        return EncodedImage{{text.begin(), text.end()}, s, s};
    }

    std::optional<std::pair<std::int64_t, std::int64_t>>
    pixelSize(std::span<const std::uint8_t> file) const override {
        return read(file, std::numeric_limits<int>::max());
    }

    /// A picture of the read size, grey rising from left to right.
    std::optional<DecodedImage> decoded(std::span<const std::uint8_t> file, int longest) const override {
        auto size = read(file, longest);
        if (!size)
            return std::nullopt;
        DecodedImage out{static_cast<int>(size->first),
                         static_cast<int>(size->second),
                         static_cast<std::size_t>(size->first) * 4,
                         {}};
        out.pixels.reserve(out.stride * static_cast<std::size_t>(out.height));
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const auto grey = static_cast<std::uint8_t>(x * 255 / std::max(1, out.width - 1));
                out.pixels.insert(out.pixels.end(), {grey, grey, grey, 255});
            }
        }
        return out;
    }

    /// A grey picture of the size a PNG's or JPEG's structure gives, of `format` only. Every call is counted
    /// in `formatReads`.
    std::optional<DecodedImage> decodedAs(PictureFormat format, std::span<const std::uint8_t> file,
                                          int longest) const override {
        ++formatReads_;
        if (onFormatRead)
            onFormatRead();
        const auto shape = pictureShape(file, std::numeric_limits<int>::max());
        if (!shape || shape->format != format)
            return std::nullopt;
        const std::string text =
            "picture " + std::to_string(shape->width) + " " + std::to_string(shape->height);
        return decoded(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), longest);
    }
    [[nodiscard]] int formatReads() const { return formatReads_; }
    /// Called at every read of `decodedAs`, on the reading thread (a test makes reading slow).
    std::function<void()> onFormatRead;

    std::optional<std::vector<std::uint8_t>> draw(const Drawing& drawing) const override {
        if (drawingFails)
            return std::nullopt;
        const std::string text =
            "drawing " + std::to_string(drawing.width) + " " + std::to_string(drawing.height);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    struct Frame {
        int width;
        int height;
        double quality;
        bool operator==(const Frame&) const = default;
    };
    /// Every frame written as JPEG: the text "frame W H Q".
    std::vector<Frame> frames() const {
        std::lock_guard hold(lock_);
        return frames_;
    }
    /// The pixels of the last frame written as JPEG.
    std::optional<DecodedImage> lastFrame() const {
        std::lock_guard hold(lock_);
        return lastFrame_;
    }
    std::optional<std::vector<std::uint8_t>> jpegFrame(const DecodedImage& image, int width, int height,
                                                       double quality) const override {
        if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0)
            return std::nullopt;
        {
            std::lock_guard hold(lock_);
            frames_.push_back({width, height, quality});
            lastFrame_ = image;
        }
        const std::string text =
            "frame " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(quality);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    /// The marks of the last drawing; drawing fails while `drawingFails`.
    std::vector<PictureMark> lastMarks() const {
        std::lock_guard hold(lock_);
        return marks_;
    }
    /// A grey frame of the asked size.
    std::optional<DecodedImage> marked(const DecodedImage&, int width, int height,
                                       const std::vector<PictureMark>& marks,
                                       Drawing::Colour) const override {
        if (drawingFails || width <= 0 || height <= 0)
            return std::nullopt;
        std::lock_guard hold(lock_);
        marks_ = marks;
        DecodedImage out{width, height, static_cast<std::size_t>(width) * 4, {}};
        out.pixels.assign(out.stride * static_cast<std::size_t>(height), 128);
        return out;
    }

private:
    static std::optional<std::pair<std::int64_t, std::int64_t>> read(std::span<const std::uint8_t> file,
                                                                     int longest) {
        std::istringstream in(std::string(file.begin(), file.end()));
        std::string word;
        std::int64_t w = 0, h = 0;
        if (!(in >> word >> w >> h) || word != "picture" || w <= 0 || h <= 0)
            return std::nullopt;
        const std::int64_t side = std::max(w, h);
        if (side > longest) {
            const double scale = static_cast<double>(longest) / static_cast<double>(side);
            w = std::max<std::int64_t>(1, std::llround(static_cast<double>(w) * scale));
            h = std::max<std::int64_t>(1, std::llround(static_cast<double>(h) * scale));
        }
        return std::pair{w, h};
    }

    mutable std::mutex lock_;
    mutable std::atomic<int> formatReads_ = 0;
    mutable std::vector<Asked> asked_;
    mutable std::vector<Frame> frames_;
    mutable std::optional<DecodedImage> lastFrame_;
    mutable std::vector<PictureMark> marks_;
};

} // namespace tandro::platform
