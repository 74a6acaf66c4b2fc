/*
 * Turns the session into a plain snapshot, the snapshot into menu rows, and the rows into menu
 * items. Only the first step reads the session; the label and the rows depend on the snapshot
 * alone, so equal snapshots give equal rows.
 */
#include "TandroDesktop/chrome/menu_bar.hpp"

#include "TandroApp/session/session_model.hpp"

#include <algorithm>

namespace tandro {

namespace {

// Both are required: signed in without a name, the menu says "Not signed in", while
// MenuBarLabel::count still reports the waiting count.
bool showsPerson(const MenuBarState& state) {
    return state.signedIn && state.person.has_value();
}

} // namespace

MenuBarState MenuBarState::of(const SessionModel& session, std::string displayName,
                              std::optional<std::string> shortcutLabel) {
    MenuBarState state;
    state.displayName = std::move(displayName);
    state.signedIn = session.phase() == SessionModel::Phase::signedIn;
    if (const auto& person = session.person())
        state.person = person->name;
    if (const auto business = session.currentBusiness())
        state.business = business->name;
    // Home is read whatever the phase, so the session must have one even while nobody is signed
    // in.
    state.hasToday = session.home->today().has_value();
    state.needsCount = session.home->needsCount();
    state.moneyToday = session.home->moneyToday();
    state.shortcutLabel = std::move(shortcutLabel);
    return state;
}

std::int64_t MenuBarLabel::count(const MenuBarState& state) {
    // A negative count reads as 0, and so does any count while signed out.
    return state.signedIn ? std::max<std::int64_t>(state.needsCount, 0) : 0;
}

std::string MenuBarLabel::accessibilityLabel(const MenuBarState& state) {
    const std::int64_t n = count(state);
    if (n == 0)
        return state.displayName;
    return state.displayName + ", " + std::to_string(n) + " waiting for you";
}

std::string MenuBarMenu::waitingWords(std::int64_t count) {
    if (count == 1)
        return "1 thing needs you";
    if (count > 0)
        return std::to_string(count) + " things need you";
    // Zero and negative counts both end here.
    return "Nothing needs you right now";
}

std::vector<MenuBarMenu::Row> MenuBarMenu::rows(const MenuBarState& state) {
    using K = Row::Kind;
    std::vector<Row> rows;
    const Row divider{K::divider};
    if (showsPerson(state)) {
        rows.push_back({K::line, "Signed in as " + *state.person});
        rows.push_back({K::line, state.business.value_or("Me")});
        // Until a day has loaded these rows are left out, so a default count of 0 does not appear
        // as "Nothing needs you right now".
        if (state.business && state.hasToday) {
            rows.push_back(divider);
            rows.push_back({K::button, waitingWords(state.needsCount), Action::showMain});
            if (state.moneyToday)
                rows.push_back({K::line, "Today: " + *state.moneyToday});
        }
        rows.push_back(divider);
        std::string ask = "Ask tandro\u2026";
        // The shortcut is shown as part of the text only. The row sets no key of its own, unlike
        // the Open and Quit rows.
        if (state.shortcutLabel)
            ask += "  " + *state.shortcutLabel;
        rows.push_back({K::button, ui::own(ask), Action::ask});
        if (state.business)
            rows.push_back({K::button, "Needs your OK\u2026", Action::approvals});
    } else {
        rows.push_back({K::line, "Not signed in"});
    }
    // From here on the rows are the same whether someone is signed in or not.
    rows.push_back(divider);
    rows.push_back({K::button, "Open " + state.displayName, Action::showMain, 'o'});
    rows.push_back({K::button, "Permissions\u2026", Action::permissions});
    rows.push_back({K::button, "Settings\u2026", Action::settings});
    rows.push_back(divider);
    rows.push_back({K::button, "Quit " + state.displayName, Action::quit, 'q'});
    return rows;
}

std::vector<ui::MenuItem> MenuBarMenu::items(const std::vector<Row>& rows,
                                             std::function<void(Action)> perform) {
    std::vector<ui::MenuItem> items;
    for (const Row& row : rows) {
        switch (row.kind) {
        case Row::Kind::divider:
            items.push_back(ui::MenuItem::divider());
            break;
        case Row::Kind::line:
            // A line that cannot be chosen.
            items.push_back(ui::MenuItem::button(row.text, {}).withDisabled(true));
            break;
        case Row::Kind::button: {
            // Each button holds its own copy of the callback and action, because a click comes
            // after this loop has ended. With an empty callback the click does nothing.
            ui::MenuItem item = ui::MenuItem::button(row.text, [perform, action = row.action] {
                if (perform)
                    perform(action);
            });
            // The character becomes a one-letter key: 'q' gives Command with "q".
            if (row.key)
                item.shortcut =
                    ui::KeyboardShortcut{ui::Key(std::string(1, *row.key)), ui::KeyModifiers::command};
            items.push_back(std::move(item));
            break;
        }
        }
    }
    return items;
}

} // namespace tandro
