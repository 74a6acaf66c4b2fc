/*
 * Packs a screen picture for a request and holds the rules around the question asked with it.
 * Before the answer it picks the listening words; during it, the count of lit characters and the
 * time limits; afterwards the chips, the retry plan and the closing words. The functions keep no
 * state between calls, so the host passes in what it knows each time, such as whether the question
 * was reached or is still waiting.
 */
#include "device/shell/look.hpp"

#include "base/codec/base64.hpp"
#include "base/json/codec.hpp"
#include "base/random/uuid.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/text/utf8.hpp"
#include "core/kit_brand.hpp"

#include <algorithm>

TANDRO_JSON_CODEC(tandro::device::LookImage)

namespace tandro::device {

namespace {
const std::string& name() {
    return KitBrand::current().name;
}
} // namespace

LookImage LookImage::make(const Bytes& jpeg, std::int64_t w, std::int64_t h,
                          const std::optional<std::string>& app, const std::optional<std::string>& title,
                          bool region) {
    LookImage image{.image = base64Encode(jpeg), .w = w, .h = h};
    if (app) {
        image.app = text::graphemePrefix(*app, 120);
    }
    if (title) {
        image.title = text::graphemePrefix(*title, 160);
    }
    // The field is left unset rather than set to false, so "not a region" has a single form.
    if (region) {
        image.region = true;
    }
    return image;
}

LookImage LookImage::decode(std::string_view json) {
    return json::decode<LookImage>(json);
}

std::string LookImage::encode() const {
    return json::encode(*this);
}

namespace LookWords {

Listening listening(const std::optional<std::string>& app, bool circling) {
    if (circling) {
        return {"Circle to ask", "· only the circled part is sent"};
    }
    if (!app || app->empty()) {
        return {"Listening", "· looking at this window"};
    }
    return {"Listening", "· looking at " + *app};
}

std::optional<std::string> shortTitle(const std::string& title) {
    static const std::vector<std::string> cuts{"|", "—", "–", "·", "-", ":"};
    std::string first;
    // The first cut character ends the title wherever it stands: "Inbox — Mail" gives "Inbox",
    // "Follow-up" gives "Follow", and a title that starts with a cut gives none.
    for (const auto& character : text::graphemes(title)) {
        if (std::find(cuts.begin(), cuts.end(), character) != cuts.end()) {
            break;
        }
        first += character;
    }
    // Trimming comes before the 32-character limit so that leading blanks don't use it up.
    std::string trimmed = text::trimSpacesAndTabs(first);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return text::graphemePrefix(trimmed, 32);
}

std::optional<std::string> about(const std::optional<std::string>& app,
                                 const std::optional<std::string>& title) {
    const std::optional<std::string> t = title ? shortTitle(*title) : std::nullopt;
    if (!app) {
        return t ? std::optional<std::string>("about " + *t) : std::nullopt;
    }
    // A title that only repeats the app's name is dropped: app "Mail" with title "mail - Inbox"
    // reads "about Mail".
    if (!t || text::equalsCaseInsensitive(*t, *app)) {
        return "about " + *app;
    }
    return "about " + *app + " · " + *t;
}

std::int64_t litCount(const std::string& answer, const std::vector<std::string>& spokenSentences) {
    if (spokenSentences.empty()) {
        return 0;
    }
    std::size_t c = 0;
    for (const auto& sentence : spokenSentences) {
        // The extra one stands for the blank between sentences, so one 14-character sentence puts
        // `c` at 15.
        c += text::graphemeCount(sentence) + 1;
    }
    const auto characters = text::graphemes(answer);
    // The last sentence has no blank after it, so the sum can pass the end: "Hi." spoken in full
    // counts 4 against 3 characters and returns 3. The check also keeps the index below in range.
    if (c >= characters.size()) {
        return static_cast<std::int64_t>(characters.size());
    }
    std::size_t end = c;
    while (end < characters.size() && characters[end] != " " && characters[end] != "\n") {
        ++end;
    }
    return static_cast<std::int64_t>(end);
}

} // namespace LookWords

namespace LookChips {

std::string Chip::title() const {
    if (const auto* step = std::get_if<Step>(&value)) {
        return step->label;
    }
    if (std::holds_alternative<ShowMeWhere>(value)) {
        return "Show me where";
    }
    if (std::holds_alternative<OpenInChat>(value)) {
        return "Open in chat";
    }
    return "Try again";
}

std::vector<Chip> chips(const std::vector<std::string>& nextSteps, bool hasWindow) {
    std::vector<Chip> out;
    if (hasWindow) {
        out.push_back(Chip::showMeWhere());
    }
    out.push_back(Chip::openInChat());
    // At most one step becomes a chip, the first that isn't blank and fits in 32 characters. It
    // keeps its place in `nextSteps`, so {"", "Save it"} gives "Save it" with index 1.
    for (std::size_t i = 0; i < nextSteps.size(); ++i) {
        const auto& step = nextSteps[i];
        if (!text::trimSpacesAndTabs(step).empty() && text::graphemeCount(step) <= 32) {
            out.push_back(Chip::step(step, static_cast<std::int64_t>(i)));
            break;
        }
    }
    return out;
}

std::vector<Chip> failed(bool canRetry) {
    if (canRetry) {
        return {Chip::tryAgain(), Chip::openInChat()};
    }
    return {Chip::openInChat()};
}

} // namespace LookChips

namespace LookRetry {

std::optional<Plan> plan(const std::string& clientId, bool reached, bool waiting) {
    if (reached || waiting) {
        return std::nullopt;
    }
    // A known id is used again, so the resend still counts as the same message; only without one
    // is a new id made.
    if (!clientId.empty()) {
        return Plan{clientId, false};
    }
    return Plan{text::uppercased(makeUuid()), true};
}

} // namespace LookRetry

namespace LookWait {

bool expired(rt::Instant askedAt, std::optional<rt::Instant> progressAt, rt::Instant now) {
    // Once there is progress, the time of asking no longer matters: asked at 0 s with the last
    // progress at 100 s, the wait expires at 160 s, not at 120 s. Reaching a limit exactly already
    // counts as expired.
    if (progressAt) {
        return now - *progressAt >= rt::secs(stall);
    }
    return now - askedAt >= rt::secs(firstWords);
}

std::string endWords(bool partial, bool reached) {
    // A partial answer is checked first and wins whatever `reached` says. "Try again?" appears
    // only for a question that was not reached, in line with LookRetry::plan, which gives no plan
    // for one that was.
    if (partial) {
        return name() + " stopped partway through. If the rest comes, it'll be in the chat.";
    }
    if (reached) {
        return "No answer yet. If one comes, it'll be in the chat.";
    }
    return name() + " didn't get that. Try again?";
}

std::string droppedWords(bool reached) {
    return "The connection dropped before " + name() +
           (reached ? " answered. If an answer comes, it'll be in the chat." : " got that. Try again?");
}

} // namespace LookWait

} // namespace tandro::device
