/*
 * Lists the account's signed-in devices and signs out the ones other than this computer. The
 * pane's task makes a new model each time it runs, puts it in the view state and loads it; the
 * body draws whatever that model holds. Signing out takes two steps: a row's button stores the
 * device in the confirming state, which opens the dialog, and the dialog's action starts the
 * request. Results come back through the model's observable properties, with a failure shown as a
 * note under the rows.
 */
#include "TandroDesktopApp/settings/devices_pane.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "api/wire/common/server_time.hpp"
#include "base/async/clock.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tandro {

namespace {

// The by-value pointer keeps the model alive until the load ends. The member coroutine holds only
// a plain this, so the caller's frame has to own the model; signOutDevice does the same.
rt::Task<void> loadDevices(std::shared_ptr<DevicesModel> model) {
    co_await model->load();
}

rt::Task<void> signOutDevice(std::shared_ptr<DevicesModel> model, DevicesModel::Device device) {
    co_await model->signOut(std::move(device));
}

} // namespace

DevicesModel::DevicesModel(std::shared_ptr<APIClient> client) : client_(std::move(client)) {}

// A failed load sets the problem but leaves the earlier list in place. The loaded flag is raised
// last and in both cases, so the spinner gives way to either the rows or the note.
rt::Task<void> DevicesModel::load() {
    auto call = client_->send<API::SignedInDevices>();
    auto reading = attempt(app::Call::read, std::move(call), {.raises = false});
    auto read = co_await std::move(reading);
    if (read.value) {
        devices = std::move(read.value->devices);
        problem = std::nullopt;
    } else {
        problem = read.words(app::Call::read);
    }
    loaded = true;
}

// Takes the device by value because its id is needed again after the await, when the caller's copy
// may be gone. This computer is refused before any request is made.
rt::Task<void> DevicesModel::signOut(Device device) {
    if (device.current)
        co_return;
    auto call = client_->send<API::SignedInDeviceSignOut>({.path = {{"sessionId", device.id}}});
    // The mark points at signingOut, which holds this device's id while the request runs; the pane
    // disables its buttons by it.
    auto signing =
        attempt(app::Call::write, std::move(call), {.raises = false, .mark = &signingOut, .id = device.id});
    auto signedOut = co_await std::move(signing);
    if (signedOut.value) {
        // The list is edited in place instead of being loaded again, and only after the service
        // has agreed.
        devices.mutate([&](std::vector<Device>& list) {
            std::erase_if(list, [&](const Device& each) { return each.id == device.id; });
        });
        problem = std::nullopt;
    } else {
        problem = signedOut.words(app::Call::read);
    }
}

// Any kind other than phone or tablet gets the laptop symbol.
std::string DevicesModel::symbol(const Device& device) {
    if (device.kind == Device::Kind::phone)
        return ui::sym::iphone;
    if (device.kind == Device::Kind::tablet)
        return ui::sym::ipad;
    return ui::sym::laptopcomputer;
}

// A negative difference lies in the past. For a date 90 minutes before now, seconds is -5400; the
// hour step is the first that fits, and -1.5 is cut to -1, giving "1 hour ago" in English.
std::string DevicesModel::relative(WallTime date, WallTime now, const std::string& locale) {
    using namespace std::chrono;
    const double seconds = duration<double>(date - now).count();
    const double magnitude = std::fabs(seconds);
    struct Step {
        double size;
        URelativeDateTimeUnit unit;
    };
    // Must run from largest to smallest, since the first step that fits wins. Years count as 365
    // days and months as 30, so 45 days is 1 month and 364 days is 12 months.
    constexpr Step steps[] = {{365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH},
                              {7.0 * 86400, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
                              {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE}};
    // Holds for differences under a minute, which match no step. Cutting towards zero counts whole
    // units only, for past and future alike; rounding down would turn -1.5 hours into 2 hours ago.
    double amount = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& step : steps) {
        if (magnitude >= step.size) {
            amount = std::trunc(seconds / step.size);
            unit = step.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString out;
    // The numeric form keeps the number, so one day back reads "1 day ago" and not "yesterday".
    formatter.formatNumeric(amount, unit, out, status);
    if (U_FAILURE(status))
        return {};
    std::string text;
    out.toUTF8String(text);
    return text;
}

// Gives, for example, "Berlin · Active 5 minutes ago". A missing or empty place is left out, as is
// a last-active time that gives no date, so the result can be empty.
std::string DevicesModel::detail(const Device& device, WallTime now, const std::string& locale) {
    std::vector<std::string> parts;
    if (device.place && !device.place->empty())
        parts.push_back(*device.place);
    if (device.current)
        parts.push_back(ui::own("This Mac"));
    else if (const auto date = ServerTime::date(device.lastActiveAt))
        parts.push_back("Active " + relative(*date, now, locale));
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : " \u00b7 ") + part;
    return text;
}

ui::Node DevicesPane::body(ui::Context& context) const {
    auto session = this->session;
    // Null until the task below has run, so the first build shows the section without rows or
    // spinner.
    auto model = context.state<std::shared_ptr<DevicesModel>>("model", nullptr);
    auto confirming = context.state<std::optional<DevicesModel::Device>>("confirming", std::nullopt);
    const auto& m = *model;
    std::vector<ui::Node> rows;
    if (m) {
        if (!m->loaded())
            rows.push_back(ui::Spinner().frame(ui::FrameSpec{.maxWidth = ui::infinity}));
        // One sign-out at a time: while any runs, every row's button is disabled, since signingOut
        // has room for one id.
        const bool busy = m->signingOut().has_value();
        // Read once per build, so that all rows are measured against the same moment.
        const WallTime now = rt::clock().wall();
        for (const auto& device : m->devices()) {
            ui::Node icon = ui::SymbolImage(DevicesModel::symbol(device));
            icon.font(ui::Font::of(ui::TextStyle::title3))
                .frame(ui::FrameSpec{.width = 28})
                .foreground(kit::color(Palette::accentText))
                .accessibilityHidden();
            ui::Node label = ui::Text(device.label);
            label.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
            ui::Node detail = ui::Text(DevicesModel::detail(device, now, context.env().locale));
            detail.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::muted));
            std::vector<ui::Node> items{
                std::move(icon),
                ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2}, {std::move(label), std::move(detail)}),
                ui::Spacer()};
            if (!device.current) {
                ui::Node button =
                    ui::Button("Sign out\u2026", [confirming, device] { confirming.set(device); });
                button.disabled(busy);
                items.push_back(std::move(button));
            }
            ui::Node row = ui::HStack(ui::HStackOptions{ui::VAlign::center, 12}, std::move(items));
            row.accessibilityElement(ui::AccessibilityChildren::combine).id(device.id);
            rows.push_back(std::move(row));
        }
        if (const auto& problem = m->problem())
            rows.push_back(keyedNote(*problem));
    }
    ui::Node footer = ui::Text("Don\u2019t recognise one? Sign it out, then sign in again here.");
    footer.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted));
    ui::Node form = ui::Form({ui::Section(ui::Text("Signed in"), std::move(rows), std::move(footer))},
                             ui::FormStyle::grouped);

    const auto& pending = *confirming;
    ui::DialogOptions dialog;
    dialog.title = "Sign out " + (pending ? pending->label : std::string("this device")) + "?";
    dialog.message = "It will need to sign in again to use tandro.";
    dialog.actions = {
        ui::DialogAction{"Sign out", ui::ButtonRole::destructive,
                         [confirming, model, pending] {
                             // Uses the copy of the device captured when the dialog was built, so
                             // clearing the confirming state afterwards cannot take it away from
                             // the request.
                             if (pending && *model)
                                 rt::spawn(rt::mainQueue(), signOutDevice(*model, *pending));
                             confirming.set(std::nullopt);
                         }},
        ui::DialogAction{"Cancel", ui::ButtonRole::cancel, [confirming] { confirming.set(std::nullopt); }},
    };
    // The dialog is open exactly while a device is pending. Closing it by any route clears the
    // device; a write of true does nothing, because only a row's button can say which device is
    // meant.
    form.confirmationDialog(ui::Binding<bool>{[has = pending.has_value()] { return has; },
                                              [confirming](bool on) {
                                                  if (!on)
                                                      confirming.set(std::nullopt);
                                              }},
                            std::move(dialog))
        .task([session, model]() -> rt::Task<void> {
            // The model goes into the state before its load starts, so the body can show the
            // spinner meanwhile. This lambda is a plain function that returns the load's task, so
            // the running load does not depend on the lambda's captures.
            auto fresh = std::make_shared<DevicesModel>(session->client);
            model.set(fresh);
            return loadDevices(fresh);
        });
    return form;
}

} // namespace tandro
