#pragma once

#include "TandroApp/website/website_model.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"
#include "ui/core/scroll_proxy.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tandro {

/// The studio assistant's words with its orb: inline Markdown (a text that does not read shows as written);
/// its links open in the person's browser.
struct AssistantText {
    std::string text;

    bool operator==(const AssistantText&) const = default;
    ui::Node body(ui::Context& context) const;
};

/// The card of a saved change: live or not yet, with the version's preview when it is the latest.
struct SavedCard {
    std::shared_ptr<WebsiteModel> model;
    std::string versionId;

    bool operator==(const SavedCard&) const = default;
    ui::Node body(ui::Context& context) const;
};

/// Quick replies: one bordered button per text, each handing its own text to `tap`.
struct ReplyChips {
    std::vector<std::string> items;
    std::function<void(const std::string&)> tap{};

    ui::Node body(ui::Context& context) const;
};

/// One message of the studio chat: the owner's own words as a bubble on the right, anything else as the
/// assistant's column (text, plan, saved card, quick replies under the newest message).
struct ChatBubble {
    std::shared_ptr<WebsiteModel> model;
    WebsiteModel::Message message;

    bool operator==(const ChatBubble&) const = default;
    ui::Node body(ui::Context& context) const;
};

/// The box the owner writes to the studio assistant in: the problem of the last send, the month's help,
/// the draft, the mode switch and the send button.
struct Composer {
    std::shared_ptr<WebsiteModel> model;

    bool operator==(const Composer&) const = default;
    ui::Node body(ui::Context& context) const;
};

/// The conversation column: earlier messages on request, the chat, the reply being written, the running
/// job, and the composer; kept scrolled to the newest entry.
struct StudioChat {
    std::shared_ptr<WebsiteModel> model;

    bool operator==(const StudioChat&) const = default;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
