// HEIF files as a person picks them or a phone sends them, read up to their metadata for how the primary
// picture is turned: turns of quarters or mirrors, nothing past the metadata looked at, and no byte read past
// a box.
#include "platform/image/heif_boxes.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(heif_boxes) {
    const auto bytes = [](std::string_view text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    const auto boxes = platform::heifBoxes(bytes(input));
    if (!boxes)
        return;
    for (const auto& turn : boxes->turns)
        fuzz::require(turn.quarters >= 0 && turn.quarters <= 3 && (!turn.mirror || turn.quarters == 0),
                      "a turn of quarters or a mirror");
}
