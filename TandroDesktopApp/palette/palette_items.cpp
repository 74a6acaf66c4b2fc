/*
 * Turns customers, conversations, bookings, invoices, found files and the app's own pages and
 * actions into PaletteItems, the one shape the palette lists, previews and opens. Each builder is
 * static and works from its arguments plus the display locale and time zone, so
 * PaletteModel::build() can run them over the results of one search without touching the model. An
 * item's id starts with a prefix for its kind, since the model keeps the highlighted row by id
 * alone, across all groups and from one search to the next. An id that changed between searches
 * would lose the highlight.
 */
#include "TandroApp/kit/money_words.hpp"
#include "TandroDesktopApp/palette/palette_model.hpp"
#include "api/wire/common/server_time.hpp"
#include "base/env/environment.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/locale.hpp"
#include "base/time/time_zone.hpp"

#include <map>

namespace tandro {

namespace {

const std::string dot = " \u00b7 ";

// A missing string and an empty one both count as nothing to show. The builders dereference an
// optional only after this has said true.
bool nonEmpty(const std::optional<std::string>& s) {
    return s && !s->empty();
}

// Date abbreviated, time shortened. A formatter is costly to make: one is kept per zone (main thread only).
std::string when(WallTime at, const std::string& zone) {
    static std::map<std::string, text::DateFormatter> formatters;
    // Looked up before anything is built: calling emplace straight away would make a formatter
    // even for a zone already in the map.
    auto found = formatters.find(zone);
    if (found == formatters.end())
        found = formatters
                    .emplace(zone,
                             text::DateFormatter::fromStyles(text::DateStyle::medium, text::DateStyle::short_,
                                                             text::displayLocale(), zone))
                    .first;
    return found->second.format(at);
}

} // namespace

std::string PaletteModel::money(std::int64_t minor, const std::string& currency) {
    // The currency's own minor units, as Home writes money.
    return MoneyWords::money(minor, currency.empty() ? "CAD" : currency, text::displayLocale());
}

// The fixed fields come first, then one preview line for each detail the customer has. With no
// contact details and nothing overdue the preview stays empty.
PaletteItem PaletteModel::person(const CustomersResponse::Item& c) {
    PaletteItem item{"person." + c.id,
                     PaletteScope::people,
                     c.name,
                     "Customer",
                     "person.crop.circle",
                     {},
                     PaletteTarget{PaletteTarget::customer{c}}};
    // The first filled field becomes the subtitle: with no company but both an email and a phone,
    // it is the email. With none of the three, "Customer" stays. The preview below keeps its own
    // order and shows all that are filled.
    for (const auto* field : {&c.company, &c.email, &c.phone})
        if (nonEmpty(*field)) {
            // One star is for the pointer into the list, the other for the optional it points at.
            item.subtitle = **field;
            break;
        }
    if (nonEmpty(c.email))
        item.preview.push_back({"Email", *c.email});
    if (nonEmpty(c.phone))
        item.preview.push_back({"Phone", *c.phone});
    if (nonEmpty(c.company))
        item.preview.push_back({"Company", *c.company});
    // Zero adds no line, 1 reads "1 invoice" and 3 reads "3 invoices".
    if (c.overdueInvoices > 0)
        item.preview.push_back({"Overdue", c.overdueInvoices == 1
                                               ? "1 invoice"
                                               : std::to_string(c.overdueInvoices) + " invoices"});
    return item;
}

// The id is built from the row's key, while the target carries the thread id: the first tells rows
// apart in the palette, the second says what to open.
PaletteItem PaletteModel::conversation(const InboxListResponse::Item& row) {
    PaletteItem item{"talk." + row.key,
                     PaletteScope::conversations,
                     row.name,
                     row.preview,
                     "bubble.left.and.bubble.right",
                     {},
                     PaletteTarget{PaletteTarget::conversation{row.threadId}}};
    if (nonEmpty(row.subject))
        item.preview.push_back({"Subject", *row.subject});
    item.preview.push_back({"Last message", row.preview});
    // A draft is mentioned only when a reply is needed; a draft on a row that needs none adds no
    // status line.
    if (row.needsReply)
        item.preview.push_back(
            {"Status", row.draft ? "Needs a reply" + dot + "tandro drafted one" : "Needs a reply"});
    return item;
}

PaletteItem PaletteModel::booking(const BookingsResponse::Item& b, const std::string& timeZone) {
    // A start that does not parse as a time is shown as the service sent it, so the row still says
    // something. An unknown zone name falls back to this computer's zone before it reaches the
    // formatter.
    const auto at = ServerTime::date(b.startsAt);
    const std::string time =
        at ? when(*at, isKnownTimeZone(timeZone) ? timeZone : systemTimeZoneId()) : b.startsAt;
    return PaletteItem{"booking." + b.id,
                       PaletteScope::bookings,
                       b.name + dot + b.type.name,
                       time,
                       "calendar",
                       {{"When", time}, {"Service", b.type.name}, {"With", b.host.name}, {"Email", b.email}},
                       PaletteTarget{PaletteTarget::booking{b.id}}};
}

// Missing parts get their words before the title is joined: an invoice with neither number nor
// customer is titled "Draft · No customer".
PaletteItem PaletteModel::invoice(const InvoicesResponse::Invoice& i) {
    const std::string number = i.number ? *i.number : "Draft";
    const std::string customer = i.customerName ? *i.customerName : "No customer";
    const std::string total = money(i.total, i.currency);
    PaletteItem item{"invoice." + i.id,
                     PaletteScope::invoices,
                     number + dot + customer,
                     total + dot + i.statusLabel.label,
                     "doc.text",
                     {{"Customer", customer}, {"Total", total}, {"Status", i.statusLabel.label}},
                     PaletteTarget{PaletteTarget::invoice{i.id}}};
    // A balance of zero or less adds no line. It is written in the same currency as the total.
    if (i.balance > 0)
        item.preview.push_back({"Still owed", money(i.balance, i.currency)});
    // The due date is shown as it came, without going through the date formatter.
    if (i.dueDate)
        item.preview.push_back({"Due", *i.dueDate});
    return item;
}

PaletteItem PaletteModel::file(const platform::FoundFile& f) {
    // Files belong to no business zone, so the computer's own is used. Empty text stands for an
    // unknown change time, and both tests below rely on that.
    const std::string changed = f.modified ? when(*f.modified, systemTimeZoneId()) : "";
    std::string subtitle = f.isScreenshot ? "Screenshot" : f.kind;
    // The dot goes in only between two parts: kind "PDF" with a time gives "PDF · " and the time,
    // an empty kind gives the time alone, and without a time the kind stays as it is.
    if (!changed.empty())
        subtitle = subtitle.empty() ? changed : subtitle + dot + changed;
    PaletteItem item{"file." + f.url.string(),
                     PaletteScope::files,
                     f.name,
                     subtitle,
                     f.isScreenshot ? "camera.viewfinder" : "doc",
                     {{f.isScreenshot ? "Screenshot" : "File", f.name}},
                     PaletteTarget{PaletteTarget::file{f.url}}};
    if (!changed.empty())
        item.preview.push_back({"Changed", changed});
    item.preview.push_back({"Where", f.folder});
    if (nonEmpty(f.snippet))
        item.preview.push_back({"Has", *f.snippet});
    return item;
}

// Sections keep the context's order. Settings and Permissions follow whatever the context holds,
// so this list is never empty before filtering.
std::vector<PaletteItem> PaletteModel::pages(const Context& context) {
    std::vector<PaletteItem> out;
    for (const AppSection s : context.sections) {
        // The call is qualified because the new variable's name already hides the function title()
        // inside its own initializer.
        const std::string title(tandro::title(s));
        out.push_back(PaletteItem{"page." + std::string(rawValue(s)),
                                  PaletteScope::pages,
                                  title,
                                  "Go to " + title,
                                  std::string(icon(s)),
                                  {{"Page", title}},
                                  PaletteTarget{PaletteTarget::section{s}}});
    }
    out.push_back(PaletteItem{"page.settings",
                              PaletteScope::pages,
                              "Settings",
                              "Account, notifications, keys, devices",
                              "gearshape",
                              {{"Page", "Settings"}},
                              PaletteTarget{PaletteTarget::settings{}}});
    out.push_back(PaletteItem{"page.permissions",
                              PaletteScope::pages,
                              "Permissions",
                              "What tandro may use on this Mac",
                              "checkmark.shield",
                              {{"Page", "Permissions"}},
                              PaletteTarget{PaletteTarget::permissions{}}});
    return out;
}

// What is offered depends on the current space. In business North, with approval rights and a
// second business South, the list is "Needs your OK", "Switch to South", "Switch to Me",
// "Refresh". In the personal space it is one switch for each business, then "Refresh".
std::vector<PaletteItem> PaletteModel::actions(const Context& context) {
    std::vector<PaletteItem> out;
    if (context.currentOrg && context.canApprove)
        out.push_back(PaletteItem{"action.approvals",
                                  PaletteScope::actions,
                                  "Needs your OK",
                                  "What tandro is waiting for you to approve",
                                  "checkmark.circle",
                                  {{"Action", "Needs your OK"}},
                                  PaletteTarget{PaletteTarget::approvals{}}});
    for (const auto& b : context.businesses) {
        if (context.currentOrg && b.id == *context.currentOrg)
            continue;
        out.push_back(PaletteItem{"action.switch." + b.id,
                                  PaletteScope::actions,
                                  "Switch to " + b.name,
                                  Business::roleName(b.role),
                                  "arrow.left.arrow.right",
                                  {{"Business", b.name}},
                                  PaletteTarget{PaletteTarget::business{b.id}}});
    }
    if (context.currentOrg)
        out.push_back(PaletteItem{"action.me",
                                  PaletteScope::actions,
                                  "Switch to Me",
                                  "Your own reminders, notes and calendar",
                                  "person",
                                  {{"Space", "Me"}},
                                  PaletteTarget{PaletteTarget::me{}}});
    out.push_back(PaletteItem{"action.refresh",
                              PaletteScope::actions,
                              "Refresh",
                              "Read everything again",
                              "arrow.clockwise",
                              {{"Action", "Refresh"}},
                              PaletteTarget{PaletteTarget::refresh{}}});
    return out;
}

} // namespace tandro
