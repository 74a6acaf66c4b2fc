#include "TandroDesktopApp/permissions/permissions_view.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "base/async/spawn.hpp"
#include "ui/symbols.hpp"

namespace tandro {

namespace {

rt::Task<void> askFor(std::shared_ptr<PermissionsModel> model, std::optional<PermissionRow> row) {
    if (!row)
        co_return;
    auto press = model->press(std::move(*row));
    co_await std::move(press);
}

rt::Task<void> refreshModel(std::shared_ptr<PermissionsModel> model, bool read) {
    if (read)
        co_await model->refresh(false);
}

// The last request a "Turn on" button made, counted so that pressing the same row again asks again.
struct Asked {
    std::optional<PermissionRow> row{};
    int presses = 0;
    bool operator==(const Asked&) const = default;
};

// A row's control, with the words it shows and what pressing it does (none where it does nothing now).
struct Control {
    ui::Node node;
    std::string words;
    std::function<void()> press{};
};

Control control(const std::shared_ptr<PermissionsModel>& model, const PermissionRow& row,
                const ui::State<Asked>& asked) {
    switch (row.action) {
    case PermissionRow::Action::ask: {
        auto press = [asked, row] {
            asked.update([&](Asked& a) {
                a.row = row;
                ++a.presses;
            });
        };
        const bool asking = model->asking().has_value();
        ui::Node button = ui::Button(ui::own(row.label), press);
        // Told with what it turns on, wherever the keyboard meets it alone.
        button.buttonStyle(ui::ButtonStyle::borderedProminent)
            .disabled(asking)
            .accessibilityLabel(ui::own(row.label + " " + DesktopPermissions::title(row.permission)));
        return {std::move(button), row.label, asking ? std::function<void()>{} : press};
    }
    case PermissionRow::Action::openSettings: {
        if (!model->canOpenSettings(row.permission)) {
            const std::string said = DesktopPermissions::outside(row.permission, row.status).state;
            ui::Node state = ui::Text(ui::own(said));
            // A word or two: it keeps its line, and the row's words beside it wrap instead.
            state.font(ui::Font::of(ui::TextStyle::callout))
                .foreground(kit::color(Palette::muted))
                .fixedSize();
            return {std::move(state), said};
        }
        auto press = [model, permission = row.permission] { model->openSettings(permission); };
        return {ui::Button(ui::own(row.label), press), row.label, press};
    }
    case PermissionRow::Action::none:
        break;
    }
    if (row.status == PermissionStatus::allowed) {
        ui::Node on = ui::Label("On", ui::sym::checkmark_circle_fill);
        on.foreground(kit::color(Palette::okText))
            .font(ui::Font::of(ui::TextStyle::callout, ui::Weight::semibold));
        return {std::move(on), "On"};
    }
    ui::Node text = ui::Text(ui::own(row.label));
    text.font(ui::Font::of(ui::TextStyle::callout)).foreground(kit::color(Palette::muted)).fixedSize();
    return {std::move(text), row.label};
}

ui::Node rowView(const std::shared_ptr<PermissionsModel>& model, const PermissionRow& row,
                 const ui::State<Asked>& asked) {
    ui::Node icon = ui::SymbolImage(DesktopPermissions::symbol(row.permission));
    icon.font(ui::Font::system(14, ui::Weight::semibold))
        .foreground(ui::Color::white())
        .frame(30, 30)
        .background(PermissionRows::tint(row.permission), ui::roundedRectangle(8))
        .accessibilityHidden();
    const std::string titleText = DesktopPermissions::title(row.permission);
    const std::string whyText = DesktopPermissions::why(row.permission);
    std::string said = titleText + ", " + whyText;
    ui::Node title = ui::Text(ui::own(titleText));
    title.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold));
    ui::Node why = ui::Text(ui::own(whyText));
    why.font(ui::Font::of(ui::TextStyle::callout))
        .foreground(kit::color(Palette::muted))
        .fixedSize(false, true);
    std::vector<ui::Node> words{std::move(title), std::move(why)};
    // Where the desktop's settings cannot change it, the row says what to do instead.
    if (row.explained ||
        (row.action == PermissionRow::Action::openSettings && !model->canOpenSettings(row.permission))) {
        const std::string helpText = DesktopPermissions::outside(row.permission, row.status).help;
        said += ", " + helpText;
        ui::Node help = ui::Text(ui::own(helpText));
        help.font(ui::Font::of(ui::TextStyle::caption))
            .foreground(kit::color(Palette::muted))
            .fixedSize(false, true);
        words.push_back(std::move(help));
    }
    Control end = control(model, row, asked);
    said += ", " + end.words;
    // The row is one element to a screen reader: its words are its name and its button its press. Its
    // parts are left out, so that none is read a second time; the button still takes the keyboard.
    ui::Node texts = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 2}, std::move(words));
    texts.accessibilityHidden();
    end.node.accessibilityHidden();
    ui::Node line = ui::HStack(ui::HStackOptions{ui::VAlign::center, 12},
                               {std::move(icon), std::move(texts), ui::Spacer(8), std::move(end.node)});
    line.padding(ui::Edge::horizontal, 14)
        .frame(ui::FrameSpec{.minHeight = 52})
        .overlay(ui::Divider(), ui::Alignment::top())
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(ui::own(said))
        .id(row.id());
    if (end.press)
        line.accessibilityTraits(ui::AccessibilityTrait::button).accessibilityAction(std::move(end.press));
    return line;
}

} // namespace

ui::Color PermissionRows::tint(DesktopPermission permission) {
    switch (permission) {
    case DesktopPermission::notifications:
        return ui::Color("system.red");
    case DesktopPermission::microphone:
        return kit::color(Palette::accent);
    case DesktopPermission::localNetwork:
        return ui::Color("system.teal");
    case DesktopPermission::calendars:
        return ui::Color("system.indigo");
    case DesktopPermission::accessibility:
        return ui::Color("system.purple");
    case DesktopPermission::screenRecording:
        return ui::Color("system.pink");
    case DesktopPermission::contacts:
    case DesktopPermission::fullDiskAccess:
    case DesktopPermission::automation:
        break;
    }
    return ui::Color("system.gray");
}

ui::Node PermissionRows::body(ui::Context& context) const {
    const auto asked = context.state<Asked>("asked", {});
    // Settings lists what this desktop reads: before the first reading a row would show a guess, a reason
    // not true here among them, and then change under the person's eyes. The rows come once read.
    if (inSettings && model->statuses().empty())
        return ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, {});
    const auto rows = model->rows(inSettings);
    std::vector<ui::Node> children;
    for (const auto& row : rows.now)
        children.push_back(rowView(model, row, asked));
    ui::Node caption = ui::Text("For doing things on your Mac (later, only if you use it)");
    caption.font(ui::Font::of(ui::TextStyle::caption, ui::Weight::semibold))
        .foreground(kit::color(Palette::muted))
        .padding(ui::EdgeInsets{12, 14, 4, 14});
    children.push_back(std::move(caption));
    for (const auto& row : rows.later)
        children.push_back(rowView(model, row, asked));
    ui::Node list = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 0}, std::move(children));
    // The request lives with the list, as the window's refresh does: closing the window (or quitting)
    // cancels a request still waiting for its answer.
    list.task(*asked, [model = model, row = asked->row] { return askFor(model, row); });
    return list;
}

ui::Node PermissionsWindow::body(ui::Context& context) const {
    auto model = this->model;
    ui::Node symbol = ui::SymbolImage(ui::sym::bell_badge_fill);
    symbol.font(ui::Font::system(44))
        .foreground(kit::color(Palette::accent))
        .padding(ui::Edge::bottom, 4)
        .accessibilityHidden();
    ui::Node heading = ui::Text(title);
    heading.font(ui::Font::of(ui::TextStyle::title2, ui::Weight::semibold));
    ui::Node lead =
        ui::Text("Each button turns it on, or says what to set up first. Turn on only what you use; you can "
                 "change any of it later in System Settings.");
    lead.font(ui::Font::of(ui::TextStyle::callout))
        .foreground(kit::color(Palette::muted))
        .multilineAlignment(ui::HAlign::center)
        .frame(ui::FrameSpec{.maxWidth = 460});
    ui::Node header = ui::VStack(ui::VStackOptions{ui::HAlign::center, 6},
                                 {std::move(symbol), std::move(heading), std::move(lead)});
    header.padding(ui::EdgeInsets{8, 28, 16, 28});
    ui::Node doneButton = ui::Button("Done", done);
    doneButton.defaultAction().controlSize(ui::ControlSize::large);
    ui::Node footer = ui::HStack({ui::Spacer(), std::move(doneButton)});
    footer.padding(14);
    // The heading and Done keep their place; the rows scroll where the screen is too short for them all.
    ui::Node rows = ui::ScrollView(ui::Node(PermissionRows{model, false}));
    rows.testId("permissions-rows");
    ui::Node content = ui::VStack(ui::VStackOptions{ui::HAlign::center, 0},
                                  {std::move(header), std::move(rows), std::move(footer)});
    content
        .frame(ui::FrameSpec{.width = width})
        // Tied to the window, so that a read still running when it closes (or the program quits) is
        // cancelled; a program gone to the background reads nothing.
        .task(context.env().scenePhase,
              [model, read = context.env().scenePhase != ui::ScenePhase::background] {
                  return refreshModel(model, read);
              });
    return content;
}

} // namespace tandro
