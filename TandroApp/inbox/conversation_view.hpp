#pragma once

#include "TandroApp/inbox/conversation_model.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>

namespace tandro {

/// The open conversation beside the inbox list: its top bar (take it, done or open again, snooze or wake),
/// the messages by day scrolled to the newest, the assistant's waiting draft, and the reply box. Loads the
/// conversation and keeps it fresh while shown.
struct ConversationView {
    std::shared_ptr<ConversationModel> model;
    /// With its own top bar.
    bool wide = true;
    /// Another text field of the screen has the keyboard, so the plain E key types rather than files.
    bool typingElsewhere = false;
    /// Set where the list does not show beside it: the top bar leads back to the list.
    std::function<void()> back{};
    /// Set where the list's header does not show: the top bar starts a new message in its place.
    std::function<void()> compose{};

    ui::Node body(ui::Context& context) const;

    /// `typing`: a text field has the keyboard.
    ui::Node topBar(bool typing) const;
    /// `shortcut`: whether Ctrl+Return approves (it sends the reply while the reply is being written).
    ui::Node draftCard(const ConversationModel::Draft& draft, bool shortcut, ui::Binding<bool> writing) const;
    ui::Node replyBox(ui::Binding<bool> writing) const;
    ui::Node targetPicker() const;
    ui::Node noteLine(const SendNote& note) const;

    /// Whether the send button takes a press: a reply that is not blank, and no send running.
    [[nodiscard]] static bool canSend(const ConversationModel& model);

    // The way back is made anew by each build of the inbox and leads to the same place: whether there is one
    // is what counts.
    bool operator==(const ConversationView& other) const {
        return model == other.model && wide == other.wide && typingElsewhere == other.typingElsewhere &&
               static_cast<bool>(back) == static_cast<bool>(other.back) &&
               static_cast<bool>(compose) == static_cast<bool>(other.compose);
    }
};

} // namespace tandro
