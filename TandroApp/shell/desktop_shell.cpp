/*
 * Lays out the signed-in window as a split view, a sidebar beside a detail area, around one shared
 * SessionModel. The sidebar's list writes the picked section to `session->section`; the detail
 * area reads the same property for its title and screen, so neither side calls the other. The
 * approvals sheet and the Ask button work the same way, through `approvalsOpen` and `askOpen`. The
 * helpers above the class methods build one part of the window each, and two static methods work
 * out the texts and counts those parts show.
 */
#include "TandroApp/shell/desktop_shell.hpp"

#include "TandroApp/ask/approvals_view.hpp"
#include "TandroApp/kit/avatar.hpp"
#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/space_tile.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/shell/section_view.hpp"
#include "TandroApp/shell/space_rows.hpp"
#include "base/async/spawn.hpp"
#include "ui/core/first_picture.hpp"

namespace tandro {

namespace {

// The switcher's first line: the current business's name, "Me" in the personal space.
std::string spaceName(const SessionModel& session) {
    const auto business = session.currentBusiness();
    return business ? business->name : std::string("Me");
}

// The button, the popover and the rows share one flag, `switching`. A press flips it, the popover
// shows by it, and SpaceRows gets a callback that sets it to false. The callbacks capture the
// state and the session by value, so they don't lean on this call's locals.
ui::Node switcher(const std::shared_ptr<SessionModel>& session, const ui::State<bool>& switching) {
    const auto business = session->currentBusiness();
    const auto& person = session->person.get();
    const std::string name = spaceName(*session);
    // With a business the tile takes its name. Without one it takes the person's name, or "Me"
    // when there is no person, while the title beside it reads "Me" either way because it comes
    // from `spaceName`.
    ui::Node tile = business ? ui::Node(SpaceTile{business->name, false, 30})
                             : ui::Node(SpaceTile{person ? person->name : std::string("Me"), true, 30});
    ui::Node title = ui::Text(name);
    title.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold)).lineLimit(1);
    ui::Node subtitle = ui::Text(DesktopShell::spaceSubtitle(*session));
    subtitle.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::muted)).lineLimit(1);
    ui::Node chevron = ui::SymbolImage("chevron.up.chevron.down");
    chevron.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted));
    ui::Node label =
        ui::HStack(ui::HStackOptions{ui::VAlign::center, 9},
                   {tile, ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, {title, subtitle}),
                    ui::Spacer(4), chevron});
    label.padding(ui::EdgeInsets{0, 9, 0, 9})
        .frame({.height = 48})
        .background(kit::color(Palette::fill3), ui::roundedRectangle(10))
        .contentShape(ui::rectangle());
    ui::Node button = ui::Button(label, [switching] { switching.set(!*switching); });
    button.buttonStyle(ui::ButtonStyle::plain)
        .accessibilityLabel(name + ". Switch business or go to Me")
        .testId("space-switcher");
    // The popover gets a binding, not a plain value, so a close it makes itself lands in the same
    // flag and the next press opens it again.
    button.popover(
        switching.binding(),
        [session, switching] {
            ui::Node rows = SpaceRows{session, [switching] { switching.set(false); }};
            rows.padding(6).frame(ui::FrameSpec{.width = 340});
            return rows;
        },
        ui::PopoverOptions{ui::Edge::bottom});
    return button;
}

// The switcher is a view of its own, holding whether its popover is open: opening it rebuilds the switcher
// alone, not the whole shell, so the popover shows within the key's press (on Wayland its grab is refused
// once the key's release has reached the compositor).
struct SpaceSwitcher {
    std::shared_ptr<SessionModel> session;

    ui::Node body(ui::Context& context) const {
        return switcher(session, context.state<bool>("switching", false));
    }
};

// Builds one row for each of the session's sections, in the session's order. The section's raw
// value is the common key: it tags the row, names it for tests and is what the selection reads and
// writes.
ui::Node sectionList(const std::shared_ptr<SessionModel>& session) {
    std::vector<ui::Node> rows;
    for (AppSection section : session->sections.get()) {
        std::vector<ui::Node> parts{ui::Label(std::string(title(section)), std::string(icon(section))),
                                    ui::Spacer()};
        // A count of 0 adds no badge at all, so the row is then just its label and the spacer. A
        // count of 3 adds a muted "3" after the spacer, at the row's far end.
        if (const std::int64_t count = DesktopShell::badge(*session, section); count > 0) {
            ui::Node badge = ui::Text(std::to_string(count));
            badge.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
                .foreground(kit::color(Palette::muted))
                .testId("badge-" + std::string(rawValue(section)));
            parts.push_back(std::move(badge));
        }
        ui::Node row = ui::HStack(std::move(parts));
        // The tag has to be the very string the selection below returns, or the list could not
        // match the current section to its row.
        row.tag(std::string(rawValue(section))).id(std::string(rawValue(section)));
        rows.push_back(std::move(row));
    }
    ui::Binding<std::optional<std::string>> selection{
        [session] { return std::optional<std::string>(std::string(rawValue(session->section.get()))); },
        [session](std::optional<std::string> picked) {
            // Clicking away leaves the selection as it was.
            if (!picked)
                return;
            // A string that names no section is dropped, and picking the section already shown
            // writes nothing, so `section` changes only on a real move.
            if (auto section = appSectionFrom(*picked); section && *section != session->section.peek())
                session->section = *section;
        }};
    ui::Node list = ui::List(ui::ListOptions{ui::ListStyle::sidebar, selection}, std::move(rows));
    // Each space has a list of its own, named by it: with the keyboard on a row both spaces have, a screen
    // reader meets a new row in a new list and tells the space it is in.
    list.accessibilityLabel(spaceName(*session))
        .id("sections-" + session->space.get().stored())
        .testId("sections");
    return list;
}

// The label is the person's avatar and name; with no person the name is an empty string and the
// row keeps its height of 36. Both items go through `signOutSoon`, where false stands for this
// device and true for all of them.
ui::Node accountMenu(const std::shared_ptr<SessionModel>& session) {
    const auto& person = session->person.get();
    const std::string name = person ? person->name : std::string();
    ui::Node nameText = ui::Text(name);
    nameText.lineLimit(1);
    ui::Node label =
        ui::HStack(ui::HStackOptions{ui::VAlign::center, 8}, {Avatar{name, 24}, nameText, ui::Spacer()});
    ui::FrameSpec frame{.height = 36};
    label.frame(frame);
    ui::Node menu = ui::Menu(
        label,
        [session] {
            return std::vector<ui::MenuItem>{
                ui::MenuItem::button("Sign out on this Mac", [session] { session->signOutSoon(false); }),
                ui::MenuItem::button("Sign out on all devices", [session] { session->signOutSoon(true); }),
            };
        },
        ui::MenuOptions{false, {}});
    menu.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel("Your account: " + name + ". Sign out");
    return menu;
}

// A press only sets `askOpen`; the button builds no Ask screen. The key sign is drawn text, and no
// shortcut is bound here.
ui::Node askButton(const std::shared_ptr<SessionModel>& session) {
    ui::Node ask = ui::Text("Ask tandro");
    ask.foreground(kit::color(Palette::muted));
    ui::Node key = ui::Text("\u2318K");
    key.font(ui::Font::of(ui::TextStyle::caption).designed(ui::FontDesign::monospaced))
        .foreground(kit::color(Palette::muted));
    ui::Node label = ui::HStack(ui::HStackOptions{ui::VAlign::center, 8},
                                {Orb{.size = 20, .glowing = false}, ask, ui::Spacer(24), key});
    label.padding(ui::EdgeInsets{0, 8, 0, 8}).frame(260, 28).contentShape(ui::rectangle());
    ui::Node button = ui::Button(label, [session] { session->askOpen = true; });
    button.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel("Ask tandro, Command K").testId("ask");
    return button;
}

} // namespace

std::string DesktopShell::spaceSubtitle(const SessionModel& session) {
    const auto business = session.currentBusiness();
    if (!business)
        return "Only you see this";
    return "Business \u00B7 " + Business::roleName(business->role);
}

// Two sources can give the inbox count, and the inbox model's own counts come first. Today's
// summary serves only while those are absent. The section is tested before anything else, so
// drawing the other rows never calls `inboxModel()`.
std::int64_t DesktopShell::badge(SessionModel& session, AppSection section) {
    if (section != AppSection::inbox)
        return 0;
    // This tests whether counts are there, not whether they are above zero: with a reply count of
    // 0 here and 4 in today's summary, the answer is 0.
    if (const auto& counts = session.inboxModel()->counts.get())
        return counts->reply;
    // Every step of this path may be missing: no summary, no messages entry in it, or no number in
    // that entry. Each ends in 0, which `sectionList` shows as no badge.
    const auto& today = session.home->today.get();
    if (!today || !today->needs.messages)
        return 0;
    return today->needs.messages->needsReply.value_or(0);
}

ui::Node DesktopShell::body(ui::Context& context) const {
    // The callbacks below capture this copy of the pointer, so they hold the session itself and
    // don't depend on how long this struct lives.
    auto session = this->session;

    // Only the switcher goes in as a view with state of its own. The list and the menu come from
    // plain function calls and are built as part of this body.
    ui::Node sidebar = ui::VStack(
        ui::VStackOptions{ui::HAlign::leading, 8},
        {ui::Node(SpaceSwitcher{session}), sectionList(session), ui::Spacer(0), accountMenu(session)});
    sidebar.padding(10);

    // The first picture is the frame and the sidebar; the section fills in right after it.
    ui::Node detail =
        context.env().get(ui::windowDrawn) ? ui::Node(SectionView{session}) : ui::Node(ui::Empty());
    // The title and the toolbar are set on whichever node was chosen above, so they are already
    // there while the detail area is still empty.
    detail.navigationTitle(std::string(title(session->section.get())))
        .toolbar({ui::ToolbarItem{ui::ToolbarPlacement::primaryAction, askButton(session)}});

    ui::Node split = ui::SplitView(ui::SidebarWidth{220, 248, 320}, sidebar, detail);
    // Closing has two ways that meet in `approvalsOpen`: the sheet writes through this setter, and
    // ApprovalsView calls the callback it is given below.
    ui::Binding<bool> approvals{[session] { return session->approvalsOpen.get(); },
                                [session](bool open) { session->approvalsOpen = open; }};
    ui::SheetOptions options;
    options.minSize = ui::Size{560, 520};
    options.idealSize = ui::Size{620, 640};
    split.sheet(
        approvals,
        [session] {
            ui::Node queue =
                ApprovalsView{session->approvalsModel(), [session] { session->approvalsOpen = false; }};
            queue.testId("approvals");
            return queue;
        },
        options);
    // The Ask screen shows in the floating Ask panel, never in the main window.
    ui::Node root = ui::ZStack({split});
    return root;
}

} // namespace tandro
