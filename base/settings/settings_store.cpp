#include "base/settings/settings_store.hpp"

#include "base/async/blocking.hpp"
#include "base/codec/base64.hpp"
#include "base/json/codec.hpp"
#include "base/log/logger.hpp"
#include "base/paths/app_paths.hpp"
#include "base/settings/settings_writer.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandro {

namespace bj = boost::json;

namespace {

// On disk, plain JSON kinds hold bool, integer, double, string and string list; bytes and free JSON values
// are wrapped ({"bytes": base64}, {"json": value}) so that they never read as one of the plain kinds.
constexpr std::string_view bytesTag = "bytes";
constexpr std::string_view jsonTag = "json";

// A free JSON value may be as deep as the codec reads; its file adds the key's object and the wrapper.
constexpr std::size_t kValueDepth = json::detail::ParseOptions{}.maxDepth;

json::detail::ParseOptions fileOptions() {
    // Strings are stored as given and must come back the same.
    return {.allowInvalidUtf8 = true, .maxDepth = kValueDepth + 2};
}

// Numbers are read exactly (Boost's own reader may put a double one step off), so a stored double comes back
// bit for bit; one beyond the double range reads as infinity, which no JSON can hold.
bool holdsNonFinite(const bj::value& v) {
    switch (v.kind()) {
    case bj::kind::double_:
        return !std::isfinite(v.get_double());
    case bj::kind::array:
        return std::any_of(v.get_array().begin(), v.get_array().end(), holdsNonFinite);
    case bj::kind::object:
        return std::any_of(v.get_object().begin(), v.get_object().end(),
                           [](const auto& member) { return holdsNonFinite(member.value()); });
    default:
        return false;
    }
}

bool validSuite(std::string_view suite) {
    if (suite.empty() || suite.front() == '.') {
        return false;
    }
    for (const char c : suite) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// A file that cannot be read back is moved aside, so that the next write does not destroy what it held.
void keepAside(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec) {
        std::filesystem::rename(file, file.string() + ".corrupt", ec);
    }
}

bj::object load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        keepAside(file);
        return {};
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    bj::value value;
    try {
        value = json::detail::parseText(buffer.str(), {}, fileOptions());
    } catch (const json::DecodeError&) {
    }
    if (!value.is_object()) {
        in.close();
        keepAside(file);
        return {};
    }
    // A value that cannot be written back is unreadable for its key alone; the rest of the suite stands.
    bj::object& values = value.as_object();
    for (auto it = values.begin(); it != values.end();) {
        it = holdsNonFinite(it->value()) ? values.erase(it) : std::next(it);
    }
    return std::move(values);
}

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void writeAll(int fd, std::string_view data, const std::string& name) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("writing " + name);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Whole-file replacement: a crash leaves either the old file or the new one, never a mix.
void save(const std::filesystem::path& file, const bj::object& object) {
    rt::assertBlockingAllowed("SettingsStore::save");
    const auto folder = file.parent_path();
    ensureFolder(folder);
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mkostemp creates the file with mode 0600
    if (fd < 0) {
        fail("creating " + temp);
    }
    try {
        writeAll(fd, bj::serialize(object), temp);
        if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
            fail("flushing " + temp);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        fail("closing " + temp);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        fail("replacing " + file.string());
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

const bj::value* tagged(const bj::value& v, std::string_view tag) {
    if (!v.is_object()) {
        return nullptr;
    }
    const auto& o = v.get_object();
    if (o.size() != 1) {
        return nullptr;
    }
    return o.if_contains(tag);
}

} // namespace

struct SettingsStore::State : std::enable_shared_from_this<State> {
    std::optional<std::filesystem::path> file;
    std::shared_ptr<SettingsWriter> writer;
    mutable std::mutex mutex;
    bj::object values;        // guarded by mutex
    bool writeQueued = false; // guarded by mutex

    // The value under `key` as `convert` reads it; absent when missing or of another kind.
    template <class T, class Convert> std::optional<T> read(std::string_view key, Convert convert) const {
        std::lock_guard lock(mutex);
        const auto* v = values.if_contains(key);
        return v ? convert(*v) : std::nullopt;
    }

    // Applies a change to a copy, writes it, and keeps it only once it is on disk; with a writer, keeps it at
    // once and queues one write unless one is queued already.
    template <class Change> void update(Change change) {
        std::lock_guard lock(mutex);
        if (!file) {
            change(values);
            return;
        }
        if (writer) {
            change(values);
            if (!std::exchange(writeQueued, true)) {
                writer->send([self = shared_from_this()] { self->writeBehind(); });
            }
            return;
        }
        bj::object next = values;
        change(next);
        save(*file, next);
        values = std::move(next);
    }

    // On the writer's thread: the store as it stands now, with every change made since the write was queued.
    void writeBehind() {
        bj::object now;
        {
            std::lock_guard lock(mutex);
            writeQueued = false;
            now = values;
        }
        try {
            save(*file, now);
        } catch (const std::exception& e) {
            static const log::Logger logger("tandro", "settings");
            logger.error("settings file %{private}s not written: %{public}s", file->string(), e.what());
        }
    }
};

SettingsStore::SettingsStore(std::shared_ptr<State> state) : state_(std::move(state)) {}
SettingsStore::~SettingsStore() = default;

std::shared_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& folder,
                                                   std::string_view suite,
                                                   std::shared_ptr<SettingsWriter> writer) {
    if (!validSuite(suite)) {
        throw std::invalid_argument("invalid settings suite name \"" + std::string(suite) + "\"");
    }
    auto state = std::make_shared<State>();
    state->file = folder / (std::string(suite) + ".json");
    state->writer = std::move(writer);
    state->values = load(*state->file);
    return std::shared_ptr<SettingsStore>(new SettingsStore(std::move(state)));
}

std::shared_ptr<SettingsStore> SettingsStore::inMemory() {
    return std::shared_ptr<SettingsStore>(new SettingsStore(std::make_shared<State>()));
}

std::optional<bool> SettingsStore::getBool(std::string_view key) const {
    return state_->read<bool>(key, [](const bj::value& v) -> std::optional<bool> {
        return v.is_bool() ? std::optional(v.get_bool()) : std::nullopt;
    });
}

std::optional<std::int64_t> SettingsStore::getInt(std::string_view key) const {
    return state_->read<std::int64_t>(key, [](const bj::value& v) -> std::optional<std::int64_t> {
        if (v.is_int64()) {
            return v.get_int64();
        }
        if (v.is_uint64() && v.get_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
            return static_cast<std::int64_t>(v.get_uint64());
        }
        return std::nullopt;
    });
}

std::optional<double> SettingsStore::getDouble(std::string_view key) const {
    return state_->read<double>(key, [](const bj::value& v) -> std::optional<double> {
        return v.is_double() ? std::optional(v.get_double()) : std::nullopt;
    });
}

std::optional<std::string> SettingsStore::getString(std::string_view key) const {
    return state_->read<std::string>(key, [](const bj::value& v) -> std::optional<std::string> {
        return v.is_string() ? std::optional(std::string(v.get_string())) : std::nullopt;
    });
}

std::optional<std::vector<std::string>> SettingsStore::getStringList(std::string_view key) const {
    return state_->read<std::vector<std::string>>(
        key, [](const bj::value& v) -> std::optional<std::vector<std::string>> {
            if (!v.is_array()) {
                return std::nullopt;
            }
            std::vector<std::string> out;
            for (const auto& element : v.get_array()) {
                if (!element.is_string()) {
                    return std::nullopt;
                }
                out.emplace_back(element.get_string());
            }
            return out;
        });
}

std::optional<Bytes> SettingsStore::getBytes(std::string_view key) const {
    return state_->read<Bytes>(key, [](const bj::value& v) -> std::optional<Bytes> {
        const auto* inner = tagged(v, bytesTag);
        return inner && inner->is_string() ? base64Decode(inner->get_string()) : std::nullopt;
    });
}

std::optional<std::string> SettingsStore::getJson(std::string_view key) const {
    return state_->read<std::string>(key, [](const bj::value& v) -> std::optional<std::string> {
        const auto* inner = tagged(v, jsonTag);
        return inner ? std::optional(bj::serialize(*inner)) : std::nullopt;
    });
}

void SettingsStore::setBool(std::string_view key, bool value) {
    state_->update([&](bj::object& o) { o[key] = value; });
}

void SettingsStore::setInt(std::string_view key, std::int64_t value) {
    state_->update([&](bj::object& o) { o[key] = value; });
}

void SettingsStore::setDouble(std::string_view key, double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("settings cannot hold a non-finite number (key \"" + std::string(key) +
                                    "\")");
    }
    state_->update([&](bj::object& o) { o[key] = value; });
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    state_->update([&](bj::object& o) { o[key] = value; });
}

void SettingsStore::setStringList(std::string_view key, const std::vector<std::string>& value) {
    bj::array array;
    for (const auto& s : value) {
        array.emplace_back(s);
    }
    state_->update([&](bj::object& o) { o[key] = std::move(array); });
}

void SettingsStore::setBytes(std::string_view key, std::span<const std::uint8_t> value) {
    bj::object wrapped{{bytesTag, base64Encode(value)}};
    state_->update([&](bj::object& o) { o[key] = std::move(wrapped); });
}

void SettingsStore::setJson(std::string_view key, std::string_view jsonText) {
    bj::value value;
    try {
        value = json::detail::parseText(jsonText, {}, {.maxDepth = kValueDepth});
    } catch (const json::DecodeError& e) {
        throw std::invalid_argument(std::string("not a JSON value: ") + e.what());
    }
    // Written as it stands, infinity would make the whole file unreadable.
    if (holdsNonFinite(value)) {
        throw std::invalid_argument("settings cannot hold a number beyond the double range (key \"" +
                                    std::string(key) + "\")");
    }
    bj::object wrapped;
    wrapped[jsonTag] = std::move(value);
    state_->update([&](bj::object& o) { o[key] = std::move(wrapped); });
}

void SettingsStore::remove(std::string_view key) {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->values.contains(key)) {
            return;
        }
    }
    state_->update([&](bj::object& o) { o.erase(key); });
}

bool SettingsStore::contains(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    return state_->values.contains(key);
}

std::vector<std::string> SettingsStore::keys() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    for (const auto& entry : state_->values) {
        out.emplace_back(entry.key());
    }
    std::sort(out.begin(), out.end());
    return out;
}

const std::optional<std::filesystem::path>& SettingsStore::file() const {
    return state_->file;
}

const std::shared_ptr<SettingsWriter>& SettingsStore::writer() const {
    return state_->writer;
}

} // namespace tandro
