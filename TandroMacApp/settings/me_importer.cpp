#include "TandroMacApp/settings/me_importer.hpp"

#include "base/json/json.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <boost/json.hpp>

#include <algorithm>
#include <regex>

namespace tandro {

namespace SelfHandles {

namespace {

std::optional<std::string> normalise(const std::string& piece) {
    static const std::regex email(R"(^[a-z0-9._%+\-]+@[a-z0-9.\-]+\.[a-z]{2,}$)");
    static const std::regex phone(R"(^\+?[0-9\s().\-]+$)");
    if (piece.find('@') != std::string::npos) {
        std::string lower = text::lowercased(piece);
        if (!std::regex_match(lower, email))
            return std::nullopt;
        return lower;
    }
    if (!std::regex_match(piece, phone))
        return std::nullopt;
    std::string digits;
    for (const char c : piece)
        if (c >= '0' && c <= '9')
            digits += c;
    if (piece.front() == '+') {
        if (digits.size() < 8 || digits.size() > 15)
            return std::nullopt;
        return "+" + digits;
    }
    if (digits.size() == 10)
        return "+1" + digits;
    if (digits.size() == 11 && digits.front() == '1')
        return "+" + digits;
    return std::nullopt;
}

} // namespace

Parsed parse(std::string_view text) {
    Parsed out;
    std::string piece;
    auto flush = [&] {
        std::string trimmed = text::trimWhitespaceAndNewlines(piece);
        piece.clear();
        if (trimmed.empty())
            return;
        if (auto handle = normalise(trimmed)) {
            if (std::find(out.valid.begin(), out.valid.end(), *handle) == out.valid.end())
                out.valid.push_back(std::move(*handle));
        } else {
            out.invalid.push_back(std::move(trimmed));
        }
    };
    for (const char c : text) {
        if (c == ',' || c == '\n' || c == '\r')
            flush();
        else
            piece += c;
    }
    flush();
    return out;
}

std::vector<std::string> saved(const SettingsStore& defaults) {
    const auto text = defaults.getString(key);
    return text ? parse(*text).valid : std::vector<std::string>{};
}

void save(const std::vector<std::string>& handles, SettingsStore& defaults) {
    std::string joined;
    for (const auto& handle : handles)
        joined += (joined.empty() ? "" : ", ") + handle;
    defaults.setString(key, joined);
}

} // namespace SelfHandles

MeImporter::MeImporter(std::shared_ptr<SettingsStore> defaults) : defaults_(std::move(defaults)) {
    selfHandles = SelfHandles::saved(*defaults_);
}

std::string MeImporter::stateKey(const std::string& person) {
    return "tandro.mac.meImport." + person;
}

void MeImporter::use(std::optional<std::string> person) {
    if (person == person_)
        return;
    person_ = std::move(person);
    MeImportState loaded;
    if (person_) {
        // Other keys of the stored state belong to the readers this desktop lacks; they are kept as stored.
        if (const auto text = defaults_->getJson(stateKey(*person_))) {
            boost::system::error_code error;
            const auto value = boost::json::parse(*text, error);
            if (!error && value.is_object()) {
                const auto& object = value.as_object();
                const auto* messages = object.if_contains("messages");
                const auto* notes = object.if_contains("notes");
                if (messages && messages->is_bool() && notes && notes->is_bool())
                    loaded = MeImportState{messages->as_bool(), notes->as_bool()};
            }
        }
    }
    state = loaded;
    messagesLine = Line{};
    notesLine = Line{};
}

void MeImporter::saveState() {
    if (!person_)
        return;
    boost::json::object object;
    if (const auto text = defaults_->getJson(stateKey(*person_))) {
        boost::system::error_code error;
        auto value = boost::json::parse(*text, error);
        if (!error && value.is_object())
            object = std::move(value.as_object());
    }
    object["messages"] = state.peek().messages;
    object["notes"] = state.peek().notes;
    if (!object.contains("noteMap"))
        object["noteMap"] = boost::json::object();
    defaults_->setJson(stateKey(*person_), boost::json::serialize(object));
}

void MeImporter::setSelfHandles(std::vector<std::string> handles) {
    SelfHandles::save(handles, *defaults_);
    selfHandles = std::move(handles);
}

rt::Task<void> MeImporter::setMessages(bool on) {
    if (!person_)
        co_return;
    state.mutate([on](MeImportState& s) { s.messages = on; });
    saveState();
    co_await run();
}

rt::Task<void> MeImporter::setNotes(bool on) {
    if (!person_)
        co_return;
    state.mutate([on](MeImportState& s) { s.notes = on; });
    saveState();
    co_await run();
}

rt::Task<void> MeImporter::run() {
    if (running_ || !person_)
        co_return;
    running_ = true;
    const MeImportState now = state.peek();
    messagesLine = now.messages ? Line{Line::Failed{noMessages}} : Line{};
    notesLine = now.notes ? Line{Line::Failed{noNotes}} : Line{};
    running_ = false;
}

std::string MeImporter::words(const Line& line) {
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Line::On> || std::is_same_v<C, Line::Failed>)
                return c.text;
            else if constexpr (std::is_same_v<C, Line::Off>)
                return "Off";
            else if constexpr (std::is_same_v<C, Line::NeedsFullDiskAccess>)
                return "Needs Full Disk Access, so tandro can see what you text yourself. Nothing else in "
                       "Messages "
                       "is read.";
            else if constexpr (std::is_same_v<C, Line::NeedsNotesPermission>)
                return "Needs permission to read Apple Notes. macOS asks when you turn this on; you can also "
                       "allow "
                       "it in System Settings \u203a Privacy & Security \u203a Automation.";
            else if constexpr (std::is_same_v<C, Line::NeedsYourAddress>)
                return "Add your own number or email address, so tandro knows which messages are to "
                       "yourself.";
            else
                return "Open Me in tandro first. Then this starts.";
        },
        line.value);
}

} // namespace tandro
