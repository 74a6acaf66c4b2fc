/*
 * Joins two sources in one form: this computer's permission, read from the permissions model, and
 * the business's alert settings, held by a model that talks to the service. The form's task is
 * keyed by the session's space and puts a fresh service model into the view's state, then
 * refreshes the permission and loads the settings. Until that has happened the state holds null,
 * so the body tests the model before each use. Service calls end by setting the model's
 * properties, from which the body takes its rows.
 */
#include "TandroDesktopApp/settings/notifications_pane.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

// A template, so that the answers to reading and to saving reduce to the same `Business`. The
// lock-screen value is rebuilt from its raw string, which also fits a record with an enum type of
// its own.
template <class Record> NotificationsPaneModel::Business businessOf(const Record& record) {
    return NotificationsPaneModel::Business{
        NotificationSettingsResponse::LockScreen(record.lockScreen.rawValue), record.teamDetails.on,
        record.teamDetails.canChange};
}

// The permission is refreshed whether or not someone is signed in. The phase is read after that
// wait, so a sign-out in the meantime skips the load.
rt::Task<void> startPane(std::shared_ptr<SessionModel> session, std::shared_ptr<PermissionsModel> permissions,
                         std::shared_ptr<NotificationsPaneModel> model) {
    co_await permissions->refresh();
    if (session->phase.peek() == SessionModel::Phase::signedIn)
        co_await model->load();
}

// Zero is the count before a press, so the run that starts with the pane asks nothing. The first
// press makes it 1 and the request goes out.
rt::Task<void> askNotifications(std::shared_ptr<PermissionsModel> permissions, int presses) {
    if (presses == 0)
        co_return;
    PermissionRow row{DesktopPermission::notifications, PermissionStatus::notAsked,
                      PermissionRow::Action::ask, "Turn on"};
    // The call is made first: a temporary inside the awaited expression is not safe with this compiler.
    auto press = permissions->press(std::move(row));
    co_await std::move(press);
}

rt::Task<void> test(std::shared_ptr<NotificationsPaneModel> model) {
    co_await model->sendTest();
}

rt::Task<void> saveTeamDetails(std::shared_ptr<NotificationsPaneModel> model, bool on) {
    co_await model->setTeamDetails(on);
}

ui::Node muted(ui::Words text, ui::TextStyle style = ui::TextStyle::callout) {
    ui::Node node = ui::Text(std::move(text));
    node.font(ui::Font::of(style)).foreground(kit::color(Palette::muted));
    return node;
}

} // namespace

NotificationsPaneModel::NotificationsPaneModel(std::shared_ptr<APIClient> client,
                                               std::optional<std::string> org)
    : client_(std::move(client)), org_(std::move(org)) {}

// Without a business the settings are cleared, which removes their section from the pane. A failed
// read leaves the earlier settings in place and only sets `problem`.
rt::Task<void> NotificationsPaneModel::load() {
    if (!org_) {
        business = std::nullopt;
        co_return;
    }
    // The call and the attempt are named locals, which keeps temporaries out of the awaited
    // expression as in `askNotifications`.
    auto call = client_->send<API::NotificationSettings>({.path = {{"orgId", *org_}}});
    auto reading = attempt(app::Call::read, std::move(call), {.raises = false});
    auto read = co_await std::move(reading);
    if (read.value) {
        business = businessOf(*read.value);
        problem = std::nullopt;
    } else {
        problem = read.words(app::Call::read);
    }
}

// Does nothing without a business, before its settings are loaded, or where they may not be
// changed. The tests run in this order because `canChange` can be read only once a value is there.
rt::Task<void> NotificationsPaneModel::setTeamDetails(bool on) {
    if (!org_ || !business.peek() || !business.peek()->canChange)
        co_return;
    auto call = client_->send<API::NotificationSettingsSave>(NotificationSettingsSaveBody{on},
                                                             {.path = {{"orgId", *org_}}});
    auto saving = attempt(app::Call::write, std::move(call));
    auto saved = co_await std::move(saving);
    if (saved.value) {
        // The settings come from the service's answer and not from `on`, so the switch shows what
        // the service reports. After a failure they stay as they were, and so does the switch.
        business = businessOf(*saved.value);
        problem = std::nullopt;
    } else {
        problem = saved.words(app::Call::read);
    }
}

// Needs no business, since the test goes out without an organisation id. Success clears the old
// problem and failure clears the old result, so a stale message never stands beside the new one.
rt::Task<void> NotificationsPaneModel::sendTest() {
    auto call = client_->send<API::PushTest>(PushTestBody{});
    auto sending = attempt(app::Call::write, std::move(call));
    auto sent = co_await std::move(sending);
    if (sent.value) {
        testResult = words(*sent.value);
        problem = std::nullopt;
    } else {
        testResult = std::nullopt;
        problem = sent.words(app::Call::read);
    }
}

// Modes are compared as exact raw strings. One that matches none of them gets the general last
// line, so the pane has a sentence for a mode this code does not name.
std::string NotificationsPaneModel::lockScreenLine(const Business& business) {
    const std::string& mode = business.lockScreen.rawValue;
    if (mode == "details")
        return "Alerts show names and messages.";
    if (mode == "after_unlock")
        return "Alerts show names and messages once you\u2019re signed in to this Mac.";
    if (mode == "never")
        return "Alerts never show names or messages. You turned previews off in System Settings.";
    if (mode == "hidden")
        return "Alerts keep customer details hidden. Your business\u2019s owner can change that.";
    if (mode == "counter")
        return "Alerts show counter jobs only.";
    return "Alerts show what\u2019s new, in short.";
}

// The order of the tests decides mixed answers. With `sent` 2 and `failed` 1 the text is "Sent to
// 2 devices"; failures count only when nothing was sent. With `sent` 0, `notOn` 1 and Apple off,
// the Apple line wins even if `failed` is 3. With `sent` 0, `notOn` 0 and `failed` 3, the last
// line is used.
std::string NotificationsPaneModel::words(const PushTestResponse& answer) {
    if (answer.sent == 1)
        return "Sent to 1 device. It should show in a few seconds.";
    if (answer.sent >= 2)
        return "Sent to " + std::to_string(answer.sent) + " devices. They should show in a few seconds.";
    if (answer.notOn >= 1 && !answer.platforms.apple)
        return "Alerts to Apple devices aren\u2019t switched on yet. You\u2019ll see new things here in "
               "tandro "
               "meanwhile.";
    if (answer.failed <= 0)
        return "No device is set up for alerts yet. Allow notifications on your phone or this Mac first.";
    return "It didn\u2019t reach your devices. Try again in a minute.";
}

ui::Node NotificationsPane::body(ui::Context& context) const {
    auto session = this->session;
    auto permissions = this->permissions;
    auto model = context.state<std::shared_ptr<NotificationsPaneModel>>("model", nullptr);
    // A lambda that captures `m` copies the shared pointer, so its press acts on the model that
    // was drawn even after another has replaced it in the state.
    const auto& m = *model;
    // Presses of "Turn on": the request is the pane's task, so leaving the pane (or quitting) ends it.
    const auto asked = context.state<int>("asked", 0);
    // Kept in a local so that `found` and `end()` belong to the same map.
    const auto statuses = permissions->statuses();
    const auto found = statuses.find(DesktopPermission::notifications);
    // No reading yet counts as never asked.
    const PermissionStatus status = found != statuses.end() ? found->second : PermissionStatus::notAsked;

    // Once denied, the pane no longer offers to ask: it links to the system settings where they
    // can be opened, or else explains in words, and only that last case fills `outside`. Any
    // status other than allowed or denied gets the "Turn on" button.
    ui::Node value;
    std::optional<std::string> outside;
    if (status == PermissionStatus::allowed) {
        value = ui::Label("On", ui::sym::checkmark_circle_fill);
        value.foreground(kit::color(Palette::okText));
    } else if (status == PermissionStatus::denied) {
        if (permissions->canOpenSettings(DesktopPermission::notifications)) {
            value = ui::Button("Turn on in System Settings", [permissions] {
                permissions->openSettings(DesktopPermission::notifications);
            });
        } else {
            const auto help = DesktopPermissions::outside(DesktopPermission::notifications, status);
            value = muted(ui::own(help.state));
            outside = help.help;
        }
    } else {
        // The press only raises the counter; the task keyed by it below makes the request. The
        // button is disabled while the permissions model reports a request under way.
        value = ui::Button("Turn on", [asked] { asked.set(*asked + 1); });
        value.disabled(permissions->asking().has_value());
    }
    std::vector<ui::Node> thisComputer{
        ui::LabeledRow("Notifications", std::move(value)),
    };
    if (outside)
        thisComputer.push_back(muted(ui::own(*outside), ui::TextStyle::caption));
    thisComputer.push_back(
        muted("tandro tells you when something needs you: a new message, a booking, an order, a call it "
              "answered. "
              "A notification opens it here; approving always happens in tandro."));
    // The test and its result need the permission, so an earlier result disappears from the pane
    // if the permission is withdrawn.
    if (status == PermissionStatus::allowed) {
        ui::Node send = ui::Button("Send a test notification", [m] {
            if (m)
                rt::spawn(rt::mainQueue(), test(m));
        });
        send.disabled(!m || m->busy());
        thisComputer.push_back(std::move(send));
        if (m && m->testResult())
            thisComputer.push_back(muted(ui::own(*m->testResult())));
    }
    ui::Node computer = ui::Section(ui::Text("This Mac"), std::move(thisComputer));
    // The count is the task's key, so a press starts a new run. It is also captured as a plain
    // number, giving the run the count it was started for.
    computer.task(*asked, [permissions, presses = *asked] { return askNotifications(permissions, presses); });
    std::vector<ui::Node> sections{std::move(computer)};

    const auto current = session->currentBusiness();
    // The name comes from the session and the settings from the model, so the section waits until
    // both are there. Someone who may not change the settings sees only the line about the lock
    // screen.
    if (current && m && m->business()) {
        const auto business = *m->business();
        std::vector<ui::Node> rows{ui::Text(ui::own(NotificationsPaneModel::lockScreenLine(business)))};
        if (business.canChange) {
            ui::Node toggle = ui::Toggle(
                "Show customer details on team members\u2019 lock screens",
                ui::Binding<bool>{[on = business.teamDetails] { return on; },
                                  [m](bool on) { rt::spawn(rt::mainQueue(), saveTeamDetails(m, on)); }});
            toggle.disabled(m->busy());
            rows.push_back(std::move(toggle));
            rows.push_back(
                muted("Off keeps names and messages off your team\u2019s phones until they unlock them.",
                      ui::TextStyle::caption));
        }
        sections.push_back(ui::Section(ui::Text("Alerts for " + current->name), std::move(rows)));
    }
    if (m && m->problem())
        sections.push_back(ui::Section({NoteView{*m->problem()}}));

    ui::Node form = ui::Form(std::move(sections), ui::FormStyle::grouped);
    // Each space gets a new model, so one business's settings or test result cannot appear under
    // another. A call still running for the old model writes to that model only.
    form.task(session->space(), [session, permissions, model]() -> rt::Task<void> {
        const auto business = session->currentBusiness();
        auto fresh = std::make_shared<NotificationsPaneModel>(
            session->client, business ? std::optional(business->id) : std::nullopt);
        // Set before the load starts, so the body can already use the model, for the test button
        // for example, while the settings are on their way.
        model.set(fresh);
        return startPane(session, permissions, fresh);
    });
    return form;
}

} // namespace tandro
