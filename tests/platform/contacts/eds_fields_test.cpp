#include "platform/contacts/contact_card.hpp"
#include "platform/contacts/eds_contact.hpp"
#include "platform/contacts/eds_fields.hpp"

#include <libebook/libebook.h>

#include <gtest/gtest.h>

namespace tandro::platform {
namespace {

// Mended: an old card's 8-bit text leaves the reader as UTF-8, read as Latin-1; UTF-8 stays as it is.
TEST(EdsFields, EveryTextLeavesTheReaderAsUTF8) {
    const std::vector<std::string> cards{
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:Caf=E9 \r\n"
        "EMAIL;INTERNET;ENCODING=QUOTED-PRINTABLE:j=F6rg@example.com\r\nEND:VCARD\r\n",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Caf\xC3\xA9\r\nEND:VCARD\r\n",
    };
    std::vector<std::string> names, emails;
    eds::eachVCard(cards, [&](_EContact* card) {
        names.push_back(
            eds::trimmed(static_cast<const char*>(e_contact_get_const(card, E_CONTACT_FULL_NAME))));
        for (auto& email : eds::texts(card, E_CONTACT_EMAIL))
            emails.push_back(email);
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Caf\xC3\xA9", "Caf\xC3\xA9"}));
    EXPECT_EQ(emails, std::vector<std::string>{"j\xC3\xB6rg@example.com"});
    EXPECT_EQ(eds::utf8(nullptr), "");
}

// Mended: a card's id is UTF-8 whatever bytes its UID holds, in both readings: a UID of UTF-8 as it is, one
// of other bytes with each of them (and each "%") escaped, so that no two cards' ids meet.
TEST(EdsFields, EveryCardsIdIsUTF8AndStaysAsItWasWhereItWasUTF8) {
    const struct {
        const char* uid;
        const char* id;
    } rows[] = {
        {"UID:abc-123", "book/abc-123"},
        {"UID:50%", "book/50%"},
        {"UID:caf\xC3\xA9", "book/caf\xC3\xA9"},
        {"UID;ENCODING=QUOTED-PRINTABLE:caf=C3=A9", "book/caf\xC3\xA9"},
        {"UID;ENCODING=QUOTED-PRINTABLE:caf=E9", "book/caf%E9"},
        {"UID;ENCODING=QUOTED-PRINTABLE:50=25=FF", "book/50%25%FF"},
        {"UID;ENCODING=QUOTED-PRINTABLE:=C3=A9=E9", "book/\xC3\xA9%E9"},
    };
    for (const auto& row : rows) {
        const std::vector<std::string> card{std::string("BEGIN:VCARD\r\nVERSION:2.1\r\n") + row.uid +
                                            "\r\nFN:Ada\r\nEND:VCARD\r\n"};
        const auto looked = cardsFromVCards(card, "book");
        const auto imported = pickedFromVCards(card, "book");
        ASSERT_EQ(looked.size(), 1u) << row.uid;
        ASSERT_EQ(imported.size(), 1u) << row.uid;
        EXPECT_EQ(looked[0].id, row.id) << row.uid;
        EXPECT_EQ(imported[0].id, row.id) << row.uid;
    }
}

// Mended: a text that stops inside a quoted-printable value's soft line break reads as far as it goes
// (the library read past the end of such a text), and the lookup reads every number as the import does: an
// 8-bit one, a value the library splits at a ";", and a tel: URI as its number and extension (RFC 3966).
TEST(EdsFields, CardsCutShortAndOldNumbersReadAlikeEverywhere) {
    const std::vector<std::string> cut{
        "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:a\r\nFN;ENCODING=QUOTED-PRINTABLE:x="};
    std::vector<std::string> names;
    eds::eachVCard(cut, [&](_EContact* card) {
        names.push_back(eds::utf8(static_cast<const char*>(e_contact_get_const(card, E_CONTACT_FULL_NAME))));
    });
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].substr(0, 1), "x");
    const struct {
        const char* version;
        const char* tel;
        const char* number;
    } numbers[] = {
        {"2.1", "TEL;ENCODING=QUOTED-PRINTABLE:+1 555=F6", "+1 555\u00f6"},
        {"4.0", "TEL;VALUE=uri:tel:+1-418-656-9254;ext=102", "+1-418-656-9254 ext. 102"},
        {"4.0", "TEL;VALUE=uri;TYPE=cell:tel:+1-555-0100", "+1-555-0100"},
        {"4.0", "TEL;VALUE=uri:TEL:7042;phone-context=example.com;EXT=%31%32", "7042 ext. 12"},
        {"4.0", "TEL;VALUE=uri:tel:+44%2020%207946%200000", "+44 20 7946 0000"},
        {"3.0", "TEL:+1 555 0100;ext 5", "+1 555 0100;ext 5"},
    };
    for (const auto& c : numbers) {
        const std::vector<std::string> card{std::string("BEGIN:VCARD\r\nVERSION:") + c.version +
                                            "\r\nUID:b\r\nFN:Ada\r\n" + c.tel + "\r\nEND:VCARD\r\n"};
        const auto looked = cardsFromVCards(card, "book");
        const auto imported = pickedFromVCards(card, "book");
        ASSERT_EQ(looked.size(), 1u) << c.tel;
        ASSERT_EQ(imported.size(), 1u) << c.tel;
        ASSERT_EQ(looked[0].phones.size(), 1u) << c.tel;
        EXPECT_EQ(looked[0].phones[0].number, c.number) << c.tel;
        EXPECT_EQ(imported[0].phones, std::vector<std::string>{c.number}) << c.tel;
    }
}

// Every way the last quoted-printable value can end ("=", "==", with or without a line break, a NUL right
// after) reads within the text: the library's copy stops at the first NUL, so the text is cut there and ended
// with an empty line. Run under valgrind as well (see CMakeLists.txt), where a read past the end fails.
TEST(EdsFields, EveryEndingOfAQuotedPrintableValueReadsWithinTheText) {
    const std::string head = "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:a\r\nFN;ENCODING=QUOTED-PRINTABLE:";
    using namespace std::string_literals;
    const std::vector<std::string> endings{
        "x==",     "==",    "==\n",        "x==\n",     "=\r\n==\r\n",
        "x=",      "x=\r",  "x==\r\n",     "x=\0tail"s, "x==\0\r\nEND:VCARD\r\n"s,
        "x=\r\n=", "x=3D=", "x=\r\n\r\n=="};
    for (const auto& ending : endings) {
        std::vector<std::string> names;
        eds::eachVCard({head + ending}, [&](_EContact* card) {
            names.push_back(
                eds::utf8(static_cast<const char*>(e_contact_get_const(card, E_CONTACT_FULL_NAME))));
        });
        ASSERT_EQ(names.size(), 1u) << ending;
        EXPECT_TRUE(names[0].empty() || names[0].front() == 'x' || names[0].front() == '=') << ending;
    }
}

// A number's label is the first TYPE item that is not VOICE or PREF, whether the items come as one quoted
// list, a bare list, several TYPE parameters or in any case; empty items and spaces say nothing, and the
// lines after it are read as they stand (after an empty item and a space the library read the rest of the
// card into the number).
TEST(EdsFields, APhonesLabelIsTheFirstTypeItemThatSaysWhatItIs) {
    struct Case {
        const char* params;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {";TYPE=\"HOME,VOICE\"", "home"},
        {";TYPE=\"work,cell,voice,video,text\"", "work"},
        {";TYPE=\"VOICE,PREF,cell\"", "cell"},
        {";TYPE=voice,home", "home"},
        {";TYPE=PREF;TYPE=Work", "work"},
        {";type=\"voice\";TYPE=\"pref,FAX\"", "fax"},
        {";TYPE=\",, ,Home\"", "home"},
        {";TYPE=\"voice,pref\"", std::nullopt},
        {";TYPE=\"\"", std::nullopt},
        {";TYPE=CELL", "cell"},
        {";PREF=1;TYPE=\"pref, Main \"", "main"},
        {"", std::nullopt},
        {";TYPE=,cell ", "cell"},
        {";TYPE=, cell", "cell"},
        {";TYPE=,,cell;X-A=, ", "cell"},
        {";TYPE=,cell\r\n  ", "cell"},
        {"; TYPE=work", "work"},
        {";TYPE =home", "home"},
        {";HOME; VOICE", "home"},
        {" ;TYPE=\"cell\" ", "cell"},
        {";X-LABEL=\"a, :b\";TYPE=, home", "home"},
    };
    for (const Case& c : cases) {
        const auto cards =
            cardsFromVCards({std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:Ada\r\nTEL") + c.params +
                             ":+1 555 0100\r\nEMAIL:ada@example.com\r\nEND:VCARD\r\n"},
                            "book");
        ASSERT_EQ(cards.size(), 1u) << c.params;
        ASSERT_EQ(cards[0].phones.size(), 1u) << c.params;
        EXPECT_EQ(cards[0].phones[0].label, c.label) << c.params;
        EXPECT_EQ(cards[0].phones[0].number, "+1 555 0100") << c.params;
        EXPECT_EQ(cards[0].emails, std::vector<std::string>{"ada@example.com"}) << c.params;
    }
}

} // namespace
} // namespace tandro::platform
