#include "device/bridges/notes_writing.hpp"

#include "base/async/clock.hpp"
#include "base/json/json.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"
#include "base/time/iso8601.hpp"
#include "core/kit_brand.hpp"
#include "device/bridges/notes_bridge.hpp"
#include "device/device_data_error.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <mutex>
#include <vector>

namespace tandro::device::NotesBridge {

namespace {

constexpr std::size_t kLedgerSize = 300;
constexpr double kUntouchedSeconds = 90;
constexpr std::size_t kTitleCap = 200;
constexpr std::size_t kBodyCap = 30000;

const char* const kCreateScript = R"(function run(argv) {
  const Notes = Application('Notes');
  const html = argv[0], folderName = argv[1];
  const account = Notes.defaultAccount();
  let folder;
  if (folderName) {
    const found = account.folders.whose({ name: folderName })();
    if (found.length) folder = found[0];
    else { folder = Notes.Folder({ name: folderName }); account.folders.push(folder); folder = account.folders.byName(folderName); }
  } else {
    folder = account.defaultFolder();
  }
  const note = Notes.Note({ body: html });
  folder.notes.push(note);
  let made;
  try { made = folder.notes.byId(note.id()); } catch (e) { made = note; }
  return JSON.stringify({ id: made.id(), name: made.name(), folder: folder.name() });
})";

const char* const kDeleteScript = R"(function run(argv) {
  const Notes = Application('Notes');
  const n = Notes.notes.byId(argv[0]);
  const modified = n.modificationDate().toISOString();
  if (argv[1] === 'check') return JSON.stringify({ modified });
  Notes.delete(n);
  return JSON.stringify({ deleted: true, modified });
})";

/// Each load-change-save of the ledger holds this, so that two writers never drop each other's entry.
std::mutex& ledgerLock() {
    static std::mutex lock;
    return lock;
}

void write(SettingsStore& defaults, const std::map<std::string, double>& ledger) {
    boost::json::object object;
    for (const auto& [id, at] : ledger)
        object[id] = at;
    defaults.setJson(madeKey(), boost::json::serialize(object));
}

double unixSeconds(WallTime time) {
    return static_cast<double>(time.time_since_epoch().count()) / 1e9;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string madeKey() {
    static const std::string key = "notesMadeBy" + KitBrand::current().name;
    return key;
}

std::map<std::string, double> made(const SettingsStore& defaults) {
    std::map<std::string, double> out;
    const auto text = defaults.getJson(madeKey());
    if (!text)
        return out;
    boost::system::error_code error;
    const auto value = boost::json::parse(*text, error);
    if (error || !value.is_object())
        return out;
    for (const auto& [id, at] : value.as_object()) {
        if (!at.is_number())
            return {};
        out[std::string(id)] = at.to_number<double>();
    }
    return out;
}

std::string html(const std::string& title, const std::string& body) {
    std::string out = "<div><h1>" + escaped(text::trimWhitespaceAndNewlines(title)) + "</h1></div>";
    if (text::trimWhitespaceAndNewlines(body).empty())
        return out;
    std::string lines;
    lines.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            continue;
        lines += body[i];
    }
    std::size_t start = 0;
    for (;;) {
        const auto end = lines.find('\n', start);
        const std::string_view piece =
            std::string_view(lines).substr(start, end == std::string::npos ? std::string::npos : end - start);
        out += piece.empty() ? "<div><br></div>" : "<div>" + escaped(piece) + "</div>";
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

std::optional<std::string> deleteRefusal(const std::string& id, const std::map<std::string, double>& made,
                                         std::optional<WallTime> modified) {
    const std::string n = KitBrand::current().name;
    const auto entry = made.find(id);
    if (entry == made.end())
        return n + " didn't make that note, so it won't delete it.";
    if (!modified)
        return std::nullopt;
    if (unixSeconds(*modified) > entry->second + kUntouchedSeconds)
        return "You've edited that note since " + n +
               " made it, so it's left as it is. Delete it in Notes if you don't want it.";
    return std::nullopt;
}

void remember(SettingsStore& defaults, const std::string& id, WallTime at) {
    std::lock_guard hold(ledgerLock());
    auto ledger = made(defaults);
    ledger[id] = unixSeconds(at);
    if (ledger.size() > kLedgerSize) {
        std::vector<std::pair<std::string, double>> entries(ledger.begin(), ledger.end());
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        for (std::size_t i = 0; i < entries.size() - kLedgerSize; ++i)
            ledger.erase(entries[i].first);
    }
    write(defaults, ledger);
}

std::string create(platform::CommandRunner& runner, SettingsStore& defaults, const std::string& title,
                   const std::string& body, const std::optional<std::string>& folder) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(title);
    if (trimmed.empty())
        throw DeviceDataError("Give the note a title.");
    if (text::graphemeCount(trimmed) > kTitleCap || text::graphemeCount(body) > kBodyCap)
        throw DeviceDataError("That note is too long.");
    const std::string folderName = folder ? text::trimWhitespaceAndNewlines(*folder) : "";
    const auto note = jxa<Made>(runner, kCreateScript, {html(trimmed, body), folderName}, 40);
    if (!note.id.starts_with("x-coredata://"))
        throw DeviceDataError("Notes didn't say which note it made.");
    remember(defaults, note.id, rt::clock().wall());
    const std::string encoded = json::encode(note);
    return text::isWellFormedUtf8(encoded) ? encoded : "{}";
}

std::string delete_(platform::CommandRunner& runner, SettingsStore& defaults, const std::string& id) {
    if (!id.starts_with("x-coredata://"))
        throw DeviceDataError("That isn't an Apple Notes id.");
    const auto ledger = made(defaults);
    if (auto refused = deleteRefusal(id, ledger, std::nullopt))
        throw DeviceDataError(std::move(*refused));
    const auto checked = jxa<Modified>(runner, kDeleteScript, {id, "check"}, 40);
    const auto modified = iso8601::parse(checked.modified);
    // Without a readable date there is no telling whether someone edited the note since: it stays.
    if (!modified)
        throw DeviceDataError("Notes didn't say when that note last changed, so " + KitBrand::current().name +
                              " leaves it as it is. Delete it in Notes if you don't want it.");
    if (auto refused = deleteRefusal(id, ledger, modified))
        throw DeviceDataError(std::move(*refused));
    (void)jxa<Modified>(runner, kDeleteScript, {id, "delete"}, 40);
    {
        std::lock_guard hold(ledgerLock());
        auto now = made(defaults);
        now.erase(id);
        write(defaults, now);
    }
    return R"({"deleted":true})";
}

} // namespace tandro::device::NotesBridge
