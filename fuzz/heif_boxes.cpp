// HEIF files as a person picks them or a phone sends them, read up to their metadata for how the primary
// picture is turned and how its grid lays out its tiles: turns of quarters or mirrors, a grid's tiles as
// many as its rows and columns of a size that is a picture's, each hidden tile's flag a byte of the file
// that says so, and no byte read past a box.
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
    // A layout's rows and columns are a byte each, less one.
    fuzz::require((boxes->gridRows == 0 && boxes->gridColumns == 0 && boxes->gridWidth == 0 &&
                   boxes->gridHeight == 0) ||
                      (boxes->gridRows >= 1 && boxes->gridRows <= 256 && boxes->gridColumns >= 1 &&
                       boxes->gridColumns <= 256),
                  "a grid of one to 256 rows and columns, or none");
    if (boxes->tiles.empty()) {
        fuzz::require(boxes->tileHiddenFlags.empty(), "no tile hidden without tiles");
        return;
    }
    fuzz::require(boxes->tiles.size() == static_cast<std::size_t>(boxes->gridRows) *
                                             static_cast<std::size_t>(boxes->gridColumns),
                  "a tile for each row and column");
    fuzz::require(boxes->gridWidth >= 1 && boxes->gridHeight >= 1, "a grid's size that is a picture's");
    fuzz::require(boxes->tileHiddenFlags.size() <= boxes->tiles.size(), "at most one hidden flag a tile");
    std::string cleared(input);
    for (const std::size_t at : boxes->tileHiddenFlags) {
        fuzz::require(at < input.size(), "a hidden flag inside the file");
        fuzz::require((static_cast<std::uint8_t>(input[at]) & 1) != 0, "a hidden flag's byte says so");
        cleared[at] = static_cast<char>(cleared[at] & ~1);
    }
    // As the reader gives libheif the file: every tile's flag cleared, none is hidden.
    const auto shown = platform::heifBoxes(bytes(cleared));
    fuzz::require(shown && shown->tileHiddenFlags.empty(), "no tile hidden once its flag is cleared");
}
