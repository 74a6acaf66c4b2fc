// What the call layer reads from outside: a stored call log, a note of the Notes reader, and the texts of a
// calendar event searched for a meeting link. What reads writes back the same; nothing is read out of range.
#include "base/json/error.hpp"
#include "device/calls/call_log.hpp"
#include "device/calls/call_recording_note.hpp"
#include "device/calls/meeting_link.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;
using namespace tandro::device;

TANDRO_FUZZ_TARGET(call_notes) {
    if (input.empty()) {
        return;
    }
    const char kind = input.front();
    const std::string text(input.substr(1));
    switch (kind % 3) {
    case 0: {
        std::optional<CallLog> read;
        try {
            read = CallLog::decode(text);
        } catch (const json::Error&) {
            return;
        }
        fuzz::require(CallLog::decode(read->encode()) == *read, "a call log reads back");
        std::size_t inParts = 0;
        for (std::int64_t i = 0; i < read->partCount(); ++i) {
            inParts += read->part(i).size();
        }
        fuzz::require(inParts <= read->segments.size(), "the parts lie within the segments");
        CallLog grown = *read;
        grown.append({"owner", 0, "one two three four"});
        grown.append({"them", 0, "one two three four"});
        fuzz::require(grown.cutPart() || grown.segments.empty() || grown.partCount() > 0,
                      "the open part closes");
        break;
    }
    case 1: {
        try {
            const CallRecordingNote note = CallRecordingNote::decode(text);
            fuzz::require(note.audioAttachments().size() <= note.attachments.size(),
                          "recordings are attachments");
            (void)note.createdDate();
            (void)note.counterparty();
            (void)note.text();
        } catch (const json::Error&) {
        }
        break;
    }
    default: {
        const std::optional<std::string> link = MeetingLink::find({text});
        fuzz::require(!link || (link->starts_with("https://") && text.find(*link) != std::string::npos),
                      "a meeting link is an https link of the text");
        break;
    }
    }
}
