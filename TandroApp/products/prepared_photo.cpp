/*
 * Encodes a picture at falling sizes and qualities until one JPEG fits the upload limit, then
 * names it by its bytes; the two ways in differ only in how the codec gets the file.
 */
#include "TandroApp/products/prepared_photo.hpp"

#include "platform/crypto/sha256.hpp"

#include <cstdio>

namespace tandro {

std::optional<PreparedPhoto> PreparedPhoto::prepare(const platform::ImageCodec& codec,
                                                    std::span<const std::uint8_t> file) {
    return firstSmallEnough([&](const Step& step) { return codec.jpeg(file, step.longest, step.quality); });
}

std::optional<PreparedPhoto> PreparedPhoto::prepare(const platform::ImageCodec& codec, int descriptor) {
    return firstSmallEnough(
        [&](const Step& step) { return codec.jpegOfFile(descriptor, step.longest, step.quality); });
}

std::optional<PreparedPhoto> PreparedPhoto::firstSmallEnough(
    const std::function<std::optional<platform::EncodedImage>(const Step&)>& make) {
    for (const Step& step : steps) {
        auto jpeg = make(step);
        // Ends the search: a step that fails is not followed by a smaller one.
        if (!jpeg)
            return std::nullopt;
        if (jpeg->data.size() > mostBytes)
            continue;
        std::string name;
        // 64 hexadecimal digits and the 4 characters of ".jpg".
        name.reserve(68);
        // Two digits and the zero that snprintf puts after them.
        char hex[3];
        for (std::uint8_t byte : platform::sha256(jpeg->data)) {
            std::snprintf(hex, sizeof hex, "%02x", byte);
            name += hex;
        }
        name += ".jpg";
        return PreparedPhoto{std::move(jpeg->data), std::move(name), jpeg->width, jpeg->height};
    }
    return std::nullopt;
}

} // namespace tandro
