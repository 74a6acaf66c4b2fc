/*
 * Draws the page of social posts with its filter, the plan's usage and one row per post, and
 * presents the sheets for changing and writing a post and the dialog for deleting one. Three
 * states of the page decide what is open: `editing` and `deleting` hold the post concerned,
 * `writing` is a plain flag. The rows share the first two and fill them when pressed; approving
 * goes straight to the model. The rows are drawn from the model's `social`, so its changes to that
 * list are what the user sees.
 */
#include "TandroApp/marketing/pages/social_page.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/pages/page_notes.hpp"
#include "TandroApp/marketing/pages/page_parts.hpp"
#include "ui/symbols.hpp"

#include <utility>
#include <vector>

namespace tandro {

namespace {

using M = MarketingPagesModel;
using Post = M::Post;
using Can = MarketingSocialPostsResponse::Can;

rt::Task<void> loadSocial(std::shared_ptr<M> model) {
    auto loading = model->loadSocial();
    co_await std::move(loading);
}

// Requires `limit` to be set, as it is read without a check here; body adds the line only when it
// is.
ui::Node planLine(const MarketingSocialPostsResponse& social) {
    return kit::Text(std::to_string(social.used) + " of " + std::to_string(*social.limit) +
                         " posts this month on your plan.",
                     {.style = ui::TextStyle::caption, .color = Palette::muted});
}

/// The row of one post. A function object compared with last build's, so that a list whose posts, rights,
/// busy post and locale did not change keeps its rows: one post replaced rebuilds one row.
struct PostRow {
    std::shared_ptr<M> model;
    Can can;
    std::optional<std::string> busy;
    std::string locale;
    ui::State<std::optional<Post>> editing;
    ui::State<std::optional<Post>> deleting;

    // The two states are compared by the address of their value, not by the value. Rows tied to
    // the same states thus stay equal when a sheet or the dialog opens, which changes only what
    // those states hold.
    bool operator==(const PostRow& other) const {
        return model == other.model && can == other.can && busy == other.busy && locale == other.locale &&
               &*editing == &*other.editing && &*deleting == &*other.deleting;
    }

    ui::Node operator()(const Post& post) const {
        const std::string state = M::postState(post.shown.rawValue);
        // A post without a title is headed by the word for its state, which then stands on both
        // sides of the row.
        ui::Node title = kit::Text(post.title.empty() ? state : post.title, {.weight = ui::Weight::semibold});
        title.lineLimit(1);
        // The order matters: a post shown as "bad" gets the bad colour even if its status is still
        // "waiting_approval".
        const auto stateColor = post.shown.rawValue == "bad" ? Palette::badText
                                : SocialPage::waiting(post)  ? Palette::attnText
                                                             : Palette::muted;
        std::vector<ui::Node> parts{
            ui::HStack({.alignment = ui::VAlign::center}, {std::move(title), ui::Spacer(),
                                                           kit::Text(state, {.style = ui::TextStyle::caption,
                                                                             .weight = ui::Weight::semibold,
                                                                             .color = stateColor})})};
        ui::Node words = kit::Text(post.text, {.style = ui::TextStyle::callout});
        words.lineLimit(4);
        parts.push_back(std::move(words));
        parts.push_back(kit::Text(SocialPage::details(post, text::Locale(locale)),
                                  {.style = ui::TextStyle::caption, .color = Palette::muted}));
        // A post that is already out gets no buttons at all.
        if (!post.out)
            parts.push_back(actions(post));
        ui::Node row = ui::VStack({.alignment = ui::HAlign::leading, .spacing = 6}, std::move(parts));
        row.padding(ui::EdgeInsets{4, 0, 4, 0});
        return row;
    }

    // Approve needs the right to publish and a waiting post, while Change and Delete need the
    // right to draft. Change and Delete only fill a state of the page, so nothing is sent until
    // the sheet or the dialog confirms it.
    ui::Node actions(const Post& post) const {
        std::vector<ui::Node> buttons;
        if (can.publish && SocialPage::waiting(post)) {
            // The button keeps its own copy of the post and its own hold on the model, since it is
            // pressed after this function has returned.
            ui::Node approve = ui::Button(
                kit::Text("Approve", {.style = ui::TextStyle::callout, .weight = ui::Weight::semibold}),
                [m = model, post] { app::start(m, m->approve(post)); });
            buttons.push_back(std::move(approve));
        }
        if (can.draft) {
            buttons.push_back(ui::Button(kit::Text("Change", {.style = ui::TextStyle::callout}),
                                         [editing = editing, post] { editing.set(post); }));
            buttons.push_back(ui::Button(
                kit::Text("Delete", {.style = ui::TextStyle::callout}),
                [deleting = deleting, post] { deleting.set(post); }, ui::ButtonRole::destructive));
        }
        // Styled together once all are in, so each button gets the same height whichever rights
        // put it there.
        for (auto& button : buttons)
            button.buttonStyle(ui::ButtonStyle::borderless).frame(ui::FrameSpec{.minHeight = 44});
        ui::Node line = ui::HStack({.alignment = ui::VAlign::center, .spacing = 16}, std::move(buttons));
        // Turns off the buttons of the busy post only. When nothing is busy, `busy` is empty and
        // equals no id.
        line.frame(ui::FrameSpec{.minHeight = 44}).disabled(busy == post.id);
        return line;
    }
};

// The choice is kept by the model and not in the page's state: the picker reads it through show
// and hands a new one to setShow.
ui::Node filter(const std::shared_ptr<M>& m) {
    ui::Binding<std::string> show{[m] { return m->show(); },
                                  [m](std::string value) { m->setShow(std::move(value)); }};
    return ui::Picker("Show", show,
                      std::vector<ui::PickerChoice<std::string>>{{"all", "All"},
                                                                 {"drafts", "Drafts"},
                                                                 {"scheduled", "Scheduled"},
                                                                 {"out", "Out"},
                                                                 {"failed", "Didn\u2019t go out"}},
                      ui::PickerStyle::menu);
}

} // namespace

// Either field is enough. The row's colour and its Approve button both go by this, so they agree
// on which posts are waiting.
bool SocialPage::waiting(const Post& post) {
    return post.status.rawValue == "waiting_approval" || post.shown.rawValue == "waiting";
}

// Each network follows the time after a middle dot, in the post's own order; a post without
// networks shows the time alone.
std::string SocialPage::details(const Post& post, const text::Locale& locale) {
    std::string line = M::when(post.date, post.time, locale);
    for (const auto& network : post.networks)
        line += " \u00B7 " + M::network(network.network);
    return line;
}

ui::Node SocialPage::body(ui::Context& context) const {
    const auto m = model;
    auto editing = context.state<std::optional<Post>>("editing", std::nullopt);
    auto deleting = context.state<std::optional<Post>>("deleting", std::nullopt);
    auto writing = context.state<bool>("writing", false);

    // The filter comes first whether or not a list is held, so it can be changed while the list
    // loads or after a read has failed.
    std::vector<ui::Node> rows{filter(m)};
    const auto& social = m->social.get();
    // A list once held stays in view during later reads; the spinner is for the time before the
    // first one.
    if (social) {
        if (social->limit)
            rows.push_back(planLine(*social));
        if (social->posts.empty())
            rows.push_back(kit::Text("Nothing here yet.", {.color = Palette::muted}));
        // Rows are matched by post id. PostRow carries what a row depends on besides its post, so
        // a change in the rights, the busy post or the locale makes it unequal to the last one.
        rows.push_back(ui::ForEach(
            social->posts, [](const Post& p) { return p.id; },
            PostRow{m, social->can, m->busyId.get(), context.env().locale, editing, deleting}));
        if (social->can.draft) {
            ui::Node add = ui::Button(ui::Label("New post", ui::sym::plus), [writing] { writing.set(true); });
            add.frame(ui::FrameSpec{.minHeight = 44});
            rows.push_back(std::move(add));
        }
    } else if (m->loading.get()) {
        rows.push_back(marketing_pages::spinner());
    }

    // `asked` is the post held when this body was built. If the dialog closes first, the binding
    // below has emptied `deleting` by the time Delete's action runs, and `asked` still names the
    // post.
    ui::DialogOptions confirm{
        .title = "Delete this post?",
        .titleVisible = true,
        .message = "It won\u2019t go out. Posts already out stay on the networks.",
        .actions = {
            ui::DialogAction{"Delete", ui::ButtonRole::destructive,
                             [m, deleting, asked = *deleting] {
                                 // The post asked about, also when the dialog has let it go.
                                 if (const auto post = deleting->has_value() ? *deleting : asked)
                                     app::start(m, m->delete_(*post));
                                 deleting.set(std::nullopt);
                             }},
            ui::DialogAction{"Cancel", ui::ButtonRole::cancel, [deleting] { deleting.set(std::nullopt); }}}};
    // The dialog is open exactly while a post is held. Setting true does nothing, because only a
    // row's Delete button knows which post to ask about; setting false lets the post go.
    ui::Binding<bool> confirming{[deleting] { return deleting->has_value(); },
                                 [deleting](bool shown) {
                                     if (!shown)
                                         deleting.set(std::nullopt);
                                 }};

    rows.push_back(PageNotes::room(m));
    ui::Node page = ui::List(std::move(rows));
    // Each sheet closes by emptying the state that opened it: nullopt for the post being changed,
    // false for writing.
    page.navigationTitle("Social")
        .task([m] { return loadSocial(m); })
        .refreshable([m] { return loadSocial(m); })
        .sheet(
            editing.binding(), [](const Post& p) { return IdentifiedPost{p}.id(); },
            [m, editing](const Post& p) {
                return EditPostSheet{m, p, [editing] { editing.set(std::nullopt); }};
            })
        .sheet(writing.binding(),
               [m, writing] {
                   const auto& now = m->social.peek();
                   // The new-post sheet takes its accounts, rights and limit from the list's
                   // answer, so without one there is only an empty node to show.
                   if (!now)
                       return ui::Node(ui::Empty());
                   return ui::Node(NewPostSheet{m, *now, [writing] { writing.set(false); }});
               })
        .confirmationDialog(confirming, std::move(confirm));
    return page;
}

} // namespace tandro
