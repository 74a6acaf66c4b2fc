#include "TandroApp/kit/tile_server.hpp"

#include "api/client/http_caching.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/blocking.hpp"
#include "base/async/clock.hpp"
#include "base/async/one_shot.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace tandro::kit {

namespace {

/// Seconds a file read may take before the tile is asked of the server instead.
constexpr double readLimit = 5;
/// The longest silence of the server while a tile loads.
constexpr double loadTimeout = 20;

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
void writeAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return;
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return;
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
}

/// Keeps the `most` tiles written last and removes the others: only plain files of our own naming.
void trim(const std::filesystem::path& folder, std::size_t most) {
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> tiles;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const auto& entry = *it;
        if (entry.path().extension() != ".tile" || !entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        tiles.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (tiles.size() <= most)
        return;
    std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = most; i < tiles.size(); ++i)
        std::filesystem::remove(tiles[i].second, error);
}

void replaceAll(std::string& text, std::string_view what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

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
    return {"\u00a9 OpenStreetMap contributors", "https://www.openstreetmap.org/copyright"};
}

TileServer::TileServer(Options options, std::shared_ptr<HttpTransport> transport,
                       std::shared_ptr<app::OffMain> files)
    : options_(std::move(options)), transport_(std::move(transport)), files_(std::move(files)),
      serverFolder_(options_.folder / hashOf(options_.address)) {}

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

void TileServer::keep(const std::filesystem::path& file, std::string bytes) {
    const bool trimming = !std::exchange(trimmed_, true);
    files_->send([file, bytes = std::move(bytes), trimming, folder = serverFolder_] {
        rt::assertBlockingAllowed("keeping a map tile");
        writeAtomically(file, bytes);
        if (trimming)
            kit::trim(folder, mostFiles);
    });
}

rt::Task<std::optional<std::string>> TileServer::tile(ui::MapTile tile) {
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
        co_return std::move(kept->body);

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
    auto loading = loadAtMost(transport_, std::move(request), mostBytes);
    auto answer = co_await std::move(loading);
    turn.end();

    const std::int64_t now = nowSeconds();
    // Without the server's word, a stale copy still serves unless its server said it must not.
    const bool staleServes = kept && !kept->mustRevalidate;
    if (!answer || answer->status >= 500)
        co_return staleServes ? std::optional(std::move(kept->body)) : std::nullopt;
    if (answer->status == 304 && kept) {
        kept->revalidated(answer->headers, now);
        keep(file, kept->file());
        co_return std::move(kept->body);
    }
    if (answer->status != 200 || answer->body.empty())
        co_return std::nullopt;
    if (auto stored = StoredAnswer::of(*answer, now))
        keep(file, stored->file());
    co_return std::move(answer->body);
}

} // namespace tandro::kit
