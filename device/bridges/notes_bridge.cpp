#include "device/bridges/notes_bridge.hpp"

#include "base/json/codec.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/bridges/command.hpp"
#include "device/bridges/device_format.hpp"
#include "device/bridges/notes_writing.hpp"
#include "device/device_data_error.hpp"

#include <system_error>

namespace tandro::device {

namespace NotesBridge {
BOOST_DESCRIBE_STRUCT(Note, (), (id, name, folder, modified, snippet, body))
BOOST_DESCRIBE_STRUCT(Made, (), (id, name, folder))
BOOST_DESCRIBE_STRUCT(Modified, (), (modified))
} // namespace NotesBridge

} // namespace tandro::device

TANDRO_JSON_CODEC(tandro::device::NotesBridge::Note)
TANDRO_JSON_CODEC(std::vector<tandro::device::NotesBridge::Note>)
TANDRO_JSON_CODEC(tandro::device::NotesBridge::Made)
TANDRO_JSON_CODEC(tandro::device::NotesBridge::Modified)
TANDRO_JSON_CODEC(std::vector<tandro::device::CallRecordingNote>)

namespace tandro::device::NotesBridge {

namespace {

constexpr const char* kIdPrefix = "x-coredata://";

const char* const kChangedScript = R"(function run(argv) {
  const Notes = Application('Notes');
  const since = new Date(argv[0]), limit = parseInt(argv[1], 10), cap = parseInt(argv[2], 10);
  const found = Notes.notes.whose({ modificationDate: { _greaterThan: since } })();
  const out = [];
  for (const n of found.slice(0, limit)) {
    let folder = '';
    try { folder = n.container().name(); } catch (e) {}
    if (folder === 'Recently Deleted') continue;
    out.push({ id: n.id(), name: n.name(), folder, modified: n.modificationDate().toISOString(), body: n.plaintext().slice(0, cap) });
  }
  return JSON.stringify(out);
})";

const char* const kSearchScript = R"(function run(argv) {
  const Notes = Application('Notes');
  const q = argv[0], limit = parseInt(argv[1], 10);
  const found = Notes.notes.whose({ _or: [{ name: { _contains: q } }, { plaintext: { _contains: q } }] })();
  const out = [];
  for (const n of found.slice(0, limit)) {
    let folder = '';
    try { folder = n.container().name(); } catch (e) {}
    out.push({ id: n.id(), name: n.name(), folder, modified: n.modificationDate().toISOString(), snippet: n.plaintext().slice(0, 280) });
  }
  return JSON.stringify(out);
})";

const char* const kReadScript = R"(function run(argv) {
  const n = Application('Notes').notes.byId(argv[0]);
  let folder = '';
  try { folder = n.container().name(); } catch (e) {}
  return JSON.stringify({ id: n.id(), name: n.name(), folder, modified: n.modificationDate().toISOString(), body: n.plaintext().slice(0, 30000) });
})";

const char* const kCallRecordingsScript = R"(function run(argv) {
  const Notes = Application('Notes');
  const since = new Date(argv[0]), cap = parseInt(argv[1], 10), names = JSON.parse(argv[2]);
  const out = [], seen = {};
  for (const f of Notes.folders()) {
    let name;
    try { name = f.name(); } catch (e) { continue; }
    if (names.indexOf(name) < 0) continue;
    let found;
    try { found = f.notes.whose({ creationDate: { _greaterThan: since } })(); } catch (e) { continue; }
    for (const n of found) {
      const id = n.id();
      if (seen[id]) continue;
      seen[id] = true;
      const attachments = [];
      try {
        for (const a of n.attachments()) {
          let an = null;
          try { an = a.name(); } catch (e) {}
          attachments.push({ id: a.id(), name: an });
        }
      } catch (e) {}
      out.push({ id, name: n.name(), created: n.creationDate().toISOString(), modified: n.modificationDate().toISOString(), body: n.plaintext().slice(0, cap), attachments });
    }
  }
  return JSON.stringify(out);
})";

const char* const kSaveAttachmentScript = R"(function run(argv) {
  const Notes = Application('Notes');
  const n = Notes.notes.byId(argv[0]);
  const target = Path(argv[2]);
  for (const a of n.attachments()) {
    if (a.id() !== argv[1]) continue;
    try { a.save({ in: target }); } catch (e) { Notes.save(a, { in: target }); }
    return JSON.stringify('saved');
  }
  return JSON.stringify('missing');
})";

const char* const kAccessScript = "Application('Notes').notes.length";

std::string firstTen(const std::string& text) {
    return text::graphemePrefix(text, 10);
}

} // namespace

const std::vector<std::string>& callRecordingFolders() {
    static const std::vector<std::string> folders{"Call Recordings"};
    return folders;
}

std::string permissionSentence() {
    const std::string n = KitBrand::current().name;
    return n + " isn't allowed to read Apple Notes yet. Allow it in the " + n +
           " app: Settings, Permissions (Automation, Notes).";
}

template <class T>
T jxa(platform::CommandRunner& runner, const std::string& script, const std::vector<std::string>& arguments,
      double timeout) {
    std::vector<std::string> all{"-l", "JavaScript", "-e", script};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::string output;
    try {
        output = Command::run(runner, scriptRunner, all, timeout);
    } catch (const DeviceDataError& error) {
        if (error.message.find("-1743") != std::string::npos ||
            text::containsCaseInsensitive(error.message, "not allowed"))
            throw DeviceDataError(permissionSentence());
        throw;
    }
    return json::decode<T>(output);
}

template std::vector<Note> jxa(platform::CommandRunner&, const std::string&, const std::vector<std::string>&,
                               double);
template Note jxa(platform::CommandRunner&, const std::string&, const std::vector<std::string>&, double);
template std::string jxa(platform::CommandRunner&, const std::string&, const std::vector<std::string>&,
                         double);
template Made jxa(platform::CommandRunner&, const std::string&, const std::vector<std::string>&, double);
template Modified jxa(platform::CommandRunner&, const std::string&, const std::vector<std::string>&, double);
template std::vector<CallRecordingNote> jxa(platform::CommandRunner&, const std::string&,
                                            const std::vector<std::string>&, double);

std::vector<Note> notes(platform::CommandRunner& runner, WallTime since, int limit, int bodyCap) {
    return jxa<std::vector<Note>>(runner, kChangedScript,
                                  {DeviceFormat::iso(since), std::to_string(limit), std::to_string(bodyCap)},
                                  limit > 500 ? 900 : 180);
}

std::string search(platform::CommandRunner& runner, const std::string& query, int limit) {
    const auto found = jxa<std::vector<Note>>(runner, kSearchScript, {query, std::to_string(limit)}, 40);
    if (found.empty())
        return "No Apple Notes match \u201C" + query + "\u201D.";
    std::string out;
    for (const auto& note : found) {
        if (!out.empty())
            out += "\n";
        out += "- [" + note.id + "] " + note.name;
        if (note.folder)
            out += " \u00B7 " + *note.folder;
        if (note.modified)
            out += " \u00B7 " + firstTen(*note.modified);
        out += "\n  " + DeviceFormat::oneLine(note.snippet.value_or(""));
    }
    return out;
}

std::string read(platform::CommandRunner& runner, const std::string& id) {
    if (!id.starts_with(kIdPrefix))
        throw DeviceDataError("That isn't an Apple Notes id; get one from notes search first.");
    const auto note = jxa<Note>(runner, kReadScript, {id}, 40);
    std::string out = note.name;
    if (note.folder)
        out += " (" + *note.folder + ")";
    if (note.modified)
        out += ", edited " + firstTen(*note.modified);
    return out + "\n\n" + note.body.value_or("");
}

std::vector<CallRecordingNote> callRecordings(platform::CommandRunner& runner, WallTime since, int bodyCap) {
    const std::string folders = json::encode(callRecordingFolders());
    return jxa<std::vector<CallRecordingNote>>(
        runner, kCallRecordingsScript, {DeviceFormat::iso(since), std::to_string(bodyCap), folders}, 120);
}

bool saveAttachment(platform::CommandRunner& runner, const std::string& noteId,
                    const std::string& attachmentId, const std::filesystem::path& to) {
    if (!noteId.starts_with(kIdPrefix))
        throw DeviceDataError("That isn't an Apple Notes id.");
    const auto said =
        jxa<std::string>(runner, kSaveAttachmentScript, {noteId, attachmentId, to.string()}, 120);
    if (said != "saved")
        return false;
    std::error_code error;
    return std::filesystem::exists(to, error);
}

bool requestAccess(platform::CommandRunner& runner) {
    try {
        (void)Command::run(runner, scriptRunner, {"-l", "JavaScript", "-e", kAccessScript}, 60);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<bool> automationAllowed() {
    return AutomationPermission::determine("com.apple.Notes");
}

rt::Task<std::optional<bool>> automationStatus(std::shared_ptr<OffMain> offMain, double timeout) {
    return AutomationPermission::status(std::move(offMain), "com.apple.Notes", timeout);
}

} // namespace tandro::device::NotesBridge
