/*
 * Checks how PaletteModel turns rows from the service, found files and a context into palette
 * items, without running a search. Each conversion is a static call that takes a row and returns
 * an item with its id, subtitle, symbol, preview lines and target. The cases dwell on what happens
 * to missing and empty fields, since these decide which preview lines appear and what the subtitle
 * falls back to. Texts that depend on locale or time zone are compared with the formatter's own
 * result or by their digits.
 */
#include "TandroDesktopApp/palette/palette_model.hpp"
#include "api/wire/common/server_time.hpp"
#include "base/env/environment.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using Line = PaletteItem::PreviewLine;
using Lines = std::vector<Line>;

// Lets the case table write nullptr for an absent field and "" for one that is present but empty.
std::optional<std::string> opt(const char* s) {
    return s ? std::optional<std::string>(s) : std::nullopt;
}

TEST(PaletteItems, PeopleTakeTheFirstNonEmptyOfCompanyEmailAndPhone) {
    struct Case {
        const char* company;
        const char* email;
        const char* phone;
        std::int64_t overdue;
        std::string subtitle;
        Lines preview;
    };
    // The subtitle goes by company, then email, then phone, then the word Customer, while the
    // preview keeps its own order of email, phone, company and overdue. In the third row the
    // company is "" and is passed over like a missing one, so the email becomes the subtitle and
    // no Company line appears. The last two rows cover singular and plural: 1 gives "1 invoice", 2
    // gives "2 invoices".
    const std::vector<Case> cases{
        {nullptr, nullptr, nullptr, 0, "Customer", {}},
        {nullptr, nullptr, "555-0101", 0, "555-0101", {{"Phone", "555-0101"}}},
        {"", "ann@example.com", nullptr, 0, "ann@example.com", {{"Email", "ann@example.com"}}},
        {"Acme",
         "a@x.com",
         "1",
         1,
         "Acme",
         {{"Email", "a@x.com"}, {"Phone", "1"}, {"Company", "Acme"}, {"Overdue", "1 invoice"}}},
        {nullptr, nullptr, nullptr, 2, "Customer", {{"Overdue", "2 invoices"}}},
    };
    for (const auto& c : cases) {
        CustomersResponse::Item row{};
        row.id = "c-1";
        row.name = "Ann";
        row.company = opt(c.company);
        row.email = opt(c.email);
        row.phone = opt(c.phone);
        row.overdueInvoices = c.overdue;
        const auto item = PaletteModel::person(row);
        EXPECT_EQ(item.id, "person.c-1");
        EXPECT_EQ(item.scope, PaletteScope::people);
        EXPECT_EQ(item.symbol, "person.crop.circle");
        EXPECT_EQ(item.subtitle, c.subtitle);
        EXPECT_EQ(item.preview, c.preview);
        // The target carries the whole row and not only its id, so the customer can be shown from
        // it without another lookup.
        EXPECT_EQ(item.target, (PaletteTarget{PaletteTarget::customer{row}}));
    }
}

TEST(PaletteItems, ConversationsShowSubjectLastMessageAndWhetherAReplyWaits) {
    InboxListResponse::Item row{};
    row.key = "k-1";
    row.threadId = "t-1";
    row.name = "Bo";
    row.preview = "See you";
    // A subject that is present but empty must not produce a Subject line, so the preview starts
    // at the last message.
    row.subject = std::string();
    auto item = PaletteModel::conversation(row);
    // The item id is built from key while the target holds threadId; the two differ here so that a
    // mix-up would fail.
    EXPECT_EQ(item.id, "talk.k-1");
    EXPECT_EQ(item.subtitle, "See you");
    EXPECT_EQ(item.preview, (Lines{{"Last message", "See you"}}));
    EXPECT_EQ(item.target, (PaletteTarget{PaletteTarget::conversation{"t-1"}}));
    row.subject = std::string("Order");
    row.needsReply = true;
    // The waiting reply and the existing draft share one Status line, joined by a middle dot.
    row.draft = InboxListResponse::Item::Draft{"d-1", InboxListResponse::Item::Draft::By("tandro")};
    item = PaletteModel::conversation(row);
    EXPECT_EQ(item.preview, (Lines{{"Subject", "Order"},
                                   {"Last message", "See you"},
                                   {"Status", "Needs a reply \u00b7 tandro drafted one"}}));
}

TEST(PaletteItems, BookingsShowTheirTimeInTheListsZoneOrAsReceived) {
    BookingsResponse::Item b{};
    b.id = "k-1";
    b.name = "Ann";
    b.type.name = "Haircut";
    b.host.name = "Sam";
    // Not a readable time, so the text is passed through unchanged into both the subtitle and the
    // When line.
    b.startsAt = "soon";
    auto item = PaletteModel::booking(b, "UTC");
    EXPECT_EQ(item.title, "Ann \u00b7 Haircut");
    EXPECT_EQ(item.subtitle, "soon");
    // The Email line is there even though the address is empty, whereas person leaves empty fields
    // out.
    EXPECT_EQ(item.preview,
              (Lines{{"When", "soon"}, {"Service", "Haircut"}, {"With", "Sam"}, {"Email", ""}}));
    EXPECT_EQ(item.symbol, "calendar");
    // This instant is 10:00 on 20 December in Toronto and 00:00 on 21 December in Tokyo, so the
    // two subtitles differ in any style that shows the hour.
    b.startsAt = "2026-12-20T15:00:00Z";
    const auto toronto = PaletteModel::booking(b, "America/Toronto").subtitle;
    const auto tokyo = PaletteModel::booking(b, "Asia/Tokyo").subtitle;
    EXPECT_NE(toronto, tokyo);
    const auto& locale = text::displayLocale();
    // The expected text is made with the display locale, as a fixed string would hold for one
    // locale only.
    EXPECT_EQ(tokyo, text::DateFormatter::fromStyles(text::DateStyle::medium, text::DateStyle::short_, locale,
                                                     "Asia/Tokyo")
                         .format(*ServerTime::date(b.startsAt)));
}

// Total and balance are in the currency's minor units: 12345 with CAD stands for 123.45.
InvoicesResponse::Invoice invoiceRow(std::int64_t total, std::int64_t balance, std::string currency) {
    InvoicesResponse::Invoice i{};
    i.id = "i-1";
    i.number = std::string("INV-7");
    i.customerName = std::string("Ann");
    i.statusLabel.label = "Sent";
    i.currency = std::move(currency);
    i.total = total;
    i.balance = balance;
    return i;
}

TEST(PaletteItems, InvoicesAndTheirMoney) {
    auto i = invoiceRow(12345, 0, "CAD");
    auto item = PaletteModel::invoice(i);
    EXPECT_EQ(item.title, "INV-7 \u00b7 Ann");
    // With a balance of 0 and no due date, three lines remain. The changes below add "Still owed"
    // at index 3 and "Due" at index 4.
    EXPECT_EQ(item.preview.size(), 3u);
    EXPECT_EQ(item.subtitle, PaletteModel::money(12345, "CAD") + " \u00b7 Sent");
    // Only the digits are looked for, since the currency sign and its place depend on the locale.
    EXPECT_NE(item.subtitle.find("123.45"), std::string::npos) << item.subtitle;
    i.number = std::nullopt;
    i.customerName = std::nullopt;
    i.balance = 500;
    i.dueDate = std::string("2026-12-31");
    item = PaletteModel::invoice(i);
    // A missing number reads as Draft and a missing customer as No customer, so the title has two
    // parts in either case.
    EXPECT_EQ(item.title, "Draft \u00b7 No customer");
    EXPECT_EQ(item.preview.at(3), (Line{"Still owed", PaletteModel::money(500, "CAD")}));
    EXPECT_EQ(item.preview.at(4), (Line{"Due", "2026-12-31"}));
    // An empty currency code falls back to CAD.
    EXPECT_EQ(PaletteModel::money(100, ""), PaletteModel::money(100, "CAD"));
}

TEST(PaletteItems, MoneyTakesTheCurrencysOwnMinorUnits) {
    // Yen have no minor unit: 1250 is 1,250 yen, never 12.50.
    const auto yen = PaletteModel::money(1250, "JPY");
    // Dividing by 100 regardless of currency would give 12.50, which this rules out. The next
    // check accepts the amount with or without a grouping comma.
    EXPECT_EQ(yen.find("12.5"), std::string::npos) << yen;
    EXPECT_TRUE(yen.find("1,250") != std::string::npos || yen.find("1250") != std::string::npos) << yen;
    // The Kuwaiti dinar has three decimal places, so 1250 minor units are 1.250; the form without
    // the last zero is accepted too.
    const auto dinar = PaletteModel::money(1250, "KWD");
    EXPECT_TRUE(dinar.find("1.250") != std::string::npos || dinar.find("1.25") != std::string::npos) << dinar;
}

TEST(PaletteItems, FilesScreenshotsAndTheirLines) {
    // The fourth value is the time of change, the fifth marks a screenshot, and the last is the
    // text found inside the file.
    platform::FoundFile shot{"/home/ann/Pictures/Screenshot 1.png",
                             "Screenshot 1.png",
                             "Image",
                             std::nullopt,
                             true,
                             "~/Pictures",
                             std::nullopt};
    auto item = PaletteModel::file(shot);
    EXPECT_EQ(item.id, "file./home/ann/Pictures/Screenshot 1.png");
    // The screenshot mark takes precedence over the kind "Image", in the subtitle as well as in
    // the label of the first preview line.
    EXPECT_EQ(item.subtitle, "Screenshot");
    EXPECT_EQ(item.symbol, "camera.viewfinder");
    EXPECT_EQ(item.preview, (Lines{{"Screenshot", "Screenshot 1.png"}, {"Where", "~/Pictures"}}));
    EXPECT_EQ(item.target, (PaletteTarget{PaletteTarget::file{shot.url}}));
    platform::FoundFile plain{"/tmp/a", "a", "", std::nullopt, false, "/tmp", std::string("hello")};
    item = PaletteModel::file(plain);
    // With neither a kind nor a time of change there is nothing to show, so the subtitle stays
    // empty and the symbol is the general one.
    EXPECT_EQ(item.subtitle, "");
    EXPECT_EQ(item.symbol, "doc");
    EXPECT_EQ(item.preview, (Lines{{"File", "a"}, {"Where", "/tmp"}, {"Has", "hello"}}));
    // Some fifty years after the zero time, a value far enough from it to be a real date. The
    // Changed line goes in second place and moves Where and Has down.
    plain.modified = WallTime{} + std::chrono::hours(24 * 365 * 50);
    item = PaletteModel::file(plain);
    ASSERT_EQ(item.preview.size(), 4u);
    EXPECT_EQ(item.preview.at(1).label, "Changed");
    // Compared with each other rather than with fixed text; as the kind is empty, the time is the
    // entire subtitle.
    EXPECT_EQ(item.subtitle, item.preview.at(1).value);
}

TEST(PaletteItems, PagesAndActionsOfAContext) {
    PaletteModel::Context none{};
    const auto pages = PaletteModel::pages(none);
    // Settings and permissions are offered even when the context has no sections; sections come
    // before them, as front() relies on below.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].target, (PaletteTarget{PaletteTarget::settings{}}));
    EXPECT_EQ(pages[1].subtitle, "What tandro may use on this Mac");
    PaletteModel::Context home{{AppSection::bookings}, {}, std::nullopt, true};
    const auto page = PaletteModel::pages(home).front();
    EXPECT_EQ(page.id, "page.bookings");
    EXPECT_EQ(page.title, "Bookings");
    EXPECT_EQ(page.subtitle, "Go to Bookings");
    EXPECT_EQ(page.symbol, std::string(icon(AppSection::bookings)));
    EXPECT_EQ(page.target, (PaletteTarget{PaletteTarget::section{AppSection::bookings}}));

    // The last value permits approvals, but there is no current business yet, so the first list
    // has no approvals action.
    PaletteModel::Context me{{}, {{"b-1", "Bakery", "owner"}, {"b-2", "Cafe", "member"}}, std::nullopt, true};
    auto ids = [](const std::vector<PaletteItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items)
            out.push_back(i.id);
        return out;
    };
    EXPECT_EQ(ids(PaletteModel::actions(me)),
              (std::vector<std::string>{"action.switch.b-1", "action.switch.b-2", "action.refresh"}));
    me.currentOrg = "b-1";
    const auto inBusiness = PaletteModel::actions(me);
    // Inside b-1 the approvals come first, the switch to b-1 itself is gone and the way back to
    // the personal space is added. Index 1 is therefore the switch to Cafe.
    EXPECT_EQ(ids(inBusiness), (std::vector<std::string>{"action.approvals", "action.switch.b-2", "action.me",
                                                         "action.refresh"}));
    EXPECT_EQ(inBusiness[1].subtitle, Business::roleName("member"));
    EXPECT_EQ(inBusiness[1].title, "Switch to Cafe");
}

} // namespace
} // namespace tandro
