// JPEG files as a map tile server sends them, read up to their first scan: a layout within libjpeg's own
// bounds, told from the bytes up to the first scan's header alone.
#include "platform/image/jpeg_layout.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(jpeg_layout) {
    const auto bytes = [](std::string_view text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    const auto layout = platform::jpegLayout(bytes(input));
    if (!layout)
        return;
    fuzz::require(layout->width >= 1 && layout->width <= 65500 && layout->height >= 1 &&
                      layout->height <= 65500,
                  "a size libjpeg reads");
    fuzz::require(!layout->components.empty() && layout->components.size() <= 10, "one to ten components");
    for (const auto& c : layout->components)
        fuzz::require(c.horizontal >= 1 && c.horizontal <= 4 && c.vertical >= 1 && c.vertical <= 4,
                      "sampling of one to four");
    fuzz::require(platform::jpegLayout(bytes(std::string(input) + "\xFF\xC0\x00\x02\xFF\xDA")) == layout,
                  "nothing past the first scan's header counts");
}
