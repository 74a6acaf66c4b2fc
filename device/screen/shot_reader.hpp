#pragma once

#include "base/async/serial_queue.hpp"
#include "base/async/task.hpp"
#include "base/codec/bytes.hpp"
#include "base/error.hpp"
#include "base/json/value.hpp"
#include "base/time/calendar.hpp"
#include "device/screen/screen_geometry.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/ocr/text_recognizer.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Reads an image file (in practice a screenshot) for the assistant: its digest, size, creation time, a JPEG
// preview and thumbnail, optionally the text in it, and a difference hash for near-duplicates. The capture
// metadata some systems store with a screenshot has no peer on this desktop, so a file here never carries a
// capture kind or rectangle.
namespace tandro::device {

/// A file that cannot be read or hashed; the message is the system's.
class ShotReadError : public Error {
public:
    using Error::Error;
};

class ShotReader {
public:
    struct Reading {
        /// 64 lower-case hexadecimal digits.
        std::string sha256{};
        std::optional<std::int64_t> width{};
        std::optional<std::int64_t> height{};
        std::int64_t bytes = 0;
        rt::WallTime created{};
        std::optional<Bytes> preview{};
        std::optional<Bytes> thumb{};
        std::optional<std::string> text{};
        std::optional<std::string> capture{};
        /// 16 lower-case hexadecimal digits.
        std::optional<std::string> dhash{};
        bool operator==(const Reading&) const = default;
    };

    static constexpr int previewEdge = 1280;
    static constexpr int thumbEdge = 400;
    static constexpr int textEdge = 2400;
    static constexpr std::size_t maxTextCharacters = 20000;
    static constexpr std::size_t hashChunk = 1048576;

    /// `files` does the blocking file and picture work; `recognition` the text recognition, which has no
    /// time limit. `calendar` reads dates written in file names.
    ShotReader(std::shared_ptr<const platform::ImageCodec> codec,
               std::shared_ptr<const platform::TextRecognizer> recognizer,
               std::shared_ptr<rt::SerialQueue> files, std::shared_ptr<rt::SerialQueue> recognition,
               Calendar calendar);

    /// Throws ShotReadError when the file cannot be examined, opened or read.
    rt::Task<Reading> read(std::filesystem::path file, bool ocr) const;
    /// The recognised text: trimmed, at most 20,000 characters; none when empty or recognition fails.
    rt::Task<std::optional<std::string>> recognizeText(platform::DecodedImage image) const;

    /// Blocking: the digest of the file, read in 1 MiB chunks; throws ShotReadError.
    static std::string sha256(const std::filesystem::path& file);
    /// Blocking: the difference hash of the file's 400-pixel picture.
    std::optional<std::string> dhash(const std::filesystem::path& file) const;

    /// No peer on this desktop: never a screen capture by its metadata.
    static bool isScreenCapture(const std::filesystem::path& file);
    static std::optional<std::string> captureType(const std::filesystem::path& file);
    static std::optional<std::string> captureKind(const std::filesystem::path& file);
    static std::optional<ScreenRect> captureRect(const std::filesystem::path& file);
    /// A rectangle from an array of exactly four numbers (x, y, width, height) with a positive size.
    static std::optional<ScreenRect> rect(const std::optional<json::Value>& value);

    /// The difference hash of a decoded picture as 16 hexadecimal digits.
    static std::optional<std::string> dhash(const platform::DecodedImage& image);
    /// Trimmed and cut to 20,000 characters; none when nothing is left.
    static std::optional<std::string> cleanText(const std::string& text);

private:
    std::shared_ptr<const platform::ImageCodec> codec_;
    std::shared_ptr<const platform::TextRecognizer> recognizer_;
    std::shared_ptr<rt::SerialQueue> files_;
    std::shared_ptr<rt::SerialQueue> recognition_;
    Calendar calendar_;
};

} // namespace tandro::device
