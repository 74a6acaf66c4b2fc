#pragma once

#include "TandroApp/app/off_main.hpp"
#include "base/async/one_shot.hpp"
#include "ui/core/map_tiles.hpp"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tandro {
class HttpTransport;
}

namespace tandro::kit {

/// The base map of the program's maps: raster tiles from a tile server, kept on disk for as long as the
/// server's HTTP caching headers allow and asked about again with their validators after that. Loads run on
/// the transport's thread and files on the file queue; at most `mostLoads` loads go to the server at once,
/// the others wait their turn. Main queue only.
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
    };

    /// The credit OpenStreetMap's tiles ask for.
    static Credit standardCredit();
    static constexpr std::size_t mostLoads = 2;
    /// The largest tile read; a larger answer is dropped.
    static constexpr std::size_t mostBytes = 1 << 20;
    /// Tiles kept on disk; past it the least recently written go first.
    static constexpr std::size_t mostFiles = 5000;

    TileServer(Options options, std::shared_ptr<HttpTransport> transport,
               std::shared_ptr<app::OffMain> files);

    rt::Task<std::optional<std::string>> tile(ui::MapTile tile) override;
    [[nodiscard]] int deepest() const override { return options_.deepest; }
    [[nodiscard]] const Credit& credit() const override { return options_.credit; }

    /// Where the tile is kept: named by its three numbers alone, in the folder of this server's address
    /// (named by a hash of it), so that nothing the server or the address says can lead elsewhere.
    [[nodiscard]] std::filesystem::path fileOf(ui::MapTile tile) const;
    [[nodiscard]] std::string addressOf(ui::MapTile tile) const;

private:
    class Turn;
    rt::Task<bool> takeTurn();
    void giveTurn();
    void keep(const std::filesystem::path& file, std::string bytes);

    Options options_;
    std::shared_ptr<HttpTransport> transport_;
    std::shared_ptr<app::OffMain> files_;
    std::filesystem::path serverFolder_;
    std::size_t loads_ = 0;
    std::deque<std::shared_ptr<rt::OneShot<>>> waiting_;
    bool trimmed_ = false;
};

} // namespace tandro::kit
