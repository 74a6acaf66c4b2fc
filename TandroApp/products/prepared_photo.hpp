#pragma once

#include "platform/image/image_codec.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tandro {

/// A picked picture made ready for the website's media: a JPEG named by its content.
struct PreparedPhoto {
    /// The largest JPEG an upload takes: 3.75 MiB.
    static constexpr std::size_t mostBytes = 3932160;
    struct Step {
        int longest;
        double quality;
    };
    /// Tried in order until one JPEG is small enough.
    static constexpr std::array<Step, 4> steps{{{2400, 0.85}, {2000, 0.80}, {1600, 0.75}, {1200, 0.70}}};

    std::vector<std::uint8_t> data;
    /// The lowercase hexadecimal SHA-256 of `data` and ".jpg": the same picture always gets the same name.
    std::string name;
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const PreparedPhoto&) const = default;

    /// The picture of any file as an upright JPEG small enough to upload, or none when the file is no
    /// picture, a step cannot be made, or every step stays too large. Blocking: run it on the photo queue.
    static std::optional<PreparedPhoto> prepare(const platform::ImageCodec& codec,
                                                std::span<const std::uint8_t> file);
    /// The same of the file open on `descriptor`, handed to the codec as it is.
    static std::optional<PreparedPhoto> prepare(const platform::ImageCodec& codec, int descriptor);

private:
    /// The first step whose JPEG, made by `step`, is small enough.
    static std::optional<PreparedPhoto>
    firstSmallEnough(const std::function<std::optional<platform::EncodedImage>(const Step&)>& step);
};

} // namespace tandro
