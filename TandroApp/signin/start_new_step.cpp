/*
 * Asks for a sentence about the business and opens the service's start page with that sentence in
 * the fragment. The text lives in the view's own "words" state, not in the model, and is turned
 * into an address at the moment the button is pressed. The model is used for the session's start
 * page address and for the way back to the start step.
 */
#include "TandroApp/signin/start_new_step.hpp"

#include "TandroApp/kit/orb.hpp"
#include "TandroApp/kit/primary_button.hpp"
#include "TandroApp/kit/quiet_link.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/signin/sign_in_session.hpp"
#include "api/client/url_encoding.hpp"
#include "base/text/trim.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace tandro {

using namespace ui;

namespace {

/// What a fragment may hold as it is, less "&", "=" and "+": the words stay one value of one key.
constexpr CharacterSet
    fragmentWordAllowed("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$'()*,;:/?@");

} // namespace

// Each way this can fail gives back the base address, so the start page still opens, just without
// the words. For example, " Bread & tea " is trimmed, encoded and appended as
// "#p=Bread%20%26%20tea".
std::string StartNewStep::url(const std::string& base, const std::string& words) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(words);
    if (trimmed.empty())
        return base;
    // The parse reports a bad address through its result instead of throwing, and the result is a
    // view into `base`, which must outlive it.
    auto parsed = boost::urls::parse_uri_reference(base);
    if (!parsed)
        return base;
    const std::string encoded = percentEncode(trimmed, fragmentWordAllowed);
    try {
        // The url object owns a copy of the text, which can be edited, unlike the parsed view.
        // Setting the fragment replaces one that the base already had.
        boost::urls::url rebuilt(*parsed);
        // The setter takes text that is already encoded and throws when it is not valid, which the
        // handler below turns into the plain base address. Encoding has to come first, since a raw
        // "&" or "=" among the words would read as a separator.
        rebuilt.set_encoded_fragment("p=" + encoded);
        return std::string(rebuilt.buffer());
    } catch (const std::exception&) {
        return base;
    }
}

Node StartNewStep::body(Context& c) const {
    auto m = model;
    auto words = c.state<std::string>("words", "");
    // The step asks for words first: the keyboard starts in their field.
    auto focus = c.focus("words");
    auto openURL = c.env().openURL;

    Node title = Text("Tell tandro about your business");
    title.font(Font::of(TextStyle::title2, Weight::semibold))
        .tracking(-0.3)
        .foreground(kit::color(Palette::ink))
        .multilineAlignment(HAlign::center);
    Node line = Text("A sentence is plenty. tandro starts on your website while you confirm your email.");
    line.font(Font::of(TextStyle::callout))
        .foreground(kit::color(Palette::muted))
        .multilineAlignment(HAlign::center);
    Node header = VStack({.alignment = HAlign::center, .spacing = 6}, {Orb{28, false}, title, line});
    header.accessibilityElement(AccessibilityChildren::combine);

    Node field = TextField("A flower shop in Calgary with weekend workshops\u2026", words.binding(),
                           {.minLines = 3, .maxLines = 6});
    field.textFieldStyle(TextFieldStyle::plain)
        .padding(12)
        .background(kit::color(Palette::surface), roundedRectangle(12))
        .border(kit::color(Palette::line), 1, roundedRectangle(12))
        .accessibilityLabel("Tell tandro about your business")
        .focused(focus)
        .onAppear([focus] { focus.set(true); })
        .testId("business-words");

    // Copied into a string of its own because the button's closure runs long after this call has
    // returned.
    const std::string base = m->session->appEnvironment().startURL;
    Node caption = Text("You\u2019ll finish on " + std::string(SignInModel::publicWeb) +
                        ". Then come back and sign in with the same email.");
    caption.font(Font::of(TextStyle::caption))
        .foreground(kit::color(Palette::muted))
        .multilineAlignment(HAlign::center);

    Node step = VStack({.alignment = HAlign::center, .spacing = 16},
                       {header, field,
                        PrimaryButton{"Start free", std::nullopt, false, "arrow.right", false,
                                      [openURL, base, words] {
                                          // The environment may hold no opener, and then a press
                                          // does nothing. `*words` is read here, at the press, so
                                          // the address carries the text as it stands then.
                                          if (openURL)
                                              openURL(url(base, *words));
                                      }},
                        caption, QuietLink{"I already have an account", std::nullopt, false, false, [m] {
                                               // The messages and the Apple address are cleared
                                               // before the step changes, because the start step
                                               // shows `problem` as a note and would otherwise open
                                               // with an old one.
                                               m->problem = std::nullopt;
                                               m->fieldError = std::nullopt;
                                               m->appleAddress = std::nullopt;
                                               m->step = SignInModel::Step::start;
                                           }}});
    step.testId("start-new-step");
    return step;
}

} // namespace tandro
