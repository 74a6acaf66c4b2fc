#pragma once

#include "TandroApp/app/web_page.hpp"
#include "TandroApp/inbox/inbox_model.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro {

/// The inbox section: the header (view and channel menus, new message, search, the drafts banner and the
/// problem note) over the conversation list, the open conversation and its customer's facts side by side,
/// and the undo bar over the bottom edge. Loads again whenever the view, channel or search changes (after
/// 0.3 s of quiet once a search is typed) and keeps the list fresh while shown.
struct InboxView {
    std::shared_ptr<InboxModel> model;
    app::WebPage webPage;

    ui::Node body(ui::Context& context) const;

    /// The list pane: the loading line, the empty words, or the rows in their sections.
    ui::Node list() const;
    /// The list pane whose selection notes in `walked` the row it moved to; a click or Return on a row opens
    /// it (`walked` empty, the row selected).
    ui::Node list(std::optional<ui::Binding<std::optional<std::string>>> walked) const;
    /// One row with its menu.
    ui::Node rowView(const InboxModel::Row& row) const;
    /// Done, Snooze, Mark as read or unread, Star or Unstar.
    std::vector<ui::MenuItem> rowActions(const InboxModel::Row& row) const;
    /// What the last removing action did, with "Undo", for 5 seconds.
    ui::Node undoBar() const;

    /// A view's entry in the view menu: its title, with " · " and its count when it has one above 0.
    [[nodiscard]] static std::string entry(InboxShown shown, const std::optional<InboxModel::Counts>& counts);
    /// "1 draft waits for your OK", "2 drafts wait for your OK".
    [[nodiscard]] static std::string draftsBanner(std::int64_t count);
    /// The undo bar's words: the first word of the name, " · " and what was done.
    [[nodiscard]] static std::string undoWords(const InboxModel::Undo& undo);
};

} // namespace tandro
