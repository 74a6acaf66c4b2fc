#pragma once

#include "TandroApp/inbox/inbox_compose.hpp"
#include "ui/ui.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// The sheet of a new outgoing message: find the person (or type an address), choose e-mail or text and
/// the sender, write it and send it. Searches people 0.3 s after the To field rests. Ends through `done`:
/// with nothing when cancelled, with the new conversation's thread after a send.
struct NewMessageSheet {
    std::shared_ptr<ComposeModel> model;
    std::function<void(std::optional<std::string>)> done;

    ui::Node body(ui::Context& context) const;

    /// A found person's second line: e-mail and phone, those present, joined with " · ".
    [[nodiscard]] static std::string contactLine(const ComposeModel::Person& person);
    /// The pencil that opens the sheet, with its Ctrl+N.
    [[nodiscard]] static ui::Node opener(std::function<void()> open);
};

} // namespace tandro
