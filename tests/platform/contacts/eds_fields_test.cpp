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

} // namespace
} // namespace tandro::platform
