/*
 * Fills an edit buffer from the service's answer and sends back the fields whose trimmed text
 * differs from it. load() and a successful save() both end in show(), which sets the saved copy
 * and the buffer fields together, so changed() is false again until a field is edited. Null and
 * empty text count as the same value throughout. A save needs a business, a loaded copy and a
 * changed buffer, and must pass the e-mail check before a request is built.
 */
#include "TandroApp/settings/business_details_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/settings_team_endpoints.hpp"
#include "base/text/regex.hpp"
#include "base/text/trim.hpp"

namespace tandro {

namespace {

// Hands out a reference, so the empty text is a static that outlives the call; a temporary here
// would leave the caller with a dangling reference.
const std::string& saved(const json::Nullable<std::string>& value) {
    static const std::string empty;
    return value ? *value : empty;
}

// Nothing when the trimmed edit equals the saved value; otherwise the trimmed edit.
std::optional<std::string> difference(const std::string& edited, const json::Nullable<std::string>& stored) {
    std::string trimmed = text::trimWhitespaceAndNewlines(edited);
    // Clearing a field is a change: with "Ann" stored, an empty edit gives an engaged empty text,
    // while " Ann " gives nothing. With null stored, an edit of blanks gives nothing too.
    if (trimmed == saved(stored))
        return std::nullopt;
    return trimmed;
}

} // namespace

BusinessDetailsModel::BusinessDetailsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : SettingsPage(std::move(client), std::move(org)) {}

void BusinessDetailsModel::show(const BusinessDetailsResponse& answer) {
    details = answer;
    shopName = saved(answer.shopName);
    contactEmail = saved(answer.contactEmail);
    contactPhone = saved(answer.contactPhone);
    taxNumber = saved(answer.taxNumber);
}

rt::Task<void> BusinessDetailsModel::load() {
    const auto id = org();
    if (!id)
        co_return;
    auto reading = read(client()->send<API::BusinessDetails>({.org = *id}));
    auto answer = co_await std::move(reading);
    if (answer)
        show(*answer);
}

bool BusinessDetailsModel::changed() const {
    const auto& stored = details.get();
    if (!stored)
        return false;
    return shopName.get() != saved(stored->shopName) || contactEmail.get() != saved(stored->contactEmail) ||
           contactPhone.get() != saved(stored->contactPhone) || taxNumber.get() != saved(stored->taxNumber);
}

bool BusinessDetailsModel::looksLikeEmail(const std::string& text) {
    static const text::Regex pattern("[^@\\s]+@[^@\\s]+\\.[A-Za-z]{2,}");
    try {
        return pattern.matchesWhole(text::trimSpacesAndTabs(text));
    } catch (const std::exception&) {
        return false;
    }
}

bool BusinessDetailsModel::emailLooksRight() const {
    const std::string trimmed = text::trimSpacesAndTabs(contactEmail.get());
    return trimmed.empty() || looksLikeEmail(trimmed);
}

std::string BusinessDetailsModel::taxNumberTitle() const {
    const auto& stored = details.get();
    if (stored && stored->taxNumberKind == BusinessDetailsResponse::TaxNumberKind::ca)
        return "GST/HST number";
    if (stored && stored->taxNumberKind == BusinessDetailsResponse::TaxNumberKind::ch)
        return "VAT number";
    return "Tax number";
}

rt::Task<void> BusinessDetailsModel::save() {
    const auto id = org();
    if (!id || !details.peek() || !changed())
        co_return;
    if (!emailLooksRight()) {
        problem = Problem{"Check the email for customers.", std::string("It looks like ") + sampleEmail + ".",
                          Problem::Tone::attention};
        co_return;
    }
    // The reference points into details, which show() replaces later, so it is used up before the
    // co_await below.
    const auto& stored = *details.peek();
    BusinessDetailsSaveBody body;
    body.shopName = difference(shopName.peek(), stored.shopName);
    body.contactEmail = difference(contactEmail.peek(), stored.contactEmail);
    body.contactPhone = difference(contactPhone.peek(), stored.contactPhone);
    body.taxNumber = difference(taxNumber.peek(), stored.taxNumber);
    auto writing = write(client()->raw<API::BusinessDetailsSave>(std::move(body), {.org = *id}));
    auto bytes = co_await std::move(writing);
    // A write without an answer leaves the buffer and the saved copy alone, so the edits are still
    // there to send again.
    if (!bytes)
        co_return;
    try {
        show(decode<BusinessDetailsResponse>(*bytes));
    } catch (...) {
        // An answer of another shape is dropped without a word.
    }
}

} // namespace tandro
