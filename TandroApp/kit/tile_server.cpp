#include "TandroApp/kit/tile_server.hpp"

#include "TandroApp/app/app_environment.hpp"
#include "api/client/http_caching.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/blocking.hpp"
#include "base/async/clock.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/timeout.hpp"
#include "platform/image/image_codec.hpp"
#include "platform/image/picture_shape.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <list>
#include <span>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tandro::kit {

namespace {

/// Seconds a file read may take before the tile is asked of the server instead.
constexpr double readLimit = 5;
/// Seconds a tile's decoding may take before it counts as no picture.
constexpr double decodeLimit = 5;
/// The longest silence of the server while a tile loads.
constexpr double loadTimeout = 10;

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(rt::clock().wall().time_since_epoch()).count();
}

/// 64-bit FNV-1a in hexadecimal: a stable name for a server's folder.
std::string hashOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::optional<StoredAnswer> readStored(const std::filesystem::path& file) {
    rt::assertBlockingAllowed("reading a map tile");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return StoredAnswer::fromFile(bytes.str());
}

// Writes the whole text to a new file beside `path` and renames it into place, so a reader sees the old
// file or the new one, never a part.
bool writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return false;
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

// The plain entries of a folder, never through a link.
template <class Each> void eachEntry(const std::filesystem::path& folder, Each each) {
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        if (!it->is_symlink(error))
            each(*it);
}

/// The picture of a tile's answer: none when it is no whole PNG or JPEG (told by its structure before any
/// reader sees it, then read by that format's reader alone), or its header says it is larger than a tile may
/// be (so that a few bytes cannot ask for a huge picture); decoded at most `pictureSide` a side.
std::optional<ui::MapTiles::Picture> decode(const platform::ImageCodec& codec, const std::string& bytes) {
    rt::assertBlockingAllowed("decoding a map tile");
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    const auto shape = platform::pictureShape(file, TileServer::mostSide);
    if (!shape)
        return std::nullopt;
    auto image = codec.decodedAs(shape->format, file, TileServer::pictureSide);
    if (!image || image->width <= 0 || image->height <= 0 || image->width > TileServer::pictureSide ||
        image->height > TileServer::pictureSide ||
        image->pixels.size() < image->stride * static_cast<std::size_t>(image->height))
        return std::nullopt;
    return ui::MapTiles::Picture{image->width, image->height, image->stride, std::move(image->pixels)};
}

/// One part of what a load had.
template <class Loaded, class Part>
rt::Task<std::optional<Part>> partOf(rt::Task<std::optional<Loaded>> loading, Part Loaded::*part) {
    auto loaded = co_await std::move(loading);
    if (!loaded)
        co_return std::nullopt;
    co_return std::move((*loaded).*part);
}

void replaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

/// The tiles on disk in the whole folder, every server's, least recently written first: read from the
/// folder once, at the first write, and counted from then on, so that each write keeps the bound without
/// looking at the folder again. On the file queue only.
class TileServer::Shelf {
public:
    Shelf(std::filesystem::path folder, std::size_t most) : folder_(std::move(folder)), most_(most) {}

    void put(const std::filesystem::path& file, const std::string& bytes) {
        rt::assertBlockingAllowed("keeping a map tile");
        if (!read_) {
            read_ = true;
            read();
        }
        const bool known = where_.contains(file.string());
        if (!known) {
            // Room first, so that the folder never holds more than the bound, not even for a moment.
            if (most_ == 0)
                return;
            trim(most_ - 1);
        }
        if (!writeAtomically(file, bytes))
            return;
        if (known)
            order_.splice(order_.end(), order_, where_.at(file.string()));
        else
            where_.emplace(file.string(), order_.insert(order_.end(), file));
    }

    /// The file goes, as its picture did not read.
    void drop(const std::filesystem::path& file) {
        rt::assertBlockingAllowed("dropping a map tile");
        std::error_code error;
        std::filesystem::remove(file, error);
        if (const auto at = where_.find(file.string()); at != where_.end()) {
            order_.erase(at->second);
            where_.erase(at);
        }
    }

private:
    // Only plain files of our own naming, one folder down; what a write left behind half-done goes, and
    // so does a server's folder once it is empty.
    void read() {
        std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> tiles;
        std::vector<std::filesystem::path> servers;
        eachEntry(folder_, [&](const std::filesystem::directory_entry& server) {
            std::error_code error;
            if (!server.is_directory(error))
                return;
            servers.push_back(server.path());
            eachEntry(server.path(), [&](const std::filesystem::directory_entry& entry) {
                std::error_code error;
                if (!entry.is_regular_file(error))
                    return;
                const std::string name = entry.path().filename().string();
                if (entry.path().extension() == ".tile")
                    tiles.emplace_back(entry.last_write_time(error), entry.path());
                else if (name.starts_with(".") && name.find(".tile.") != std::string::npos)
                    std::filesystem::remove(entry.path(), error);
            });
        });
        std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [time, path] : tiles) {
            std::string key = path.string();
            where_.emplace(std::move(key), order_.insert(order_.end(), std::move(path)));
        }
        trim(most_);
        for (const auto& server : servers) {
            std::error_code error;
            std::filesystem::remove(server, error); // only when empty
        }
    }
    // The least recently written go until `most` are left.
    void trim(std::size_t most) {
        while (order_.size() > most) {
            std::error_code error;
            std::filesystem::remove(order_.front(), error);
            std::filesystem::remove(order_.front().parent_path(), error); // only when it was the last
            where_.erase(order_.front().string());
            order_.pop_front();
        }
    }

    std::filesystem::path folder_;
    std::size_t most_;
    bool read_ = false;
    std::list<std::filesystem::path> order_;
    std::unordered_map<std::string, std::list<std::filesystem::path>::iterator> where_;
};

/// A load's place among the `mostLoads`, given back when it ends however it ends.
class TileServer::Turn {
public:
    explicit Turn(TileServer& server) : server_(&server) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { end(); }
    void end() {
        if (server_)
            std::exchange(server_, nullptr)->giveTurn();
    }

private:
    TileServer* server_;
};

ui::MapTiles::Credit TileServer::standardCredit() {
    return {std::string(AppEnvironment::standardMapCredit),
            std::string(AppEnvironment::standardMapCreditLink)};
}

TileServer::TileServer(Options options, std::shared_ptr<HttpTransport> transport,
                       std::shared_ptr<app::OffMain> files, std::shared_ptr<platform::ImageCodec> codec)
    : options_(std::move(options)), transport_(std::move(transport)), files_(std::move(files)),
      codec_(std::move(codec)), serverFolder_(options_.folder / hashOf(options_.address)),
      shelf_(std::make_shared<Shelf>(options_.folder, options_.mostFiles)) {}

std::filesystem::path TileServer::fileOf(ui::MapTile tile) const {
    return serverFolder_ / (std::to_string(tile.zoom) + "-" + std::to_string(tile.x) + "-" +
                            std::to_string(tile.y) + ".tile");
}

std::string TileServer::addressOf(ui::MapTile tile) const {
    std::string out = options_.address;
    replaceAll(out, "{z}", std::to_string(tile.zoom));
    replaceAll(out, "{x}", std::to_string(tile.x));
    replaceAll(out, "{y}", std::to_string(tile.y));
    return out;
}

rt::Task<bool> TileServer::takeTurn() {
    if (loads_ < mostLoads) {
        ++loads_;
        co_return true;
    }
    auto go = std::make_shared<rt::OneShot<>>();
    waiting_.push_back(go);
    (void)co_await go->waitUntil(std::nullopt, true);
    if (!go->resolved()) {
        std::erase(waiting_, go);
        co_return false;
    }
    if (rt::cancelled()) {
        giveTurn();
        co_return false;
    }
    co_return true;
}

void TileServer::giveTurn() {
    // The turn passes to the next load that waits, else the count of loads goes down.
    while (!waiting_.empty()) {
        auto next = waiting_.front();
        waiting_.pop_front();
        if (next->resolve())
            return;
    }
    --loads_;
}

rt::Task<std::optional<ui::MapTiles::Picture>> TileServer::tile(ui::MapTile tile) {
    return partOf(load(tile), &Loaded::picture);
}

rt::Task<std::optional<std::string>> TileServer::answer(ui::MapTile tile) {
    return partOf(load(tile), &Loaded::body);
}

rt::Task<std::optional<TileServer::Loaded>> TileServer::load(ui::MapTile tile) {
    auto getting = fetch(tile);
    auto fetched = co_await std::move(getting);
    if (!fetched)
        co_return std::nullopt;
    // The picture's own reading decides on the queue whether its copy is kept: what is no picture is never
    // kept, and a kept copy that is none goes (the next load asks the server), whether or not the load still
    // waits for it: a tile panned away or a queue behind its time keeps what it fetched.
    auto decoding = files_->run(decodeLimit, [codec = codec_, shelf = shelf_, file = fileOf(tile),
                                              stored = fetched->stored, keep = std::move(fetched->keep),
                                              bytes = fetched->body] {
        auto picture = decode(*codec, bytes);
        if (!picture && stored)
            shelf->drop(file);
        else if (picture && keep)
            shelf->put(file, *keep);
        return picture;
    });
    auto picture = co_await std::move(decoding);
    if (!picture || !*picture)
        co_return std::nullopt;
    co_return Loaded{std::move(fetched->body), std::move(**picture)};
}

rt::Task<std::optional<TileServer::Fetched>> TileServer::fetch(ui::MapTile tile) {
    if (tile.zoom < 0 || tile.zoom > std::min(options_.deepest, 30))
        co_return std::nullopt;
    const std::int64_t count = std::int64_t{1} << tile.zoom;
    if (tile.x < 0 || tile.y < 0 || tile.x >= count || tile.y >= count)
        co_return std::nullopt;
    const std::filesystem::path file = fileOf(tile);
    std::optional<StoredAnswer> kept;
    auto reading = files_->run(readLimit, [file] { return readStored(file); });
    if (auto read = co_await std::move(reading))
        kept = std::move(*read);
    if (kept && kept->fresh(nowSeconds()))
        co_return Fetched{std::move(kept->body), std::nullopt, true};

    auto taking = takeTurn();
    if (!co_await std::move(taking))
        co_return std::nullopt;
    Turn turn(*this);
    HttpRequest request;
    request.url = addressOf(tile);
    request.timeout = loadTimeout;
    if (!options_.userAgent.empty())
        request.setHeader("User-Agent", options_.userAgent);
    if (kept)
        kept->askWhetherItHolds(request);
    // The silence limit ends a server that stops; the deadline one that trickles.
    std::optional<HttpResponse> answer;
    try {
        auto loading =
            rt::withTimeout(rt::secs(loadDeadline), loadAtMost(transport_, std::move(request), mostBytes));
        answer = co_await std::move(loading);
    } catch (const rt::TimedOut&) {
    }
    turn.end();

    const std::int64_t now = nowSeconds();
    // Without the server's word, a stale copy still serves unless its server said it must not.
    const bool staleServes = kept && !kept->mustRevalidate;
    if (!answer || answer->status >= 500) {
        if (!staleServes)
            co_return std::nullopt;
        co_return Fetched{std::move(kept->body), std::nullopt, true};
    }
    if (answer->status == 304 && kept) {
        kept->revalidated(answer->headers, now);
        std::string again = kept->file();
        co_return Fetched{std::move(kept->body), std::move(again), true};
    }
    if (answer->status != 200 || answer->body.empty())
        co_return std::nullopt;
    std::optional<std::string> keeping;
    if (auto stored = StoredAnswer::of(*answer, now))
        keeping = stored->file();
    co_return Fetched{std::move(answer->body), std::move(keeping), false};
}

} // namespace tandro::kit
