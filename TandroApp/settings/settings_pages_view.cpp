/*
 * Builds the settings pages for notifications, business details, the team, privacy and memory from
 * their models' observed values. A page's body makes the sections it has data for and passes them
 * through pageForm, which adds room for a problem, and then pageState, which lays a lock or a
 * spinner over the form. The page's task runs the model's load; switches and pickers start model
 * operations, whose results come back as new values for a later body. Actions can run after the
 * body that made them has returned, so they capture the model's shared pointer and copies of row
 * values, not references.
 */
#include "TandroApp/settings/settings_pages_view.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/settings/business_details_model.hpp"
#include "TandroApp/settings/memory_model.hpp"
#include "TandroApp/settings/notification_settings_model.hpp"
#include "TandroApp/settings/privacy_data_model.hpp"
#include "TandroApp/settings/settings_view_parts.hpp"
#include "TandroApp/settings/team_model.hpp"
#include "base/async/spawn.hpp"
#include "core/business.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace tandro {

using namespace settings_parts;

namespace {

// The locked text for the pages that belong to a business; the memory page passes its own words
// instead.
constexpr const char* businessLocked = "The owner and admins look after this page.";

// The locked notice after a refused read, or the large spinner during the first read, over the form.
ui::Node pageState(ui::Node form, const SettingsPage& page, bool empty, const std::string& locked) {
    // The refusal is tested first, so a locked page never shows the spinner, even while a later
    // read runs. Both notices are overlays: the form beneath stays in the tree with whatever
    // sections it was given.
    if (page.notAllowed.get()) {
        ui::Node symbol = ui::SymbolImage(ui::sym::lock);
        symbol.font(ui::Font::system(32, ui::Weight::light)).foreground(kit::color(Palette::muted));
        ui::Node title = ui::Text("Not open to you");
        title.font(ui::Font::of(ui::TextStyle::title3, ui::Weight::semibold))
            .foreground(kit::color(Palette::ink));
        ui::Node description = ui::Text(locked);
        description.font(ui::Font::of(ui::TextStyle::callout))
            .foreground(kit::color(Palette::muted))
            .multilineAlignment(ui::HAlign::center);
        ui::Node panel = ui::VStack(ui::VStackOptions{ui::HAlign::center, 8}, {symbol, title, description});
        panel.padding(24).testId("page-locked");
        form.overlay(std::move(panel));
    } else if (empty && page.loading.get()) {
        // Needs `empty` as well as loading: a page that already has its values keeps showing them
        // during another read, without a spinner on top.
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::large).testId("page-loading");
        form.overlay(std::move(spinner));
    }
    return form;
}

// Taking the model by value puts a shared pointer in the coroutine's own frame, so the model lives
// until the load has ended even if the view that started it is gone. A reference parameter would
// not give that.
template <class M> rt::Task<void> loadPage(std::shared_ptr<M> model) {
    auto load = model->load();
    co_await std::move(load);
}

// A page's form, with its problem past its last row in room kept for it.
ui::Node pageForm(std::vector<ui::Node> sections, const SettingsPage& page) {
    // The room as a section's header alone: a section of a form without one is drawn as a card.
    const bool pending = page.loading.get() || page.busy.get();
    // The section is added while a read or a write runs, even with no problem yet, and stays
    // afterwards only if a problem came. It must be pushed last, as the note belongs below the
    // page's own rows.
    if (pending || page.problem.get())
        sections.push_back(ui::Section(noteRoom(pending, page.problem.get()), {}));
    return ui::Form(std::move(sections), ui::FormStyle::grouped);
}

// A switch that only starts the model's operation; it always shows `on`.
ui::Binding<bool> switchOf(bool on, std::function<void(bool)> change) {
    // The getter returns the captured copy, so a flip does not change what is shown. With `on`
    // false, turning the switch on calls `change(true)` while the getter still gives false; the
    // switch moves once the model's value has changed and the body is built again.
    return ui::Binding<bool>{[on] { return on; }, std::move(change)};
}

// The picker's counterpart of switchOf: the getter keeps giving the captured choice, and a pick
// only reaches `change`. A write that fails therefore leaves the old choice standing without any
// code here to put it back.
ui::Binding<std::string> choiceOf(std::string current, std::function<void(std::string)> change) {
    return ui::Binding<std::string>{[current] { return current; }, std::move(change)};
}

// The quiet hours rows: the mode picker, and below it two time pickers when the mode is custom.
// Mode and times go through the same setQuiet operation, with nullopt for a part this control does
// not set.
ui::Node quiet(const std::shared_ptr<NotificationSettingsModel>& model,
               const NotifySettingsResponse::QuietHours& hours, const ui::Environment& env) {
    std::vector<ui::PickerChoice<std::string>> choices;
    // Opening hours are offered only when the answer has them; the other two choices are there for
    // everyone.
    if (hours.openingHours)
        choices.push_back({"open", "Outside opening hours"});
    choices.push_back({"custom", "My own hours"});
    choices.push_back({"off", "Off"});
    std::vector<ui::Node> rows;
    rows.push_back(ui::Picker("Quiet hours",
                              choiceOf(hours.mode.rawValue,
                                       [model](std::string mode) {
                                           // Only the mode is passed. The two times are left as
                                           // nullopt, so this call names no new time, not even
                                           // when the person picks their own hours.
                                           app::start(model, model->setQuiet(std::move(mode), std::nullopt,
                                                                             std::nullopt));
                                       }),
                              std::move(choices)));
    // This tests the mode in the model's answer, not the one just picked, so the time pickers
    // appear after the model's settings hold the custom mode.
    if (hours.mode == NotifySettingsResponse::QuietHours::Mode::custom) {
        const std::string zone = env.timeZone;
        const WallTime now = env.currentTime();
        const auto end = [&](const std::string& title, const std::string& value, bool isFrom) {
            // A time that date() cannot read is shown as the current time. That is for display
            // alone: nothing is sent until the person picks a time.
            const WallTime shown = NotificationSettingsModel::date(value, zone).value_or(now);
            return ui::DatePicker(
                title,
                ui::Binding<WallTime>{
                    [shown] { return shown; },
                    [model, zone, isFrom](WallTime picked) {
                        // The picked time is turned into text in the same zone that the stored
                        // text was read in. Using another zone for one of the two directions would
                        // shift the time by the difference between them.
                        std::string text = NotificationSettingsModel::hhmm(picked, zone);
                        // One end is sent at a time. Changing From passes the new text first and
                        // nullopt for To; changing To does the reverse, so neither picker resends
                        // the other's possibly outdated value. The mode is named as custom both
                        // times.
                        if (isFrom)
                            app::start(model, model->setQuiet("custom", text, std::nullopt));
                        else
                            app::start(model, model->setQuiet("custom", std::nullopt, text));
                    }},
                ui::DatePickerOptions{ui::DateParts::hourAndMinute});
        };
        rows.push_back(end("From", hours.from, true));
        rows.push_back(end("To", hours.to, false));
    }
    return ui::Group(std::move(rows));
}

} // namespace

// Notifications.

ui::Node NotificationSettingsView::body(ui::Context& context) const {
    const auto model = this->model; // captured by the actions
    const ui::Environment& env = context.env();
    std::vector<ui::Node> sections;
    const auto& settings = model->settings.get();
    // Until the first answer there are no settings and so no sections of the page's own; pageState
    // gets `!settings` further down and can show the spinner over the bare form.
    if (settings) {
        std::vector<ui::Node> kinds;
        for (const auto& row : settings->kinds) {
            const std::string kind = row.kind.rawValue;
            std::vector<ui::PickerChoice<std::string>> levels;
            // The choices come from the row's own levels, so two kinds of notice can offer
            // different ones. The kind is passed along because the wording of a level may depend
            // on it.
            for (const auto& level : row.levels)
                levels.push_back({level.rawValue, NotificationSettingsModel::level(level.rawValue, kind)});
            std::vector<ui::Node> parts;
            // `k` is a copy of the kind, since `row` is a reference into the model's settings,
            // which a later answer can replace before the person picks a level.
            parts.push_back(ui::Picker(NotificationSettingsModel::title(kind),
                                       choiceOf(row.level.rawValue,
                                                [model, k = row.kind](std::string level) {
                                                    app::start(model, model->setLevel(k, std::move(level)));
                                                }),
                                       std::move(levels)));
            parts.push_back(caption(NotificationSettingsModel::detail(kind)));
            // `row.email` is tested for being present, not for being true: a present false gives a
            // switch that is off, an absent one gives no switch. At level "off" the switch is left
            // out either way.
            if (row.level.rawValue != "off" && row.email) {
                // The whole row is captured by copy and handed to setChannel, with nullopt for the
                // channel this switch does not touch.
                ui::Node toggle = ui::Toggle("Also by email", switchOf(*row.email, [model, row](bool on) {
                                                 app::start(model, model->setChannel(row, std::nullopt, on));
                                             }));
                toggle.font(ui::Font::of(ui::TextStyle::callout));
                parts.push_back(std::move(toggle));
            }
            ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4}, std::move(parts));
            // The kind identifies the row between builds, so a row keeps its identity if the
            // answer's order changes. Two rows of the same kind would share one id.
            stack.id(kind);
            kinds.push_back(std::move(stack));
        }
        sections.push_back(ui::Section(ui::Text("What you hear about"), std::move(kinds)));
        sections.push_back(
            ui::Section(ui::Text("Quiet hours"), {quiet(model, settings->quietHours, env)},
                        ui::Text("Only urgent ones get through, like a booking changed for the next "
                                 "2 hours.")));
        // The three emails are independent and optional. With none of them in the answer the
        // section still appears, holding just its header and the line about where emails go.
        std::vector<ui::Node> email;
        if (const auto& plan = settings->morningPlan) {
            // The switch passes the on value and no time, and the time picker below passes a time
            // and no on value, so each changes its own half of the morning plan.
            email.push_back(ui::Toggle("Your morning plan", switchOf(plan->on, [model](bool on) {
                                           app::start(model, model->setMorningPlan(on, std::nullopt));
                                       })));
            // The arrival time is offered only while the plan is on. Each choice keeps the
            // answer's own text as its value and shows clock() of it, so what is sent back is the
            // unformatted text.
            if (plan->on) {
                std::vector<ui::PickerChoice<std::string>> times;
                for (const auto& time : plan->times)
                    times.push_back({time, NotificationSettingsModel::clock(time, env.locale, env.timeZone)});
                email.push_back(ui::Picker("Arrives at",
                                           choiceOf(plan->at,
                                                    [model](std::string at) {
                                                        app::start(model, model->setMorningPlan(
                                                                              std::nullopt, std::move(at)));
                                                    }),
                                           std::move(times)));
            }
        }
        if (const auto& summary = settings->weeklySummary)
            email.push_back(ui::Toggle("Monday summary", switchOf(summary->on, [model](bool on) {
                                           app::start(model, model->setWeeklySummary(on));
                                       })));
        if (const auto& copy = settings->orderCopy) {
            ui::Node toggle = ui::Toggle("A copy of each new order", switchOf(copy->on, [model](bool on) {
                                             app::start(model, model->setOrderCopy(on));
                                         }));
            // Without an address to send to, the switch stays visible but cannot be used, and the
            // caption under it says where to add one.
            toggle.disabled(!copy->email);
            email.push_back(std::move(toggle));
            email.push_back(caption(copy->email ? "To " + *copy->email
                                                : "Add an email for customers in Business details first."));
        }
        sections.push_back(
            ui::Section(ui::Text("By email"), std::move(email),
                        ui::Text("tandro\u2019s emails to you go to " + settings->emailTo + ".")));
    }
    ui::Node form = pageForm(std::move(sections), *model);
    // The whole form is disabled during a write, so a second change cannot be started from this
    // page before the first has ended.
    form.disabled(model->busy.get());
    form = pageState(std::move(form), *model, !settings, businessLocked);
    form.navigationTitle("Notifications").task([model] { return loadPage(model); });
    return form;
}

// Business details.

ui::Node BusinessDetailsView::body(ui::Context&) const {
    const auto model = this->model; // captured by the actions
    std::vector<ui::Node> sections;
    const auto& details = model->details.get();
    if (details) {
        // Makes one editable row. `prop` is a pointer to a member of the model, so typing writes
        // straight into that model value and nothing is sent; the Save button is what sends. The
        // lambda captures by reference and is used only within this body.
        const auto field = [&](const std::string& title, rt::Prop<std::string> BusinessDetailsModel::*prop,
                               ui::ContentType type, bool autocorrect) {
            ui::TextFieldOptions options;
            options.title = title;
            options.contentType = type;
            options.autocorrect = autocorrect;
            // The renderer draws no field titles of its own: the title stands beside the field.
            return ui::LabeledRow(title, ui::TextField(title, ui::bind(model, prop), options));
        };
        // The business name is plain text and cannot be edited here; the field below it edits the
        // separate name that customers see.
        sections.push_back(
            ui::Section(ui::Text("Who you are"),
                        {ui::LabeledRow("Business name", ui::Text(details->name)),
                         field("Name customers see (optional)", &BusinessDetailsModel::shopName,
                               ui::ContentType::name, true),
                         caption("On receipts, invoices and your website, in place of the business name.")}));
        std::vector<ui::Node> reach;
        reach.push_back(field("Email for customers", &BusinessDetailsModel::contactEmail,
                              ui::ContentType::emailAddress, false));
        reach.push_back(
            field("Phone for customers", &BusinessDetailsModel::contactPhone, ui::ContentType::none, true));
        // An empty address gives no row at all, but the button to change it stays, so a first
        // address can still be added.
        if (!details->address.empty()) {
            std::string lines;
            for (const auto& line : details->address)
                lines += (lines.empty() ? "" : "\n") + line;
            ui::Node address = ui::Text(lines);
            address.multilineAlignment(ui::HAlign::trailing);
            reach.push_back(ui::LabeledRow("Address", std::move(address)));
        }
        reach.push_back(WebButton{"Change the address or opening hours", webPage("/settings/hours")});
        sections.push_back(ui::Section(ui::Text("How customers reach you"), std::move(reach)));
        sections.push_back(ui::Section(
            ui::Text("On invoices"),
            {field(model->taxNumberTitle(), &BusinessDetailsModel::taxNumber, ui::ContentType::none, false),
             ui::LabeledRow("Time zone", ui::Text(details->timeZone))}));
        // Read once, so that the button's words and its disabled state come from the same value.
        const bool busy = model->busy.get();
        ui::Node save =
            ui::Button(busy ? "Saving\u2026" : "Save", [model] { app::start(model, model->save()); });
        // Saving needs at least one changed value and no write under way. Unlike the notification
        // page, the form itself is not disabled while busy; the button alone is.
        save.disabled(!model->changed() || busy);
        sections.push_back(ui::Section(ui::Empty(), {std::move(save)},
                                       ui::Text("Shown on your website, receipts and Google listing. "
                                                "Changing them here changes them everywhere.")));
    }
    ui::Node form = pageForm(std::move(sections), *model);
    form = pageState(std::move(form), *model, !details, businessLocked);
    form.navigationTitle("Business details").task([model] { return loadPage(model); });
    return form;
}

// Team.

namespace {

// The menu at the end of a person's row. The frame and the rectangular content shape make the full
// 44 by 44 area respond, where the symbol alone would be a small target. The symbol has no words,
// so the accessibility label must say whom the menu is about.
ui::Node rowMenu(ui::Words accessibility, ui::MenuBuilder items) {
    ui::Node symbol = ui::SymbolImage(ui::sym::ellipsis_circle);
    symbol.frame(44, 44).contentShape(ui::rectangle());
    ui::Node menu = ui::Menu(std::move(symbol), std::move(items), ui::MenuOptions{false, {}});
    menu.buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel(std::move(accessibility));
    return menu;
}

// Shared by members and invites. `lines` holds what goes under the name; the name is inserted in
// front here, so callers must not include it.
ui::Node personRow(const std::string& avatarName, const std::string& first, std::vector<ui::Node> lines,
                   ui::Node menu) {
    ui::Node name = ui::Text(first);
    name.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
    lines.insert(lines.begin(), std::move(name));
    ui::Node row = ui::HStack(ui::HStackOptions{ui::VAlign::center, 12},
                              {Avatar{avatarName, 36},
                               ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2}, std::move(lines)),
                               ui::Spacer(), std::move(menu)});
    // The row is a container for accessibility: its parts stay separate elements, so the menu can
    // still be reached on its own.
    row.accessibilityElement(ui::AccessibilityChildren::contain);
    return row;
}

// One member's row. `removing` is the page's state: the row only puts a member into it, and the
// dialog in TeamView does the removal after a confirmation.
ui::Node memberRow(const std::shared_ptr<TeamModel>& model, const TeamResponse::Member& member,
                   const TeamResponse& team, const ui::State<std::optional<TeamResponse::Member>>& removing) {
    // A member without a role is treated as "member" throughout: in the line shown, in the test
    // for a menu and in the checked entry.
    const std::string role = member.role ? member.role->rawValue : "member";
    std::string second = Business::roleName(role) + " \u00b7 " + member.email;
    if (member.you)
        second += " \u00b7 that\u2019s you";
    ui::Node menu = ui::Empty();
    // No menu for the person themselves or for the owner, whatever the rights say. For others one
    // right is enough: with `remove` but not `changeRole` the menu has the single remove entry.
    // This also keeps an empty menu from being shown.
    if (!member.you && role != "owner" && (team.can.changeRole || team.can.remove)) {
        // The entries are made by a builder that can run after this function has returned, so the
        // member, the role and the rights are copied in; `member` and `team` are references into
        // the model's answer.
        menu = rowMenu("Change " + member.name, [model, member, role, can = team.can, removing] {
            std::vector<ui::MenuItem> items;
            if (can.changeRole) {
                std::vector<ui::MenuItem> roles;
                for (const auto& r : can.roles)
                    roles.push_back(
                        ui::MenuItem::button(Business::roleName(r.rawValue), [model, id = member.memberId,
                                                                              value = r.rawValue] {
                            // Sent even when it is the current role.
                            app::start(model, model->changeRole(id, value));
                        }).withChecked(r.rawValue == role));
                items.push_back(ui::MenuItem::submenu("Role", std::move(roles)));
            }
            // Choosing this removes nobody yet. It stores the whole member, whose name the
            // dialog's title needs and whose id the removal needs.
            if (can.remove)
                items.push_back(ui::MenuItem::button("Remove from the team\u2026", [removing, member] {
                                    removing.set(member);
                                }).withRole(ui::ButtonRole::destructive));
            return items;
        });
    }
    return personRow(member.name, member.name, {mutedLine(second)}, std::move(menu));
}

ui::Node inviteRow(const std::shared_ptr<TeamModel>& model, const TeamResponse::Invite& invite,
                   bool canInvite, const ui::Environment& env) {
    // The invite's name leads when there is one, otherwise the email does. The email then moves to
    // the second line only in the first case, so it is not shown twice.
    const std::string first = invite.name ? *invite.name : invite.email;
    std::string second;
    if (invite.role)
        second = Business::roleName(invite.role->rawValue);
    if (invite.name)
        second += (second.empty() ? "" : " \u00b7 ") + invite.email;
    ui::Node menu = ui::Empty();
    // Sending again and cancelling both hang on the right to invite; without it the row has no
    // menu. The id is copied, as the list can change before an entry is chosen.
    if (canInvite)
        menu = rowMenu("Invite to " + invite.email, [model, id = invite.id] {
            return std::vector<ui::MenuItem>{
                ui::MenuItem::button("Send it again", [model, id] { app::start(model, model->resend(id)); }),
                ui::MenuItem::button("Cancel the invite", [model, id] {
                    app::start(model, model->cancelInvite(id));
                }).withRole(ui::ButtonRole::destructive)};
        });
    return personRow(first, first,
                     {mutedLine(second), caption(TeamModel::inviteLine(invite, env.locale, env.timeZone))},
                     std::move(menu));
}

} // namespace

ui::Node TeamView::body(ui::Context& context) const {
    const auto model = this->model; // captured by the actions
    // Both states belong to the view, not the model. `inviting` opens the sheet; `removing` opens
    // the dialog by holding a member, so there is no second flag that could disagree with it.
    auto inviting = context.state<bool>("inviting", false);
    auto removing = context.state<std::optional<TeamResponse::Member>>("removing", std::nullopt);
    std::vector<ui::Node> sections;
    const auto& team = model->team.get();
    // Declared outside the block because the sheet's builder below needs it. It stays empty until
    // the team has been read, and the invite button that opens the sheet is not there before that
    // either.
    std::vector<std::string> roles;
    if (team) {
        for (const auto& r : team->can.roles)
            roles.push_back(r.rawValue);
        std::vector<ui::Node> people;
        for (const auto& member : team->members) {
            ui::Node row = memberRow(model, member, *team, removing);
            row.id(member.memberId);
            people.push_back(std::move(row));
        }
        ui::Node footer = ui::Empty();
        // A plan without a people limit gets no footer. With 3 used and a limit of 5 it reads "3
        // of 5 people on your plan."
        if (team->plan.people)
            footer = ui::Text(std::to_string(team->plan.used) + " of " + std::to_string(*team->plan.people) +
                              " people on your plan.");
        sections.push_back(ui::Section(ui::Text("People \u00b7 " + std::to_string(team->members.size())),
                                       std::move(people), std::move(footer)));
        // The section is left out when nobody is waiting, so a count of 0 is never shown here.
        if (!team->invites.empty()) {
            std::vector<ui::Node> waiting;
            for (const auto& invite : team->invites) {
                ui::Node row = inviteRow(model, invite, team->can.invite, context.env());
                row.id(invite.id);
                waiting.push_back(std::move(row));
            }
            sections.push_back(
                ui::Section(ui::Text("Waiting to join \u00b7 " + std::to_string(team->invites.size())),
                            std::move(waiting)));
        }
        // Without the right to invite, the button and the sign-in hint beside it are both absent.
        // The hint shows only when the answer says that the sign-in is not fresh.
        if (team->can.invite) {
            ui::Node button = ui::Button(ui::Label("Invite someone", ui::sym::person_badge_plus),
                                         [inviting] { inviting.set(true); });
            ui::Node footer = team->freshSignIn
                                  ? ui::Empty()
                                  : ui::Text("For your safety, changes to the team need a recent sign-in. "
                                             "You may be asked to sign in again.");
            sections.push_back(ui::Section(ui::Empty(), {std::move(button)}, std::move(footer)));
        }
        if (const auto& transfer = team->transfer)
            sections.push_back(ui::Section({mutedLine("Handing over ownership to " + transfer->toName +
                                                      ". It waits for them to accept.")}));
    }
    ui::Node form = pageForm(std::move(sections), *model);
    form.disabled(model->busy.get());
    form = pageState(std::move(form), *model, !team, businessLocked);
    form.navigationTitle("Team and roles").task([model] { return loadPage(model); });
    // The sheet and the dialog hang outside the form, which a write disables: the sheet stays usable while
    // it sends.
    ui::Node page = ui::Group({std::move(form)});
    // The sheet gets its own copy of the roles and a function that closes it by clearing
    // `inviting`. It shares the page's model, so what is typed there lives in the model and not in
    // the sheet.
    page.sheet(
        inviting.binding(),
        [model, roles, inviting] {
            return ui::Node(InviteSheet{model, roles, [inviting] { inviting.set(false); }});
        },
        ui::SheetOptions{ui::Size{420, 460}, {}, {}, {}});
    // The dialog's words are made in every build, also when nobody is chosen, so both an absent
    // member and an empty name must fall back to "them".
    const std::string whom = *removing ? (*removing)->name : std::string("them");
    ui::DialogOptions confirm;
    confirm.title = "Remove " + (whom.empty() ? std::string("them") : whom) + " from the team?";
    confirm.message = "They lose access to this business right away. Their past work stays.";
    confirm.actions = {
        // The dialog may clear `removing` before it runs the action: the member is taken as it is shown.
        ui::DialogAction{"Remove", ui::ButtonRole::destructive,
                         [model, removing, shown = *removing] {
                             // `shown` is the member from the build that drew the dialog; an empty
                             // one starts nothing. The state is cleared in both cases, which
                             // closes the dialog.
                             if (shown)
                                 app::start(model, model->remove(shown->memberId));
                             removing.set(std::nullopt);
                         }},
        ui::DialogAction{"Cancel", ui::ButtonRole::cancel, [removing] { removing.set(std::nullopt); }}};
    // The dialog is shown exactly while `removing` holds a member. The setter handles closing
    // only: true is ignored, since opening needs a member and a bare true has none to give.
    page.confirmationDialog(ui::Binding<bool>{[removing] { return removing.get().has_value(); },
                                              [removing](bool shown) {
                                                  if (!shown)
                                                      removing.set(std::nullopt);
                                              }},
                            std::move(confirm));
    return page;
}

// The invite sheet.

static rt::Task<void> sendAndClose(std::shared_ptr<TeamModel> model, std::function<void()> close) {
    // The model and `close` are held by value in this coroutine, so both are still valid when the
    // send ends, even if the sheet has gone by then.
    auto send = model->sendInvite();
    co_await std::move(send);
    // The sheet closes only if the model says the invite went out. After a failure it stays open
    // with the typed values, and the problem appears in its form.
    if (model->invited.peek() && close)
        close();
}

// The sheet edits the model's invite values directly and sends them through sendAndClose. It keeps
// no state of its own. `roles` limits the choices to what the team's answer allows, and an empty
// `close` is tolerated by both buttons.
ui::Node InviteSheet::body(ui::Context& context) const {
    std::vector<ui::Node> sections;
    ui::TextFieldOptions email;
    email.title = "Their email";
    email.contentType = ui::ContentType::emailAddress;
    email.autocorrect = false;
    ui::TextFieldOptions name;
    name.title = "Their name (optional)";
    sections.push_back(ui::Section(
        {ui::LabeledRow("Their email",
                        ui::TextField("Their email", ui::bind(model, &TeamModel::inviteEmail), email)),
         ui::LabeledRow(
             "Their name (optional)",
             ui::TextField("Their name (optional)", ui::bind(model, &TeamModel::inviteName), name))}));
    // The role picker drawn inline: every choice a row with its name and what it does.
    const std::string chosen = model->inviteRole.get();
    std::vector<ui::Node> choices;
    for (const auto& role : roles) {
        ui::Node title = ui::Text(Business::roleName(role));
        // Every row has a mark node, an empty one when the role is not chosen, so the rows share
        // one layout.
        ui::Node mark = role == chosen ? ui::Node(ui::SymbolImage(ui::sym::checkmark)) : ui::Empty();
        mark.foreground(kit::color(Palette::accentText));
        ui::Node label = ui::HStack(ui::HStackOptions{ui::VAlign::center, 8},
                                    {ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2},
                                                {title, caption(TeamModel::roleLine(role))}),
                                     ui::Spacer(), std::move(mark)});
        // Choosing a role just sets the model's value; nothing is sent. The body reads the same
        // value above, so the mark moves with the next build.
        ui::Node row = ui::Button(std::move(label), [model = model, role] { model->inviteRole = role; });
        row.buttonStyle(ui::ButtonStyle::plain).id(role);
        // The selected trait tells assistive technology what the check mark shows on screen.
        if (role == chosen)
            row.accessibilityTraits(ui::AccessibilityTrait::selected);
        choices.push_back(std::move(row));
    }
    sections.push_back(
        ui::Section(ui::Text("Role"), std::move(choices),
                    ui::Text("Admin is set by the owner only. The invite works for 7 days, and the "
                             "email explains what they can and can\u2019t do.")));
    ui::Node form = pageForm(std::move(sections), *model);
    const bool busy = model->busy.get();
    // Closing does not stop a send under way: this button only calls `close` and touches nothing
    // in the model.
    ui::Node cancel = ui::Button("Cancel", [close = close] {
        if (close)
            close();
    });
    ui::Node send = ui::Button(busy ? "Sending\u2026" : "Send", [model = model, close = close] {
        app::start(model, sendAndClose(model, close));
    });
    // Send waits for an email that the model accepts and for any running write to end, so a second
    // press cannot send the invite twice.
    send.disabled(busy || !model->inviteEmailLooksRight());
    // Cancel and Send sit in the toolbar, outside the form's sections. On appearing, the model
    // picks its starting role from the allowed ones.
    form.navigationTitle("Invite someone")
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::cancellationAction, std::move(cancel)},
                  ui::ToolbarItem{ui::ToolbarPlacement::confirmationAction, std::move(send)}})
        .onAppear([model = model, roles = roles] { model->chooseStartingRole(roles); });
    ui::Node sheet = ui::NavigationStack(std::move(form));
    // The least size equals the 420 by 460 that TeamView gives the sheet; the two should be
    // changed together.
    sheet.frame(ui::FrameSpec{.minWidth = 420, .minHeight = 460});
    (void)context;
    return sheet;
}

// Privacy and data.

ui::Node PrivacyDataView::body(ui::Context&) const {
    const auto model = this->model; // captured by the actions
    std::vector<ui::Node> sections;
    const auto& privacy = model->privacy.get();
    if (privacy) {
        // The download is done on the web page, so this section is only a link with an
        // explanation, and it is missing for a person who may not download.
        if (privacy->canDownload)
            sections.push_back(ui::Section(
                ui::Text("Your data"), {WebButton{"Download everything", webPage("/settings/privacy")}},
                ui::Text("Customers, orders, invoices, messages, call notes, files and your "
                         "website. We email you a link within the hour.")));
        const auto& keep = privacy->keep;
        // These periods are for reading only. Two are counted in years and two in days, so each
        // must go through the formatter that matches its field.
        sections.push_back(
            ui::Section(ui::Text("How long we keep things"),
                        {ui::LabeledRow("Sales, invoices and receipts",
                                        ui::Text(PrivacyDataModel::years(keep.salesYears))),
                         ui::LabeledRow("Inbox messages", ui::Text(PrivacyDataModel::years(keep.inboxYears))),
                         ui::LabeledRow("Customers\u2019 numbers from texts",
                                        ui::Text(PrivacyDataModel::days(keep.textsDays))),
                         ui::LabeledRow("Your account after you delete it",
                                        ui::Text(PrivacyDataModel::days(keep.accountDays)))}));
        // One section for each site, with no limit on their number; without sites the page goes
        // straight on to the AI line.
        for (const auto& site : privacy->sites) {
            using Analytics = PrivacySettingsResponse::Site::Analytics;
            // A site still setting up counts as switched on. Otherwise the switch would look off
            // right after being turned on, and pressing it would ask for on again instead of off.
            const bool counting = site.analytics == Analytics::on || site.analytics == Analytics::settingUp;
            std::vector<ui::Node> rows;
            ui::Node visitors = ui::Toggle("Count visitors with Google Analytics",
                                           switchOf(counting, [model, id = site.id](bool on) {
                                               // Each switch sends its own value and nullopt for
                                               // the other, so changing analytics does not resend
                                               // the AI training choice, and the other way round.
                                               // The site's id is copied because `site` is a
                                               // reference into the answer.
                                               app::start(model, model->setSite(id, on, std::nullopt));
                                           }));
            // Without the right to change, the switches stay visible so that the person can see
            // the settings, and the section's footer says who can change them.
            visitors.disabled(!privacy->canChange);
            rows.push_back(std::move(visitors));
            if (site.analytics == Analytics::settingUp)
                rows.push_back(caption("Setting up. It starts counting within a day."));
            ui::Node training = ui::Toggle("Let AI companies learn from your site",
                                           switchOf(site.aiTraining, [model, id = site.id](bool on) {
                                               app::start(model, model->setSite(id, std::nullopt, on));
                                           }));
            training.disabled(!privacy->canChange);
            rows.push_back(std::move(training));
            // The site's host is the header when it has one, its name otherwise. The id below, not
            // this text, identifies the section, as two sites could carry the same name.
            ui::Node section = ui::Section(
                ui::Text(site.host ? *site.host : site.name), std::move(rows),
                privacy->canChange ? ui::Empty() : ui::Text("The owner and admins change these."));
            section.id(site.id);
            sections.push_back(std::move(section));
        }
        sections.push_back(ui::Section(ui::Text("AI"), {ui::Text("Your data isn\u2019t used to train AI.")}));
    }
    ui::Node form = pageForm(std::move(sections), *model);
    form.disabled(model->busy.get());
    form = pageState(std::move(form), *model, !privacy, businessLocked);
    form.navigationTitle("Privacy and data").task([model] { return loadPage(model); });
    return form;
}

// Memory.

ui::Node MemoryView::body(ui::Context& context) const {
    const auto model = this->model; // captured by the actions
    const ui::Environment& env = context.env();
    // Chooses between the wording for a person and for a business; the list itself is built the
    // same way for both.
    const bool personal = model->personal;
    std::vector<ui::Node> sections;
    // The note goes above the facts, and only while the model has one.
    if (const auto& note = model->forgotNote.get())
        sections.push_back(ui::Section({mutedLine(*note)}));
    const auto& items = model->items.get();
    std::vector<ui::Node> rows;
    // The sentence for an empty list is held back while a read runs, so it does not flash up
    // before the facts arrive.
    if (items.empty() && !model->loading.get())
        rows.push_back(mutedLine(personal ? "tandro hasn\u2019t kept anything about you yet."
                                          : "tandro hasn\u2019t kept anything about this business yet."));
    for (const auto& item : items) {
        ui::Node row =
            ui::VStack(ui::VStackOptions{ui::HAlign::leading, 4},
                       {ui::Text(item.text), caption(MemoryModel::rowLine(item, env.locale, env.timeZone))});
        // A fact that may not be forgotten gets no context menu at all. The menu's builder copies
        // the id, locale and zone, because `item` and `env` are references that need not outlive
        // this body.
        if (item.canForget)
            row.contextMenu([model, id = item.id, locale = env.locale, zone = env.timeZone] {
                return std::vector<ui::MenuItem>{ui::MenuItem::button("Forget", [model, id, locale, zone] {
                                                     // The forget note's date is written as the screen
                                                     // writes dates.
                                                     model->locale = locale;
                                                     model->timeZone = zone;
                                                     // Starts at once, without a dialog in between. The
                                                     // locale and zone are set first, so they are in
                                                     // place when the operation begins.
                                                     app::start(model, model->forget(id));
                                                 }).withRole(ui::ButtonRole::destructive)};
            });
        row.id(item.id);
        rows.push_back(std::move(row));
    }
    sections.push_back(ui::Section(std::move(rows)));
    // A caption under the facts, not a row among them; this desktop forgets from a fact's context menu.
    sections.push_back(
        caption("tandro keeps what helps it help you, never more. Right-click something to make "
                "it forget it."));
    ui::Node form = pageForm(std::move(sections), *model);
    // The facts are a plain list with no "not read yet" value, so an empty list stands for it
    // here. A problem rules the spinner out, so the two are not shown together. A refused read
    // still shows the lock, with words that differ for a personal page.
    form =
        pageState(std::move(form), *model, items.empty() && !model->problem.get(),
                  personal ? "Open Me with its own key first." : "tandro isn\u2019t on for your role here.");
    form.navigationTitle("What tandro knows").task([model] { return loadPage(model); });
    return form;
}

} // namespace tandro
