#pragma once

#include "platform/image/image_codec.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tandro::device {

/// Whether a captured picture can be passed on as it is, and otherwise a JPEG copy small enough to upload:
/// at most 2000 pixels on its longer side and, where it can be, at most 4,500,000 bytes. Blocking.
namespace CaptureImage {

inline constexpr int maxPixel = 2000;
inline constexpr std::int64_t maxBytes = 4'500'000;

/// PNG, JPEG, GIF and WebP, by type identifier.
const std::set<std::string>& webTypes();

struct Plan {
    struct Jpeg {
        int maxPixel = 0;
        bool operator==(const Jpeg&) const = default;
    };
    struct AsIs {
        bool operator==(const AsIs&) const = default;
    };
    std::variant<Jpeg, AsIs> value;
    bool operator==(const Plan&) const = default;
};

Plan plan(const std::optional<std::string>& typeIdentifier, std::int64_t width, std::int64_t height,
          std::int64_t bytes);
/// The JPEG copy, written into `folder` under `name` with ".jpg"; none when the file may pass unchanged, is
/// no picture, or the copy could not be made or written.
std::optional<std::filesystem::path> prepare(const platform::ImageCodec& codec,
                                             const std::filesystem::path& file, const std::string& name,
                                             const std::filesystem::path& folder);
/// The picture upright, its longer side at most `maxPixel`, on white, as JPEG at `quality`.
std::optional<std::vector<std::uint8_t>>
jpeg(const platform::ImageCodec& codec, std::span<const std::uint8_t> source, int maxPixel, double quality);

} // namespace CaptureImage

} // namespace tandro::device
