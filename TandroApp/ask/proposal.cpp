/*
 * Holds the rules that cards and decisions read off a proposal: whether it concerns money, whether
 * it can still be undone, and how its preview turns into lines of text. previewLines builds its
 * lines from label for the keys and number for the numeric values. The two JSON readers turn a
 * decoding exception into none, so callers test for a value instead of catching.
 */
#include "TandroApp/ask/proposal.hpp"

#include "base/json/codec.hpp"
#include "base/text/unicode.hpp"
#include "base/time/iso8601.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

TANDRO_JSON_CODEC(tandro::Proposal)

namespace tandro::proposal_detail {

// Mirrors the nesting of the JSON, {"attachment": {"id": …, "name": …}}.
struct AttachmentBox {
    struct A {
        std::string id;
        std::string name;
    };
    A attachment;
};

BOOST_DESCRIBE_STRUCT(AttachmentBox::A, (), (id, name))
BOOST_DESCRIBE_STRUCT(AttachmentBox, (), (attachment))

} // namespace tandro::proposal_detail

TANDRO_JSON_CODEC(tandro::proposal_detail::AttachmentBox)

namespace tandro {

namespace {

/// The byte length of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    // Continuation and invalid bytes count as one, so a walk over malformed text still moves
    // forward.
    return 1;
}

} // namespace

// The dot matters for invoices: "invoice.send" matches and "invoices" does not, while anything
// that begins with "payment" does. An "amount" or "total" key in the preview is enough by itself,
// whatever its value.
bool Proposal::isMoney() const {
    return kind.starts_with("invoice.") || kind.starts_with("payment") || preview.contains("amount") ||
           preview.contains("total");
}

bool Proposal::canUndo(WallTime now) const {
    if (status != "done" || !undoUntil)
        return false;
    // A time that does not parse means no undo, and so does one exactly equal to `now`.
    const auto until = iso8601::parse(*undoUntil);
    return until && *until > now;
}

std::string Proposal::number(double value) {
    // 2^63: every integral double below it in magnitude converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    // Whole numbers print without a decimal point, 120.0 as "120". The magnitude test comes before
    // the cast because converting a double outside the integer's range is undefined.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < limit)
        return std::to_string(static_cast<std::int64_t>(value));
    // Fractions, huge values and non-finite ones come here; the shortest text that reads back as
    // the same double is written, so 12.5 gives "12.5".
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc())
        return {};
    return std::string(buffer.data(), end);
}

std::vector<std::string> Proposal::previewLines() const {
    if (preview.empty())
        return {};
    // The first of these keys, in this order, that holds non-empty text becomes the only line.
    // With "body" empty, "text" set to "Hi" and "amount" 5, the result is just "Hi".
    for (const char* key : {"body", "message", "text", "reply", "summary"}) {
        auto it = preview.find(key);
        if (it != preview.end()) {
            if (const std::string* text = it->second.ifString(); text && !text->empty())
                return {*text};
        }
    }
    // The map keeps its keys in byte order, which for UTF-8 is code-point order.
    std::vector<std::string> lines;
    // Otherwise up to four entries become "Label: value": "amount" 120 and "dueDate" "Friday" give
    // "Amount: 120" and "Due date: Friday". Empty texts and other kinds of value are skipped and
    // do not use up one of the four.
    for (const auto& [key, value] : preview) {
        if (lines.size() == 4)
            break;
        if (const double* n = value.ifNumber()) {
            lines.push_back(label(key) + ": " + number(*n));
        } else if (const std::string* text = value.ifString(); text && !text->empty()) {
            lines.push_back(label(key) + ": " + *text);
        }
    }
    return lines;
}

// Turns a key into words: "customer_id" becomes "Customer id" and "dueDate" becomes "Due date".
// Each capital starts a new word, so a run of capitals is split into single letters.
std::string Proposal::label(std::string_view key) {
    std::string out;
    for (std::size_t i = 0; i < key.size();) {
        // Clamped to what is left, so a sequence cut off at the end of the key is not counted past
        // it.
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(key[i])), key.size() - i);
        const std::string_view ch = key.substr(i, n);
        i += n;
        if (ch == "_") {
            out += ' ';
            continue;
        }
        const std::string lower = text::lowercased(ch);
        // Both tests are needed: digits and signs have no lower-case form and pass unchanged, and
        // only a character that is already upper case starts a new word.
        if (lower != ch && text::uppercased(ch) == ch) {
            out += ' ';
            out += lower;
        } else {
            out += ch;
        }
    }
    return text::uppercasedFirst(out);
}

std::optional<Proposal> Proposal::fromJSON(std::string_view json) {
    try {
        return json::decode<Proposal>(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::pair<std::string, std::string>> Proposal::attachmentFromJSON(std::string_view json) {
    try {
        auto box = json::decode<proposal_detail::AttachmentBox>(json);
        return std::pair{std::move(box.attachment.id), std::move(box.attachment.name)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tandro
