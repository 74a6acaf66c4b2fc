#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tandro::platform {

/// What a HEIF file's metadata says of its primary picture, read from its boxes without decoding it: the
/// turns and mirrors a reader applies to it, in their order. libheif 1.15 tells none of them, and applies
/// them to a whole copy of the picture at its stored size; the reader applies them to the scaled picture.
struct HeifBoxes {
    struct Turn {
        /// Quarter turns anticlockwise, 0 to 3; none when this is a mirror.
        int quarters = 0;
        bool mirror = false;
        /// For a mirror: top to bottom (about the horizontal axis) rather than left to right.
        bool upsideDown = false;
        bool operator==(const Turn&) const = default;
    };
    std::vector<Turn> turns;
    /// Whether the primary picture is cropped (a clean aperture), which a reader applies among its turns.
    bool cropped = false;
    /// For a primary picture that is a grid of coded tiles: the tiles' items, row by row, as many rows and
    /// columns of them as the grid says (none when they are not all there, or the size is empty), and the
    /// size of the picture they make (its `ispe`, as libheif 1.15 writes it, may be the size once turned).
    std::vector<std::uint32_t> tiles;
    int gridRows = 0, gridColumns = 0;
    std::uint32_t gridWidth = 0, gridHeight = 0;
    /// Where in the file lies the byte of flags of each tile's item entry that says it is hidden (its lowest
    /// bit): cleared, libheif 1.15 opens a tile as a picture of its own, which it does for no hidden item.
    std::vector<std::size_t> tileHiddenFlags;
    bool operator==(const HeifBoxes&) const = default;
};

/// The boxes of `file` when its top level holds a `meta` box with at least one HEVC or AV1 configuration;
/// none for any other bytes. Callable from any thread; its work grows with the file's size only.
std::optional<HeifBoxes> heifBoxes(std::span<const std::uint8_t> file);

} // namespace tandro::platform
