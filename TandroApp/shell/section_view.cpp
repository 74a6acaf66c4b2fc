/*
 * Turns the session's selected section into its screen, giving it a model from the session and,
 * for most, a callback that opens web pages. A model is asked for only inside its section's case,
 * so showing one section doesn't call for the models of all the others. Apart from the empty Sell
 * and the three Me screens, each screen gets an id made of the space and the section.
 * `openInvoice` leads from Customers to Sales by changing the shared session, and the next body
 * then draws the new section.
 */
#include "TandroApp/shell/section_view.hpp"
#include "TandroApp/bookings/bookings_view.hpp"
#include "TandroApp/customers/customers_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/home/home_view.hpp"
#include "TandroApp/inbox/inbox_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/marketing_view.hpp"
#include "TandroApp/me/me_calendar_view.hpp"
#include "TandroApp/me/notes_view.hpp"
#include "TandroApp/me/reminders_view.hpp"
#include "TandroApp/products/products_view.hpp"
#include "TandroApp/sales/sales_view.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/website/website_view.hpp"
#include "base/async/spawn.hpp"

#include <algorithm>

namespace tandro {

ui::Node SectionPlaceholder::body(ui::Context&) const {
    ui::Node symbol = ui::SymbolImage(std::string(icon(section)));
    symbol.font(ui::Font::system(40, ui::Weight::light)).foreground(kit::color(Palette::muted));
    ui::Node name = ui::Text(std::string(title(section)));
    name.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink));
    ui::FrameSpec fill{.maxWidth = ui::infinity, .maxHeight = ui::infinity};
    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::center, 12}, {symbol, name});
    stack.frame(fill).testId("section-" + std::string(rawValue(section)));
    return stack;
}

ui::Node SectionView::body(ui::Context&) const {
    const AppSection selected = session->section.get();
    // The first half of the screens' ids. With "a" as the stored space the inbox is "a/inbox";
    // after a switch to "b" it is "b/inbox", a different identity, so what the view held for the
    // first space isn't carried into the second.
    const std::string spaceKey = session->space.get().stored();
    // Drawing a business section makes that business's model, as its screen will use it.
    switch (selected) {
    // Sell returns an empty node from here and so never reaches the placeholder after the switch.
    case AppSection::sell:
        return ui::Empty();
    case AppSection::home: {
        ui::Node home = HomeView{session->home, session};
        home.id(spaceKey + "/home");
        return home;
    }
    case AppSection::reminders:
    case AppSection::notes:
    case AppSection::calendar: {
        // `session` is a member, which a lambda can't capture by its bare name. The initialised
        // capture copies the pointer, so the callback holds the session and not this view; the
        // other callbacks here do the same.
        const me::WebPage webPage = [session = session](const std::string& path) {
            return session->webPage(path);
        };
        if (selected == AppSection::reminders)
            return RemindersView{session->meModel(), webPage};
        if (selected == AppSection::notes)
            return NotesView{session->meModel(), webPage};
        // Only three labels lead into this block and two have returned by now, so what is left is
        // the calendar.
        return MeCalendarView{session->meModel(), webPage};
    }
    case AppSection::inbox: {
        ui::Node inbox = InboxView{session->inboxModel(), [session = session](const std::string& path) {
                                       return session->webPage(path);
                                   }};
        inbox.id(spaceKey + "/inbox");
        return inbox;
    }
    case AppSection::website: {
        ui::Node website = WebsiteView{session->websiteModel(), [session = session](const std::string& path) {
                                           return session->webPage(path);
                                       }};
        website.id(spaceKey + "/website");
        return website;
    }
    case AppSection::sales: {
        ui::Node sales = SalesView{session->salesModel(), [session = session](const std::string& path) {
                                       return session->webPage(path);
                                   }};
        sales.id(spaceKey + "/sales");
        return sales;
    }
    case AppSection::customers: {
        std::shared_ptr<BookingsModel> bookings;
        // Customers can do without bookings: unless the session lists that section, the pointer
        // stays null and `bookingsModel()` isn't called, so no such model is asked for on behalf
        // of a space that has no bookings.
        if (const auto& list = session->sections.get();
            std::find(list.begin(), list.end(), AppSection::bookings) != list.end())
            bookings = session->bookingsModel();
        // Customers also gets the sales model, from the same `salesModel()` call that
        // `openInvoice` uses. Its last callback passes the invoice's id on to that method.
        ui::Node customers = CustomersView{
            session->customersModel(), session->salesModel(), std::move(bookings),
            [session = session](const std::string& path) { return session->webPage(path); },
            [session = session](std::string invoiceId) { openInvoice(session, std::move(invoiceId)); }};
        customers.id(spaceKey + "/customers");
        return customers;
    }
    case AppSection::bookings: {
        ui::Node bookings =
            BookingsView{session->bookingsModel(),
                         [session = session](const std::string& path) { return session->webPage(path); }};
        bookings.id(spaceKey + "/bookings");
        return bookings;
    }
    case AppSection::products: {
        ui::Node products =
            ProductsView{session->productsModel(),
                         [session = session](const std::string& path) { return session->webPage(path); }};
        products.id(spaceKey + "/products");
        return products;
    }
    case AppSection::marketing: {
        ui::Node marketing =
            MarketingView{session->marketingModel(),
                          [session = session](const std::string& path) { return session->webPage(path); }};
        marketing.id(spaceKey + "/marketing");
        return marketing;
    }
    }
    // A section with no case above ends here, with its symbol and title. The switch has no
    // default, so a compiler that checks enum switches can point out a newly added section.
    ui::Node screen = SectionPlaceholder{selected};
    screen.id(spaceKey + "/" + std::string(rawValue(selected)));
    return screen;
}

// The tab is set before the section, so Sales is already on its invoices when it comes into view.
// Each write is skipped when the value is already right: called with Sales open on that tab, the
// method only selects the invoice.
void SectionView::openInvoice(const std::shared_ptr<SessionModel>& session, std::string invoiceId) {
    auto sales = session->salesModel();
    if (sales->tab.peek() != SalesModel::Tab::invoices)
        sales->tab = SalesModel::Tab::invoices;
    if (session->section.peek() != AppSection::sales)
        session->section = AppSection::sales;
    // The selection runs as a task of its own and this method doesn't wait for it. The model's
    // pointer goes along with the task, because the person may switch space and the session let go
    // of the model before the task ends.
    rt::spawn(rt::mainQueue(), app::keepingAlive(sales, sales->selectInvoice(std::move(invoiceId))));
}

} // namespace tandro
