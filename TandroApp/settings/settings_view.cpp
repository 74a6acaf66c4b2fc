/*
 * Builds the settings form from what the session and its SettingsModel hold at that moment, and
 * turns its controls into calls on them. The body reads the state, collects the sections from top
 * to bottom in one list, then attaches the load task and two confirmation dialogs before wrapping
 * the form in a navigation stack. The deletion rows and the privacy section come from helpers that
 * read the same model. The buttons for signing out and deleting only raise a flag kept in the
 * view's context; the operation starts from an action of the matching dialog.
 */
#include "TandroApp/settings/settings_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/settings/settings_dates.hpp"
#include "TandroApp/settings/settings_model.hpp"
#include "TandroApp/settings/settings_pages_view.hpp"
#include "TandroApp/settings/settings_session.hpp"
#include "TandroApp/settings/settings_view_parts.hpp"
#include "TandroApp/till/connectivity.hpp"
#include "base/text/unicode.hpp"
#include "ui/scene/app.hpp"
#include "ui/symbols.hpp"

namespace tandro {

using namespace settings_parts;

namespace {

// The model is taken by value, so the coroutine's frame owns a share of it until the load ends,
// even if the view that started it is gone. A reference parameter could be left dangling after the
// first suspension.
rt::Task<void> loadForm(std::shared_ptr<SettingsModel> model) {
    auto load = model->load();
    co_await std::move(load);
}

// The page arrives as a function, not as a built node, so making the link makes neither the page
// nor its model; that happens only when the function is called.
ui::Node pageLink(std::string title, std::string symbol, std::function<ui::Node()> page) {
    return ui::NavigationLink(ui::Label(std::move(title), std::move(symbol)), std::move(page));
}

ui::Node heading(ui::Words text, ui::Weight weight = ui::Weight::semibold) {
    ui::Node node = ui::Text(std::move(text));
    node.font(ui::Font::of(ui::TextStyle::body, weight));
    return node;
}

// Picks one state to show, in this order: already scheduled, blocked, sign-in needed again, may be
// requested. The order matters because several can hold at once: with a blocker present and
// canRequest also true, the blockers are listed and no delete button appears. When there is no
// deletion state, or no case matches, the result is empty and the account section has no such
// rows.
std::vector<ui::Node> deletionRows(const std::shared_ptr<SettingsModel>& model,
                                   const ui::State<bool>& confirming, const ui::Environment& env) {
    std::vector<ui::Node> rows;
    const auto& deletion = model->deletion.get();
    if (!deletion)
        return rows;
    // While the model is busy, the keep and delete buttons are disabled, so a second request can't
    // be started from them.
    const bool busy = model->busy.get();
    if (deletion->deletion.status == "scheduled") {
        const std::string date =
            deletion->deletion.eraseAt
                ? SettingsView::longDate(*deletion->deletion.eraseAt, env.locale, env.timeZone)
                : std::string();
        ui::Node line = ui::Text("Your account will be erased on " + date + ".");
        line.foreground(kit::color(Palette::badText));
        rows.push_back(std::move(line));
        // Keeping the account asks for no confirmation, unlike deleting it: the press starts the
        // cancellation directly.
        ui::Node keep =
            ui::Button("Keep my account", [model] { app::start(model, model->cancelDeletion()); });
        keep.buttonStyle(ui::ButtonStyle::plain).disabled(busy);
        rows.push_back(std::move(keep));
    } else if (!deletion->blockers.empty()) {
        std::vector<ui::Node> lines{heading("Delete my account")};
        for (const auto& blocker : deletion->blockers) {
            ui::Node message = mutedLine(blocker.message);
            // The message text doubles as the line's identity, so the list relies on the blockers
            // having different messages.
            message.id(blocker.message);
            lines.push_back(std::move(message));
        }
        rows.push_back(ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4}, std::move(lines)));
    } else if (deletion->reauthRequired) {
        rows.push_back(ui::VStack(
            ui::VStackOptions{ui::HAlign::leading, 4},
            {heading("Delete my account"), mutedLine("For your safety, sign out and sign back in first. Then "
                                                     "come back here within 10 minutes.")}));
    } else if (deletion->canRequest) {
        // A press only raises the flag. The request itself is made by the dialog that the body
        // binds to the same state, so the state passed in here must be the one that dialog uses.
        ui::Node button = ui::Button(
            "Delete my account\u2026", [confirming] { confirming.set(true); }, ui::ButtonRole::destructive);
        button.disabled(busy);
        rows.push_back(std::move(button));
    }
    return rows;
}

/// Until the agreement is known (not read yet, the read failed or the assistant is refused here), it says
/// the assistant isn't available.
ui::Node privacySection(const std::shared_ptr<SettingsSession>& session,
                        const std::shared_ptr<SettingsModel>& model, const std::string& businessName,
                        ui::State<bool> providersOpen) {
    std::vector<ui::Node> rows;
    const auto& consent = model->consent.get();
    if (!consent) {
        ui::Node text = ui::Text("Ask tandro isn\u2019t available for your role here.");
        text.foreground(kit::color(Palette::muted));
        rows.push_back(std::move(text));
    } else {
        // The agreement has been read at this point, so a false value means the person hasn't
        // agreed, which differs from the missing consent handled above. The provider list after
        // this choice is shown in both cases.
        if (consent->consent.accepted) {
            ui::Node agreed = ui::Text("You agreed to how tandro uses AI here.");
            agreed.foreground(kit::color(Palette::ink));
            rows.push_back(std::move(agreed));
            // An empty optional shows as off. The switch's getter returns this captured value, not
            // the model's current one, so the switch follows a change only when the section is
            // built again.
            const bool on = model->answersOnly.get().value_or(false);
            rows.push_back(ui::Toggle(
                "Only answers",
                ui::Binding<bool>{[on] { return on; },
                                  [model](bool value) { app::start(model, model->setAnswersOnly(value)); }}));
            rows.push_back(
                caption("tandro answers your questions but doesn\u2019t prepare changes or messages."));
            ui::Node takeBack = ui::Button(
                "Take back my agreement", [model] { app::start(model, model->setAgreed(false)); },
                ui::ButtonRole::destructive);
            takeBack.disabled(model->busy.get());
            rows.push_back(std::move(takeBack));
            rows.push_back(caption(consent->disclosure.revoke));
        } else {
            ui::Node off =
                ui::Text("You haven\u2019t agreed to how tandro uses AI here, so Ask tandro is off.");
            off.foreground(kit::color(Palette::ink));
            rows.push_back(std::move(off));
            ui::Node read = ui::Button("Read and agree\u2026", [session] { session->showAsk(); });
            read.buttonStyle(ui::ButtonStyle::plain);
            rows.push_back(std::move(read));
        }
        // The open state belongs to the caller's context, so the group can stay open when this
        // section is rebuilt. The providers are copied into the closure because it may run after
        // the reference to the consent is gone.
        rows.push_back(ui::DisclosureGroup(
            ui::Text("What goes where"), providersOpen.binding(),
            [providers = consent->disclosure.providers] {
                std::vector<ui::Node> list;
                for (const auto& p : providers) {
                    ui::Node name = ui::Text(p.name);
                    name.font(ui::Font::of(ui::TextStyle::callout, ui::Weight::semibold));
                    ui::Node does = ui::Text(p.does);
                    does.font(ui::Font::of(ui::TextStyle::caption));
                    // The suffix is added only for a provider that doesn't train on the data: a
                    // place of "EU" with trains false gives "Where: EU · Doesn't train AI on it",
                    // and with trains true just "Where: EU".
                    ui::Node where = caption("Where: " + p.where +
                                             (p.trains ? "" : " \u00b7 Doesn\u2019t train AI on it"));
                    ui::Node item =
                        ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2}, {name, does, where});
                    item.id(p.name);
                    list.push_back(std::move(item));
                }
                return list;
            }));
    }
    return ui::Section(ui::Text("Privacy and AI \u00b7 " + businessName), std::move(rows));
}

} // namespace

std::string SettingsView::longDate(const std::string& text, const std::string& locale,
                                   const std::string& timeZone) {
    return settings_dates::date(text, text::DateStyle::long_, locale, timeZone).value_or(text);
}

std::string SettingsView::versionText(const std::string& version, const std::string& build) {
    return version + " (" + build + ")";
}

// The comparison is exact: "dev" gives no value and the body then leaves out the Build row, while
// "0123456789ab" gives "0123456".
std::optional<std::string> SettingsView::buildText(const std::string& gitSHA) {
    if (gitSHA == "dev")
        return std::nullopt;
    return text::graphemePrefix(gitSHA, 7);
}

ui::Node SettingsView::body(ui::Context& context) const {
    const ui::Environment& env = context.env();
    const auto model = session->settingsModel();
    // These flags live in the context because the body is const and the view struct has no place
    // for them. The names are their keys, so each must stay different from the others.
    auto confirmingDelete = context.state<bool>("confirmingDelete", false);
    auto confirmingSignOut = context.state<bool>("confirmingSignOut", false);
    auto providersOpen = context.state<bool>("providersOpen", false);
    const std::string spaceKey = session->currentSpace().stored();
    const auto business = session->currentBusiness();
    // This local has the same name as the app namespace. Both work side by side because a name
    // before "::" is looked up among namespaces and types only, so app::start still finds the
    // namespace while app.version reads this object.
    const AppEnvironment& app = session->appEnvironment();

    std::vector<ui::Node> sections;
    // Offline, the note is there from the first frame (the reads' failure says the same later).
    const auto network = session->networkState();
    // This is a copy, so the offline problem set below stays local to this pass and is never
    // written to the model. A problem the model already has takes precedence, and a session that
    // returns no network state counts as not known to be offline.
    std::optional<Problem> problem = model->problem.get();
    if (!problem && network && !network->online.get())
        problem = app::offlineProblem();

    // The problem note is the form's first section, in room kept while a read or a change that can fail is
    // out (from the first frame, before the reads start), so that no row moves down as it comes; the room
    // goes with the reads' success. The room as a section's header alone: with rows it would be a card.
    if (const bool pending = model->pending(); pending || problem) {
        ui::Node note = ui::Section(noteRoom(pending, problem), {});
        // The section has the same id whether it holds empty room or a note, so it remains one
        // section as the note comes and goes.
        note.id("problem");
        sections.push_back(std::move(note));
    }

    if (business) {
        // The closures below run after this body has returned, so they hold their own share of the
        // session and not a pointer to the view.
        const auto s = session;
        const app::WebPage webPage = [s](const std::string& path) { return s->webPage(path); };
        ui::Node header = ui::Text(business->name);
        // Each destination asks the session for its model inside the closure, so building the form
        // makes none of the page models. The memory page gets false here, for the business, and
        // true in the account section, for the person.
        sections.push_back(ui::Section(
            std::move(header),
            {pageLink("Business details", ui::sym::building_2,
                      [s, webPage] {
                          return ui::Node(BusinessDetailsView{s->businessDetailsModel(), webPage});
                      }),
             pageLink("Team and roles", ui::sym::person_2,
                      [s] { return ui::Node(TeamView{s->teamModel()}); }),
             pageLink("Notifications", ui::sym::bell,
                      [s] { return ui::Node(NotificationSettingsView{s->notificationSettingsModel()}); }),
             pageLink("Privacy and data", ui::sym::hand_raised,
                      [s, webPage] {
                          return ui::Node(PrivacyDataView{s->privacyDataModel(), webPage});
                      }),
             pageLink("What tandro knows", ui::sym::brain,
                      [s] { return ui::Node(MemoryView{s->memoryModel(false)}); })}));
    }

    // The session returns this optional by value; binding it to a const reference extends its life
    // to the end of the body, so the uses below are valid.
    const auto& person = session->signedInPerson();
    std::vector<ui::Node> account;
    if (person) {
        ui::Node who = ui::HStack(
            ui::HStackOptions{ui::VAlign::center, 12},
            {Avatar{person->name, 36}, ui::VStack(ui::VStackOptions{ui::HAlign::leading, 1},
                                                  {heading(person->name), mutedLine(person->email)})});
        // The avatar, name and email are combined so that assistive technology meets one element
        // for the person.
        who.accessibilityElement(ui::AccessibilityChildren::combine);
        account.push_back(std::move(who));
        account.push_back(ui::NavigationLink(ui::Text("What tandro knows about you"), [s = session] {
            return ui::Node(MemoryView{s->memoryModel(true)});
        }));
        ui::Node signOut = ui::Button("Sign out\u2026", [confirmingSignOut] { confirmingSignOut.set(true); });
        signOut.buttonStyle(ui::ButtonStyle::plain);
        account.push_back(std::move(signOut));
        // There are two rows when an erasure is scheduled, otherwise one or none. They are moved
        // out of the returned vector, which the loop keeps alive until it ends.
        for (auto& row : deletionRows(model, confirmingDelete, env))
            account.push_back(std::move(row));
    } else {
        // No one to sign out and nothing of theirs to show: the way in instead, in the main window.
        account.push_back(mutedLine("Not signed in"));
        // The function is copied out of the environment for use after this pass. It may be empty,
        // and calling an empty std::function throws, hence the test before the call.
        ui::Node signIn = ui::Button("Sign in\u2026", [open = env.openWindow] {
            if (open)
                open(ui::kMainWindow);
        });
        signIn.buttonStyle(ui::ButtonStyle::plain);
        account.push_back(std::move(signIn));
    }
    sections.push_back(ui::Section(ui::Text("Account"), std::move(account)));

    // The section's title needs the business's name, so it is left out when there is no current
    // business. The test is made a second time to keep this section below the account.
    if (business)
        sections.push_back(privacySection(session, model, business->name, providersOpen));

    const bool open = model->openAtLogin.get();
    sections.push_back(ui::Section(
        ui::Text("This Mac"),
        {ui::Toggle("Open " + app.displayName + " when you log in",
                    ui::Binding<bool>{[open] { return open; },
                                      [model](bool on) { app::start(model, model->setOpenAtLogin(on)); }})}));

    std::vector<ui::Node> about{ui::LabeledRow("Version", ui::Text(versionText(app.version, app.build)))};
    if (const auto build = buildText(app.gitSHA))
        about.push_back(ui::LabeledRow("Build", ui::Text(*build)));
    sections.push_back(ui::Section(ui::Text("About"), std::move(about)));

    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    // The current space is the task's key: a different key starts the load again, while the
    // closure's own share of the model serves every run.
    form.task(spaceKey, [model] { return loadForm(model); });

    // Both sign-out choices call the same operation: false ends the session on this device, true
    // on every device. The cancel action has an empty handler because there is nothing to undo.
    ui::DialogOptions signingOut;
    signingOut.title = "Sign out of tandro?";
    signingOut.actions = {
        ui::DialogAction{"Sign out on this Mac", ui::ButtonRole::destructive,
                         [s = session] { app::start(s, s->signOut(false)); }},
        ui::DialogAction{"Sign out on all devices", ui::ButtonRole::destructive,
                         [s = session] { app::start(s, s->signOut(true)); }},
        ui::DialogAction{"Cancel", ui::ButtonRole::cancel, {}},
    };
    form.confirmationDialog(confirmingSignOut.binding(), std::move(signingOut));

    ui::DialogOptions deleting;
    deleting.title = "Delete your tandro account?";
    // Without a deletion state the message stays empty, but then the button that opens this dialog
    // isn't shown either. With graceDays at 30 the text reads "after 30 days".
    if (const auto& deletion = model->deletion.get())
        deleting.message =
            "It\u2019s erased on " + longDate(deletion->eraseAtIfRequested, env.locale, env.timeZone) +
            ", after " + std::to_string(deletion->graceDays) +
            " days. You\u2019re signed out everywhere now; signing in again before then keeps your "
            "account.";
    deleting.actions = {
        ui::DialogAction{"Delete my account", ui::ButtonRole::destructive,
                         [model] { app::start(model, model->requestDeletion()); }},
        ui::DialogAction{"Cancel", ui::ButtonRole::cancel, {}},
    };
    // Both dialogs hang on the form and not on the rows that open them, so they don't depend on a
    // row that may vanish when the model changes.
    form.confirmationDialog(confirmingDelete.binding(), std::move(deleting));
    return ui::NavigationStack(std::move(form));
}

} // namespace tandro
