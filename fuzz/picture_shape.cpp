// Map tiles as a tile server (or whatever answers in its place) sends them, told by their structure before
// any picture reader sees them: only bytes that begin as a PNG or a JPEG are one, within the size asked, and
// nothing may follow a picture that was accepted.
#include "platform/image/picture_shape.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(picture_shape) {
    const auto bytes = [](std::string_view text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    const auto shape = platform::pictureShape(bytes(input), 512);
    if (!shape)
        return;
    fuzz::require(shape->width >= 1 && shape->width <= 512 && shape->height >= 1 && shape->height <= 512,
                  "a size within the bound");
    fuzz::require(shape->format == (input.starts_with("\x89PNG") ? platform::PictureFormat::png
                                                                 : platform::PictureFormat::jpeg),
                  "the format its signature names");
    fuzz::require(platform::pictureShape(bytes(input),
                                         static_cast<int>(std::max(shape->width, shape->height))) == shape,
                  "its own size is within the bound");
    fuzz::require(
        !platform::pictureShape(bytes(input), static_cast<int>(std::max(shape->width, shape->height)) - 1),
        "a smaller bound refuses it");
    const std::string longer = std::string(input) + '\0';
    fuzz::require(!platform::pictureShape(bytes(longer), 512), "nothing may follow a picture");
    fuzz::require(!platform::pictureShape(bytes(input.substr(0, input.size() - 1)), 512),
                  "a picture cut short is none");
}
