#pragma once

#include "base/async/task.hpp"
#include "ui/core/environment.hpp"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::ui {

// One square picture of a base map: column `x` and row `y` of the 2^zoom by 2^zoom grid on Web Mercator.
struct MapTile {
    int zoom = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto operator<=>(const MapTile&) const = default;
};

// Where the base map of the map views comes from. The renderer asks for the tiles it shows, on the main
// queue, and draws the credit on the map.
class MapTiles {
public:
    struct Credit {
        std::string text{};
        // Where the credit leads (the data's licence), if anywhere.
        std::optional<std::string> url{};
        bool operator==(const Credit&) const = default;
    };

    // A tile's picture, decoded: 8-bit red, green and blue and a fourth byte of 255 per pixel, rows top to
    // bottom, `stride` bytes apart.
    struct Picture {
        int width = 0;
        int height = 0;
        std::size_t stride = 0;
        std::vector<std::uint8_t> pixels{};
        bool operator==(const Picture&) const = default;
    };

    virtual ~MapTiles() = default;
    // The tile's picture, decoded off the main thread, or none when it cannot be had. Cancelling the task
    // stops the wait; whoever starts it holds the source until it ends.
    virtual rt::Task<std::optional<Picture>> tile(MapTile tile) = 0;
    // The deepest zoom level there are tiles of.
    [[nodiscard]] virtual int deepest() const = 0;
    [[nodiscard]] virtual const Credit& credit() const = 0;
};

// The base map of the map views below; none draws their annotations on plain ground.
inline const EnvKey<std::shared_ptr<MapTiles>> mapTilesKey{nullptr};

} // namespace tandro::ui
