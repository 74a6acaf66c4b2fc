// TIFF files as a person picks them, read in their first directory for how the picture is stored: a size,
// samples and bits within TIFF's own, and the bytes of a strip or tile libtiff decodes never past the range.
#include "platform/image/tiff_layout.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(tiff_layout) {
    const auto layout =
        platform::tiffLayout(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
    if (!layout)
        return;
    fuzz::require(layout->width >= 1 && layout->height >= 1 && layout->width <= 0xFFFFFFFF &&
                      layout->height <= 0xFFFFFFFF,
                  "a size of TIFF's");
    fuzz::require(layout->samples >= 1 && layout->samples <= 0xFFFF && layout->bits >= 1 &&
                      layout->bits <= 64,
                  "samples and bits of TIFF's");
    fuzz::require(layout->blockWidth >= 1 && layout->blockRows >= 1, "a strip or tile of some pixels");
    fuzz::require(platform::tiffBlockBytes(*layout) >= 0, "the bytes of a block within the range");
}
