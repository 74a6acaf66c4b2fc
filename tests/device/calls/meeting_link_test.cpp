/*
 * Checks two readers of outside text: MeetingLink::find, which picks a call link out of optional
 * strings, and CallRecordingNote, which is decoded from JSON and then asked for its recordings,
 * date, other party and text. Malformed JSON input throws, while a date, party or link that can't
 * be read comes back as an empty optional.
 */
#include "device/calls/call_recording_note.hpp"
#include "device/calls/meeting_link.hpp"

#include "base/json/error.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Opt = std::optional<std::string>;

TEST(MeetingLink, FindsTheFirstMeetingLinkInTextOrder) {
    // The missing text and the link to another host are passed over, and the full stop that ends
    // the sentence isn't part of the link.
    EXPECT_EQ(MeetingLink::find(
                  {std::nullopt, "See https://example.com/a then https://meet.google.com/abc-defg-hij."}),
              Opt("https://meet.google.com/abc-defg-hij"));
    EXPECT_EQ(MeetingLink::find({"https://us02web.zoom.us/j/1?pwd=x https://zoom.us/j/2"}),
              Opt("https://us02web.zoom.us/j/1?pwd=x"));
    // Earlier strings win over later ones, and the closing bracket is left off.
    EXPECT_EQ(MeetingLink::find({"(https://whereby.com/room)", "https://webex.com/meet/x"}),
              Opt("https://whereby.com/room"));
    // The host is matched in any letter case, but the link is returned as it was written.
    EXPECT_EQ(MeetingLink::find({"", "https://TEAMS.MICROSOFT.COM/l/meetup-join/1#frag"}),
              Opt("https://TEAMS.MICROSOFT.COM/l/meetup-join/1#frag"));
    // The scheme must be lowercase https, and a host must be the service's own name or a subdomain
    // of it: notzoom.us merely ends in the same letters.
    for (const char* no : {"http://meet.google.com/abc", "https://notzoom.us/j/1", "HTTPS://zoom.us/j/1",
                           "https://example.com/?u=https", "zoom.us/j/1"}) {
        EXPECT_EQ(MeetingLink::find({std::string(no)}), std::nullopt) << no;
    }
    EXPECT_EQ(MeetingLink::find({}), std::nullopt);
}

CallRecordingNote note(std::string json) {
    return CallRecordingNote::decode(json);
}

TEST(CallRecordingNote, DecodesAndPicksTheRecordings) {
    const CallRecordingNote n =
        note(R"({"id":"1","name":"Call with Ann","created":"2026-01-02T03:04:05Z",)"
             R"("modified":null,"extra":1,"attachments":[{"id":"a","name":"rec.M4A"},)"
             R"({"id":"b","name":"photo.jpg"},{"id":"c"}]})");
    EXPECT_EQ(n.modified, std::nullopt);
    // The extension is matched in any letter case. The attachment without a name is left out
    // because a recognised recording exists.
    EXPECT_EQ(n.audioAttachments(), (std::vector<CallRecordingNote::Attachment>{{"a", "rec.M4A"}}));
    // With no recognised recording, attachments whose type can't be told from a name count
    // instead: one has no name, the other no extension.
    EXPECT_EQ(
        note(R"({"id":"1","name":"x","created":"","attachments":[{"id":"c"},{"id":"d","name":"x/notes"}]})")
            .audioAttachments()
            .size(),
        2u);
    EXPECT_TRUE(note(R"({"id":"1","name":"x","created":"","attachments":[{"id":"b","name":"a.jpg"},)"
                     R"({"id":"c","name":"b.pdf"}]})")
                    .audioAttachments()
                    .empty());
    EXPECT_THROW(note(R"({"id":"1","name":"x","created":""})"), json::DecodeError);
    EXPECT_THROW(note(R"({"id":1,"name":"x","created":"","attachments":[]})"), json::DecodeError);
}

TEST(CallRecordingNote, ReadsTheDateTheOtherPartyAndTheText) {
    const auto with = [](std::string name, std::string created, Opt body) {
        CallRecordingNote n{"1", std::move(name), std::move(created), std::nullopt, std::move(body), {}};
        return n;
    };
    EXPECT_TRUE(with("x", "2026-01-02T03:04:05.250Z", std::nullopt).createdDate());
    EXPECT_TRUE(with("x", "2026-01-02T03:04:05+02:00", std::nullopt).createdDate());
    // A time without a zone names no single moment, so it gives no date.
    EXPECT_FALSE(with("x", "2026-01-02T03:04:05", std::nullopt).createdDate());

    // The accepted openings depend on letter case, so "call with Dee" gives nothing, and so does
    // an opening with no name after it.
    const std::pair<std::string, Opt> names[] = {
        {"  Call with    Ann Lee \n", "Ann Lee"},
        {"Call With Bo", "Bo"},
        {"Phone call with Cy", "Cy"},
        {"Call with ", std::nullopt},
        {"call with Dee", std::nullopt},
        {"Meeting", std::nullopt},
    };
    for (const auto& [title, party] : names) {
        EXPECT_EQ(with(title, "", std::nullopt).counterparty(), party) << title;
    }

    // The first line repeats the title apart from trailing spaces and is dropped. \r and \n each
    // count as a line break, hence the blank line; the break at the end is trimmed.
    EXPECT_EQ(with("Call with Ann", "", "Call with Ann  \nHello\r\nthere\n").text(), "Hello\n\nthere");
    EXPECT_EQ(with("Call with Ann", "", "Other\nHello").text(), "Other\nHello");
    EXPECT_EQ(with("Call with Ann", "", std::nullopt).text(), "");
}

} // namespace
} // namespace tandro::device
