#pragma once

#include "TandroApp/app/off_main.hpp"
#include "base/async/one_shot.hpp"
#include "ui/core/map_tiles.hpp"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {
class HttpTransport;
namespace platform {
class ImageCodec;
}
} // namespace tandro

namespace tandro::kit {

/// The base map of the program's maps: raster tiles from a tile server, kept on disk for as long as the
/// server's HTTP caching headers allow and asked about again with their validators after that. Loads run on
/// the transport's thread, each within `loadDeadline`; files and decoding on the map's own queue, so that a
/// slow disk or a hostile server holds up nothing else. An answer is kept only once its picture reads, and a
/// kept one whose picture does not read goes, so that a server that was wrong (a portal's page) heals at the
/// next load. At most `mostLoads` loads go to the server at once, the others wait their turn. Main queue
/// only.
class TileServer final : public ui::MapTiles {
public:
    struct Options {
        /// The tiles' address, where "{z}", "{x}" and "{y}" stand for the tile's zoom, column and row
        /// (`AppEnvironment::mapTiles`).
        std::string address{};
        /// Names the program to the server, as tile servers' usage policies ask.
        std::string userAgent{};
        Credit credit = standardCredit();
        /// The folder of every server's tiles ("<cache>/map-tiles"); each server's go in a folder of its own.
        std::filesystem::path folder{};
        int deepest = 19;
        /// Tiles kept on disk in the whole folder, every server's together; past it the least recently
        /// written go first.
        std::size_t mostFiles = 5000;
    };

    /// The credit OpenStreetMap's tiles ask for.
    static Credit standardCredit();
    static constexpr std::size_t mostLoads = 2;
    /// The largest tile read; a larger answer is dropped.
    static constexpr std::size_t mostBytes = 1 << 20;
    /// The widest and tallest picture a tile may be (a double-resolution tile); a larger one is not decoded.
    static constexpr int mostSide = 512;
    /// A tile's picture is decoded at most this wide and tall (a standard tile), scaled down when larger.
    static constexpr int pictureSide = 256;
    /// Seconds a load may take from its request to its last byte, however the server sends them.
    static constexpr double loadDeadline = 15;

    /// `files`: the map's queue (`app::OffMainRunners::maps`), for the tiles' files and their decoding.
    TileServer(Options options, std::shared_ptr<HttpTransport> transport, std::shared_ptr<app::OffMain> files,
               std::shared_ptr<platform::ImageCodec> codec);

    /// The tile's picture: its answer, decoded on the map's queue once its structure says it is a whole PNG
    /// or JPEG small enough.
    rt::Task<std::optional<Picture>> tile(ui::MapTile tile) override;
    /// The tile's answer as the server gave it, from the disk while fresh, else from the server; none when
    /// its picture does not read.
    rt::Task<std::optional<std::string>> answer(ui::MapTile tile);
    [[nodiscard]] int deepest() const override { return options_.deepest; }
    [[nodiscard]] const Credit& credit() const override { return options_.credit; }

    /// Where the tile is kept: named by its three numbers alone, in the folder of this server's address
    /// (named by a hash of it), so that nothing the server or the address says can lead elsewhere.
    [[nodiscard]] std::filesystem::path fileOf(ui::MapTile tile) const;
    [[nodiscard]] std::string addressOf(ui::MapTile tile) const;

private:
    class Turn;
    class Shelf;
    /// An answer as had: its body, what to write to its file once its picture reads, and whether it came
    /// from the file (which goes when its picture does not read).
    struct Fetched {
        std::string body;
        std::optional<std::string> keep;
        bool stored = false;
    };
    struct Loaded {
        std::string body;
        Picture picture;
    };
    rt::Task<std::optional<Fetched>> fetch(ui::MapTile tile);
    rt::Task<std::optional<Loaded>> load(ui::MapTile tile);
    rt::Task<bool> takeTurn();
    void giveTurn();

    Options options_;
    std::shared_ptr<HttpTransport> transport_;
    std::shared_ptr<app::OffMain> files_;
    std::shared_ptr<platform::ImageCodec> codec_;
    std::filesystem::path serverFolder_;
    std::size_t loads_ = 0;
    std::deque<std::shared_ptr<rt::OneShot<>>> waiting_;
    // The files on disk, used on the map's queue only.
    std::shared_ptr<Shelf> shelf_;
};

} // namespace tandro::kit
