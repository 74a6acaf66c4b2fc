#pragma once

#include "base/time/wall_time.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tandro {

class SettingsStore;

/// One person's import progress, kept in the user defaults under "tandro.mac.meImport." and the person's id.
struct MeImportState {
    /// Which Me note an Apple Note became.
    struct Mapped {
        /// Empty once the Me note was found gone: the Apple Note is never sent again.
        std::string meId;
        /// The Apple Note's modified stamp at the last add or replace, as the Notes bridge gave it.
        std::string modified;
        bool operator==(const Mapped&) const = default;
    };

    bool messages = false;
    bool notes = false;
    /// The highest Messages row already handled.
    std::optional<std::int64_t> lastRowID;
    /// By Apple Notes note id.
    std::map<std::string, Mapped> noteMap;
    /// When the last notes pass finished its walk.
    std::optional<WallTime> notesCheckedAt;

    bool operator==(const MeImportState&) const = default;

    static std::string key(const std::string& person);
    /// The stored state; the default state when none is stored or it does not read.
    static MeImportState load(const SettingsStore& defaults, const std::string& person);
    void save(SettingsStore& defaults, const std::string& person) const;
};

} // namespace tandro
