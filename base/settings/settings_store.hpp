#pragma once

#include "base/codec/bytes.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

class SettingsWriter;

/// The user-defaults store: typed values under string keys, in one named suite. File-backed stores keep the
/// suite in "<folder>/<suite>.json" and rewrite it atomically (temporary file, fsync, rename; mode 0600):
/// on every change, or, opened with a writer, behind the changes on the writer's thread. In-memory stores are
/// for tests. A value read as another type than it was written reads as absent. Thread-safe.
class SettingsStore {
public:
    /// Loads "<folder>/<suite>.json" (a missing or unreadable file starts empty; it is replaced at the first
    /// change). A value no JSON can hold (a number beyond the double range) reads as absent under its own key
    /// and is left out of the next write; the other keys stand. The suite name is letters, digits, ".", "-"
    /// and "_", not starting with "."; anything else throws std::invalid_argument.
    ///
    /// With a `writer`, a change is in the store at once and its file is written behind (the changes that
    /// come meanwhile go into the same write); a failed write is logged, and the next change writes again.
    static std::shared_ptr<SettingsStore> open(const std::filesystem::path& folder, std::string_view suite,
                                               std::shared_ptr<SettingsWriter> writer = nullptr);
    static std::shared_ptr<SettingsStore> inMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::int64_t> getInt(std::string_view key) const;
    std::optional<double> getDouble(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    std::optional<std::vector<std::string>> getStringList(std::string_view key) const;
    std::optional<Bytes> getBytes(std::string_view key) const;
    /// A JSON value as compact JSON text.
    std::optional<std::string> getJson(std::string_view key) const;

    // Setters replace any value under the key. Without a writer, a failed file write throws
    // std::system_error and leaves the store as it was.
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, std::int64_t value);
    /// Throws std::invalid_argument for NaN or infinity.
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);
    void setStringList(std::string_view key, const std::vector<std::string>& value);
    void setBytes(std::string_view key, std::span<const std::uint8_t> value);
    /// Throws std::invalid_argument when `jsonText` is not one JSON value or holds a number beyond the double
    /// range.
    void setJson(std::string_view key, std::string_view jsonText);
    void remove(std::string_view key);

    bool contains(std::string_view key) const;
    /// Every key, sorted.
    std::vector<std::string> keys() const;
    /// The backing file; none for an in-memory store.
    const std::optional<std::filesystem::path>& file() const;
    /// The writer the file is written behind by; none for a store that writes at once.
    const std::shared_ptr<SettingsWriter>& writer() const;

private:
    struct State;
    explicit SettingsStore(std::shared_ptr<State> state);
    // Shared with the writes queued behind the changes, which may outlive the store.
    std::shared_ptr<State> state_;
};

} // namespace tandro
