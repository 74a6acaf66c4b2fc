/*
 * Lays out the studio's wide pane from one shared WebsiteModel: a header row, a divider and a work
 * area with the chat and the preview. The pane's own choices (phone width, reload count, which
 * half shows when narrow) live in the context's state, while the site, runner, stream and preview
 * address are read from the model. Both halves are built on each call of body, then handed to a
 * layout function that places them by the size it is given. Leaving and publishing go out through
 * the close and review callbacks.
 */
#include "TandroApp/website/studio_pane.hpp"

#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/website/preview_pane.hpp"
#include "TandroApp/website/studio_chat.hpp"
#include "TandroApp/website/website_format.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <algorithm>

namespace tandro {

ui::Node StudioPane::streamBadge(const std::shared_ptr<WebsiteModel>& model) {
    ui::Node badge = ui::Empty();
    if (model->stream.get() == WebsiteModel::StreamState::lost) {
        badge = ui::Label("Reconnecting\u2026", std::string(ui::sym::wifi_exclamationmark));
        badge.foreground(kit::color(Palette::warnText));
    } else if (const auto& runner = model->runner.get(); runner && runner->paused) {
        badge = ui::Label("Studio is paused for a moment", std::string(ui::sym::pause_circle));
        badge.foreground(kit::color(Palette::muted));
    } else {
        // Leaves before the font and test id are set, so an empty badge cannot be found as
        // stream-badge.
        return badge;
    }
    badge.font(ui::Font::of(ui::TextStyle::caption)).testId("stream-badge");
    return badge;
}

ui::Node StudioPane::body(ui::Context& context) const {
    // A copy of the shared pointer, so the browser button's closure can hold the model by value
    // and keep it alive after this StudioPane is gone.
    const auto m = model;
    auto phoneWidth = context.state<bool>("phoneWidth", false);
    auto reload = context.state<std::int64_t>("reload", 0);
    // Can be empty: the title then falls back to "Website", the status line to no words, and
    // Publish is left out.
    const auto& site = m->site.get();

    ui::Node back = ui::Button(ui::SymbolImage(std::string(ui::sym::chevron_left)), close);
    back.buttonStyle(ui::ButtonStyle::bordered)
        .accessibilityLabel("Back to Website")
        .keyboardShortcut(ui::Key::escape(), ui::KeyModifiers::none);

    ui::Node name = kit::Text(site ? site->name : "Website", {.style = ui::TextStyle::headline});
    name.lineLimit(1);
    ui::Node subtitle = ui::Empty();
    if (m->waiting()) {
        subtitle = ui::Label("1 change not live yet", std::string(ui::sym::circle_fill));
        subtitle.font(ui::Font::of(ui::TextStyle::caption)).foreground(kit::color(Palette::accentText));
    } else {
        subtitle = kit::Text(site ? WebsiteFormat::status(*site).first : "",
                             {.style = ui::TextStyle::caption, .color = Palette::muted});
    }
    ui::Node titles = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 1}, {name, subtitle});

    ui::Node size = ui::Picker(
        ui::Empty(), phoneWidth.binding(),
        std::vector<ui::PickerChoice<bool>>{{false, "Computer", std::string(ui::sym::desktopcomputer)},
                                            {true, "Phone", std::string(ui::sym::iphone)}},
        ui::PickerStyle::segmented);
    size.accessibilityLabel("Preview size").frame(ui::FrameSpec{.width = 100});

    // The press only raises a count. The page's id below is built from it, so it turns from
    // preview-0 to preview-1 and the page starts over.
    ui::Node again = ui::Button(ui::SymbolImage(std::string(ui::sym::arrow_clockwise)),
                                [reload] { reload.set(reload.get() + 1); });
    again.buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel("Reload the preview");

    std::vector<ui::Node> header{back, titles, ui::Spacer()};
    const auto preview = m->previewURL();
    if (preview) {
        ui::Node open = ui::Button(ui::SymbolImage(std::string(ui::sym::arrow_up_right_square)),
                                   [browser = context.env().get(browserEnvironment), m] {
                                       // Asks for the address again at the press, so it opens what
                                       // the model gives then and not what it gave when the header
                                       // was built. With no address or no browser the press does
                                       // nothing.
                                       if (const auto now = m->previewURL(); now && browser)
                                           browser->open(*now, "the preview of your website");
                                   });
        open.buttonStyle(ui::ButtonStyle::borderless).accessibilityLabel("Open the preview in your browser");
        header.push_back(std::move(open));
    }
    header.push_back(streamBadge(m));
    // Two separate questions: can.publish decides whether the button exists, canPublish() whether
    // it can be pressed. The press calls review, so it does not publish by itself.
    if (site && site->can.publish) {
        ui::Node publish =
            PrimaryButton{"Publish",
                          std::nullopt,
                          false,
                          std::nullopt,
                          !m->canPublish(),
                          review,
                          ui::KeyboardShortcut{ui::Key::returnKey(), ui::KeyModifiers::command}};
        publish.frame(ui::FrameSpec{.width = 110});
        header.push_back(std::move(publish));
    }
    ui::Node top = ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, std::move(header));
    top.padding(ui::EdgeInsets{10, 16, 10, 16});

    ui::Node chat = StudioChat{m};
    chat.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity}).id("studio-chat");
    ui::Node page =
        PreviewPane{preview, m->demo.get(), *phoneWidth, true, demo::storyOf(m->org()), m->latestLive()};
    // Each reload is a new page, loading the same address from the start.
    page.id("preview-" + std::to_string(*reload)).padding(ui::EdgeInsets{0, 12, 12, 12});
    // The preview's own controls go with it, so none of them acts on a preview that is not shown.
    ui::Node controls =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 10}, {ui::Spacer(), size, again});
    controls.padding(ui::EdgeInsets{8, 12, 8, 12});
    ui::Node shown = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {controls, page});
    shown.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity}).id("studio-preview");
    ui::Node line = ui::ColorFill(kit::color(Palette::line));
    line.id("studio-line");

    // Where the preview would be too narrow to read beside the chat, the two take turns in the whole width.
    auto previewing = context.state<bool>("previewing", false);
    ui::Node which = ui::Picker(ui::Empty(), previewing.binding(),
                                std::vector<ui::PickerChoice<bool>>{{false, "Chat"}, {true, "Preview"}},
                                ui::PickerStyle::segmented);
    which.accessibilityLabel("Show").frame(ui::FrameSpec{.width = 200}).testId("studio-switch");
    ui::Node switchRow =
        ui::HStack({.alignment = ui::VAlign::center, .spacing = 0}, {ui::Spacer(), which, ui::Spacer()});
    switchRow.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .id("studio-switch-row");
    ui::Node work = ui::Placed([chat, line, shown, switchRow, alone = *previewing](ui::Size size) {
        constexpr double chatWidth = 380, previewLeast = 320, switchHeight = 44;
        // 380 for the chat, 1 for the line and 320 for the preview make 701: at 701 both stand
        // side by side with the preview at exactly 320, at 700 they take turns.
        if (size.width < chatWidth + 1 + previewLeast) {
            // The chosen half starts under the 44 of the switch and the 1 of the line: a height of
            // 600 leaves 555. The max keeps the height from going below zero in a pane shorter
            // than 45.
            const ui::Rect below{0, switchHeight + 1, size.width,
                                 std::max(0.0, size.height - switchHeight - 1)};
            return std::vector<ui::Placement>{{{0, 0, size.width, switchHeight}, switchRow},
                                              {{0, switchHeight, size.width, 1}, line},
                                              {below, alone ? shown : chat}};
        }
        return std::vector<ui::Placement>{
            {{0, 0, chatWidth, size.height}, chat},
            {{chatWidth, 0, 1, size.height}, line},
            {{chatWidth + 1, 0, size.width - chatWidth - 1, size.height}, shown}};
    });
    work.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    ui::Node pane = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 0}, {top, ui::Divider(), work});
    pane.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity}).testId("studio-pane");
    return pane;
}

} // namespace tandro
