#include "device/calls/call_recording_note.hpp"

#include "base/json/codec.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/time/iso8601.hpp"

#include <array>
#include <unicode/utf8.h>

TANDRO_JSON_CODEC(tandro::device::CallRecordingNote)

namespace tandro::device {
namespace {

// The extension of a name read as a path: after the last dot of its last component.
std::string extension(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        return {};
    }
    return file.substr(dot + 1);
}

bool isAudio(const std::string& ext) {
    static constexpr std::array<std::string_view, 9> audio{"m4a", "mp3",  "wav", "aac", "caf",
                                                           "aif", "aiff", "amr", "mp4"};
    const std::string lower = text::lowercased(ext);
    for (std::string_view known : audio) {
        if (lower == known) {
            return true;
        }
    }
    return false;
}

// Lines split at every line-break character, so "\r\n" gives an empty line between its two.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out(1);
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        if (c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029) {
            out.emplace_back();
        } else {
            out.back().append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        }
    }
    return out;
}

} // namespace

CallRecordingNote CallRecordingNote::decode(std::string_view json) {
    return json::decode<CallRecordingNote>(json);
}

std::vector<CallRecordingNote::Attachment> CallRecordingNote::audioAttachments() const {
    std::vector<Attachment> audio;
    std::vector<Attachment> unnamed;
    for (const Attachment& a : attachments) {
        const std::string ext = a.name ? extension(*a.name) : std::string();
        if (!ext.empty() && isAudio(ext)) {
            audio.push_back(a);
        } else if (ext.empty()) {
            unnamed.push_back(a);
        }
    }
    return audio.empty() ? unnamed : audio;
}

std::optional<WallTime> CallRecordingNote::createdDate() const {
    return iso8601::parse(created);
}

std::optional<std::string> CallRecordingNote::counterparty() const {
    const std::string title = text::trimWhitespaceAndNewlines(name);
    for (std::string_view prefix : {"Call with ", "Call With ", "Phone call with "}) {
        if (title.starts_with(prefix)) {
            std::string rest = text::trimSpacesAndTabs(std::string_view(title).substr(prefix.size()));
            if (rest.empty()) {
                return std::nullopt;
            }
            return rest;
        }
    }
    return std::nullopt;
}

std::string CallRecordingNote::text() const {
    std::vector<std::string> all = lines(body.value_or(""));
    if (text::trimSpacesAndTabs(all.front()) == text::trimSpacesAndTabs(name)) {
        all.erase(all.begin());
    }
    std::string joined;
    for (std::size_t i = 0; i < all.size(); ++i) {
        joined += (i ? "\n" : "") + all[i];
    }
    return text::trimWhitespaceAndNewlines(joined);
}

} // namespace tandro::device
