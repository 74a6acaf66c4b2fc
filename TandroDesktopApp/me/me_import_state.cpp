/*
 * Keeps each person's import progress as one JSON text in the settings store. `save` and `decoded`
 * must agree on names and types, since a record that does not fit is dropped whole and `load` then
 * starts from the defaults.
 */
#include "TandroDesktopApp/me/me_import_state.hpp"

#include "base/settings/settings_store.hpp"

#include <boost/json.hpp>

#include <cmath>

namespace tandro {

namespace {

// "notesCheckedAt" counts seconds since 1 January 2001, with fraction, as the original stores dates.
constexpr std::int64_t kReferenceUnixSeconds = 978307200;

// Subtracts in whole nanoseconds before converting to double, so the large offset costs no
// precision.
double referenceSeconds(WallTime time) {
    const auto nanos = time.time_since_epoch().count() - kReferenceUnixSeconds * 1'000'000'000;
    return static_cast<double>(nanos) / 1e9;
}

// The inverse of `referenceSeconds`: 0 gives 978307200 Unix seconds, the start of 2001. A double
// cannot hold every nanosecond at this size, so a time may come back slightly off, by less than a
// microsecond for present dates. The bound of 9.2e18 lies just under the 64-bit limit, since
// converting a larger value would be undefined.
std::optional<WallTime> fromReferenceSeconds(double seconds) {
    const double nanos = std::round((seconds + static_cast<double>(kReferenceUnixSeconds)) * 1e9);
    if (!std::isfinite(nanos) || std::fabs(nanos) > 9.2e18)
        return std::nullopt;
    return WallTime(std::chrono::nanoseconds(static_cast<std::int64_t>(nanos)));
}

std::optional<MeImportState> decoded(const std::string& text) {
    boost::system::error_code error;
    const auto value = boost::json::parse(text, error);
    if (error || !value.is_object())
        return std::nullopt;
    const auto& object = value.as_object();
    const auto* messages = object.if_contains("messages");
    const auto* notes = object.if_contains("notes");
    const auto* noteMap = object.if_contains("noteMap");
    // These three are required, so `save` has to write the note map even when it is empty.
    if (!messages || !messages->is_bool() || !notes || !notes->is_bool() || !noteMap || !noteMap->is_object())
        return std::nullopt;
    MeImportState state;
    state.messages = messages->as_bool();
    state.notes = notes->as_bool();
    for (const auto& [id, entry] : noteMap->as_object()) {
        // One malformed entry rejects the whole record; no partly filled map is returned.
        if (!entry.is_object())
            return std::nullopt;
        const auto* meId = entry.as_object().if_contains("meId");
        const auto* modified = entry.as_object().if_contains("modified");
        if (!meId || !meId->is_string() || !modified || !modified->is_string())
            return std::nullopt;
        state.noteMap[std::string(id)] = {std::string(meId->as_string()), std::string(modified->as_string())};
    }
    // Absent and null both mean that no row is known. A number written as 12.0 parses as a double
    // and rejects the record, as does one beyond the signed 64-bit range.
    if (const auto* row = object.if_contains("lastRowID"); row && !row->is_null()) {
        if (row->is_int64())
            state.lastRowID = row->as_int64();
        else if (row->is_uint64() && row->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
            state.lastRowID = static_cast<std::int64_t>(row->as_uint64());
        else
            return std::nullopt;
    }
    if (const auto* checked = object.if_contains("notesCheckedAt"); checked && !checked->is_null()) {
        // Any JSON number will do here, so a date without a fraction is read as well.
        if (!checked->is_number())
            return std::nullopt;
        state.notesCheckedAt = fromReferenceSeconds(checked->to_number<double>());
        if (!state.notesCheckedAt)
            return std::nullopt;
    }
    return state;
}

} // namespace

std::string MeImportState::key(const std::string& person) {
    return "tandro.mac.meImport." + person;
}

MeImportState MeImportState::load(const SettingsStore& defaults, const std::string& person) {
    const auto text = defaults.getJson(key(person));
    if (!text)
        return {};
    return decoded(*text).value_or(MeImportState{});
}

void MeImportState::save(SettingsStore& defaults, const std::string& person) const {
    boost::json::object object;
    object["messages"] = messages;
    object["notes"] = notes;
    // An unknown value is left out, which `decoded` reads back as none.
    if (lastRowID)
        object["lastRowID"] = *lastRowID;
    boost::json::object map;
    for (const auto& [id, entry] : noteMap)
        map[id] = boost::json::object{{"meId", entry.meId}, {"modified", entry.modified}};
    object["noteMap"] = std::move(map);
    if (notesCheckedAt)
        object["notesCheckedAt"] = referenceSeconds(*notesCheckedAt);
    try {
        defaults.setJson(key(person), boost::json::serialize(object));
    } catch (const std::invalid_argument&) {
        // If the store rejects the text this way, the old entry is removed as well, so the next
        // `load` gives the defaults and not outdated progress.
        defaults.remove(key(person));
    }
}

} // namespace tandro
