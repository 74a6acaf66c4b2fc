/*
 * Turns a chosen palette target into changes of the session, the panel or the windows. perform()
 * tries the target kinds in turn; asking and attaching switch the panel to the chat and return
 * true, the rest return false. Both chat paths let a gate that is still checking prepare itself
 * before they use the model.
 */
#include "TandroDesktopApp/palette/palette_actions.hpp"

#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/url_encoding.hpp"

namespace tandro {

namespace {

void call(const std::function<void()>& f) {
    // Calling an empty std::function would throw.
    if (f)
        f();
}

} // namespace

std::string PaletteActions::inboxPath(const std::string& threadId) {
    // Without the encoding, a slash in the id would split it into two path segments.
    return "/inbox/" + encodePathSegmentValue(threadId);
}

rt::Task<bool> PaletteActions::perform(PaletteTarget target, std::shared_ptr<SessionModel> session,
                                       std::shared_ptr<DesktopAskState> state, Windows windows,
                                       Outside outside) {
    using T = PaletteTarget;
    if (const auto* a = target.as<T::ask>()) {
        // Set before the wait, so the chat already shows while the assistant gets ready.
        state->mode = DesktopAskState::Mode::chat;
        auto asking = ask(a->text, session);
        co_await std::move(asking);
        co_return true;
    }
    if (const auto* a = target.as<T::attach>()) {
        auto attaching = attach({a->url}, session, state);
        co_await std::move(attaching);
        co_return true;
    }
    if (const auto* c = target.as<T::customer>()) {
        call(windows.openMain);
        session->section = AppSection::customers;
        auto customers = session->customersModel();
        // The search is set to the customer's name before selecting, so the list and the selection
        // agree.
        customers->search = c->item.name;
        auto selecting = customers->select(c->item);
        co_await std::move(selecting);
    } else if (const auto* b = target.as<T::booking>()) {
        call(windows.openMain);
        session->section = AppSection::bookings;
        auto bookings = session->bookingsModel();
        auto selecting = bookings->select(b->id);
        co_await std::move(selecting);
    } else if (const auto* i = target.as<T::invoice>()) {
        call(windows.openMain);
        session->section = AppSection::sales;
        auto sales = session->salesModel();
        sales->tab = SalesModel::Tab::invoices;
        auto selecting = sales->selectInvoice(i->id);
        co_await std::move(selecting);
    } else if (const auto* talk = target.as<T::conversation>()) {
        // An empty opener skips the whole step, and no page address is built.
        if (outside.page)
            outside.page(session->webPage(inboxPath(talk->threadId)));
    } else if (const auto* s = target.as<T::section>()) {
        call(windows.openMain);
        session->section = s->section;
    } else if (const auto* b = target.as<T::business>()) {
        // The space changes first, so the main window comes forward already in the chosen
        // business.
        session->switchTo(Space::business(b->id));
        call(windows.openMain);
    } else if (const auto* f = target.as<T::file>()) {
        if (outside.file)
            outside.file(f->url);
    } else if (target.is<T::settings>()) {
        call(windows.openSettings);
    } else if (target.is<T::permissions>()) {
        call(windows.openPermissions);
    } else if (target.is<T::approvals>()) {
        call(windows.openMain);
        session->approvalsOpen = true;
    } else if (target.is<T::me>()) {
        session->switchTo(Space::me());
        call(windows.openMain);
    } else if (target.is<T::refresh>()) {
        auto refreshing = session->refresh();
        co_await std::move(refreshing);
    }
    // Reached by every kind other than asking and attaching, after any selecting or refreshing has
    // finished.
    co_return false;
}

rt::Task<void> PaletteActions::ask(std::string text, std::shared_ptr<SessionModel> session) {
    // Held for the whole call, so the question stays with this model even if the session changes
    // space during the wait.
    auto model = session->askModel();
    if (model->gate.peek().is<AskModel::Gate::checking>()) {
        auto preparing = model->prepare();
        co_await std::move(preparing);
    }
    // Read again because preparing can end in a state other than ready. The text is then kept in
    // the composer and not lost.
    if (model->gate.peek().is<AskModel::Gate::ready>())
        model->ask(std::move(text));
    else
        model->text = std::move(text);
}

rt::Task<void> PaletteActions::attach(std::vector<std::filesystem::path> files,
                                      std::shared_ptr<SessionModel> session,
                                      std::shared_ptr<DesktopAskState> state) {
    state->mode = DesktopAskState::Mode::chat;
    auto model = session->askModel();
    if (model->gate.peek().is<AskModel::Gate::checking>()) {
        auto preparing = model->prepare();
        co_await std::move(preparing);
    }
    // Unlike ask(), this does not test for ready first: the files go to the model whatever state
    // the gate ended in.
    auto attaching = model->attach(std::move(files));
    co_await std::move(attaching);
}

} // namespace tandro
