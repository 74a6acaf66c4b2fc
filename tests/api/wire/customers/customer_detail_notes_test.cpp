/*
 * Checks the JSON forms of a customer's detail and notes, from full texts down to ones with the
 * optional keys left out. Detail texts are put together by detail from a contact part, tags and a
 * marketing part, and notes texts are mostly written out in full. Tables compare the text written
 * back or the error line, and the checks after them compare decoded values, including a conversion
 * between the read and save answers for notes.
 */
#include "api/wire/customers/customer_detail.hpp"
#include "api/wire/customers/customer_notes.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The parts are joined without added separators around contact. A contact part must therefore end
// in a comma or be empty, tags are objects joined by commas without the brackets, and marketing
// must not end in a comma because the closing brace follows it.
std::string detail(std::string_view contact, std::string_view tags, std::string_view marketing) {
    return R"({"id":"c1",)" + std::string(contact) +
           R"("createdAt":"2025-01-01T00:00:00Z","deleted":false,"currency":"CHF","spent":0,"purchases":2,)"
           R"("bookings":1,"visits":3,"tags":[)" +
           std::string(tags) + "]," + std::string(marketing) + "}";
}

constexpr std::string_view kContact =
    R"("name":"Bea","email":"b@x","phone":"+41","company":"B","city":"Bern",)";
constexpr std::string_view kNoContact =
    R"("name":null,"email":null,"phone":null,"company":null,"city":null,)";
// Ends right after the marketing key, so the caller has to append the object that goes there.
constexpr std::string_view kTail = R"("threadId":"t1","note":"Likes rye","marketing":)";

TEST(CustomerDetailWire, Fixtures) {
    const std::string fullMarketing =
        std::string(kTail) + R"({"newsletter":true,"email":{"ok":true},"texts":"no_reply"})";
    // newsletter is the one key marketing cannot do without. threadId, note, email and texts are
    // written as null when absent.
    const std::string nullMarketing =
        R"("threadId":null,"note":null,"marketing":{"newsletter":false,"email":null,)"
        R"("texts":null})";
    // marketing itself is required, so null is refused there, although null is fine for the email
    // inside it. An email object that is present must have ok, so {} is an error and not an unset
    // value. Keys are checked in order and the first problem is reported: the last case stops at
    // deleted and does not get to the missing currency.
    check({
        same<CustomerResponse>(detail(kContact, R"({"id":"t","name":"VIP"})", fullMarketing)),
        // Every absent optional is written as null.
        reads<CustomerResponse>(detail("", "", R"("marketing":{"newsletter":false})"),
                                detail(kNoContact, "", nullMarketing)),
        same<CustomerResponse>(detail(kNoContact, "",
                                      std::string(kTail) + R"({"newsletter":true,"email":null,)"
                                                           R"("texts":"double_opt_in"})")),
        reads<CustomerResponse>(detail("", "", R"("other":1)"), "error: marketing: missing"),
        reads<CustomerResponse>(detail("", "", R"("marketing":null)"), "error: marketing: expected object"),
        reads<CustomerResponse>(detail("", "", R"("marketing":{"email":null})"),
                                "error: marketing.newsletter: missing"),
        reads<CustomerResponse>(detail("", "", R"("marketing":{"newsletter":true,"email":{}})"),
                                "error: marketing.email.ok: missing"),
        reads<CustomerResponse>(detail("", "", R"("marketing":{"newsletter":true,"texts":2})"),
                                "error: marketing.texts: expected string"),
        reads<CustomerResponse>(detail("", R"({"id":"t"})", R"("marketing":{"newsletter":true})"),
                                "error: tags[0].name: missing"),
        reads<CustomerResponse>(detail("", R"({"id":1,"name":"n"})", R"("marketing":{"newsletter":true})"),
                                "error: tags[0].id: expected string"),
        reads<CustomerResponse>(R"({"id":"c1","createdAt":"c","deleted":1})",
                                "error: deleted: expected bool"),
    });

    const auto value = read<CustomerResponse>(
        detail(kContact, R"({"id":"a","name":"A"},{"id":"b","name":"B"})", fullMarketing));
    EXPECT_EQ(value.marketing.texts, CustomerResponse::Marketing::Texts::noReply);
    // Runs the round trip on both extremes, a value with its optionals set and one with them
    // absent.
    for (const auto& each :
         {value, read<CustomerResponse>(detail("", "", R"("marketing":{"newsletter":false})"))}) {
        EXPECT_EQ(read<CustomerResponse>(json::encode(each)), each);
    }
    auto swapped = value;
    // The tags hold the same two entries, so only their order can make the values differ.
    std::swap(swapped.tags[0], swapped.tags[1]);
    EXPECT_NE(swapped, value);
}

constexpr std::string_view kNote = R"({"id":"n1","body":"Call back","by":"Ann","at":"2026-03-01T09:00:00Z"})";

TEST(CustomerNotesWire, Fixtures) {
    // Serves as the written form for a missing note and a missing by, both of which come back as
    // null.
    const std::string noAuthor =
        R"({"note":null,"conversationNotes":[{"id":"n2","body":"b","by":null,"at":"a"}]})";
    // insert(1, ...) puts the note key right after the opening brace that listOf wrote, giving
    // {"note":"Rye","conversationNotes":[...]}. An answer may have a null note, but a save body
    // needs a string, and empty text is accepted there.
    check({
        same<CustomerNotesResponse>(listOf("conversationNotes", kNote, "").insert(1, R"("note":"Rye",)")),
        reads<CustomerNotesResponse>(R"({"conversationNotes":[{"id":"n2","body":"b","at":"a"}]})", noAuthor),
        same<CustomerNoteSaveResponse>(noAuthor),
        reads<CustomerNoteSaveResponse>(
            R"({"note":null,"conversationNotes":[{"id":"n2","body":"b","by":null,)"
            R"("at":"a","pinned":true}],"x":0})",
            noAuthor),
        reads<CustomerNotesResponse>(R"({"note":"x"})", "error: conversationNotes: missing"),
        reads<CustomerNoteSaveResponse>(R"({"conversationNotes":null})",
                                        "error: conversationNotes: expected array"),
        reads<CustomerNotesResponse>(R"({"conversationNotes":[{"id":"n","body":"b"}]})",
                                     "error: conversationNotes[0].at: missing"),
        reads<CustomerNotesResponse>(R"({"conversationNotes":[{"id":7,"body":"b","at":"a"}]})",
                                     "error: conversationNotes[0].id: expected string"),

        same<CustomerNoteSaveBody>(R"({"note":""})"),
        reads<CustomerNoteSaveBody>("{}", "error: note: missing"),
        reads<CustomerNoteSaveBody>(R"({"note":null})", "error: note: expected string"),
    });

    // The read and the save answers hold the same values for the same JSON.
    const auto read1 = read<CustomerNotesResponse>(noAuthor);
    const auto saved = read<CustomerNoteSaveResponse>(noAuthor);
    // The two answers are separate types, so they are compared by their text first and then by
    // value after a conversion.
    EXPECT_EQ(json::encode(read1), json::encode(saved));
    EXPECT_EQ(json::convert<CustomerNoteSaveResponse>(read1), saved);
}

} // namespace
} // namespace tandro
