#pragma once

#include "TandroApp/settings/settings_page.hpp"
#include "api/wire/org/business_details.hpp"

#include <optional>
#include <string>

namespace tandro {

/// The business details page: the name customers see, how customers reach the business and its tax number,
/// edited in a buffer and saved as the fields that changed.
class BusinessDetailsModel final : public SettingsPage {
public:
    /// The sample address of the e-mail check's note.
    static constexpr const char* sampleEmail = "hello@example.com";

    BusinessDetailsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    rt::Prop<std::optional<BusinessDetailsResponse>> details{};
    // The edit buffer the fields are bound to.
    rt::Prop<std::string> shopName{""};
    rt::Prop<std::string> contactEmail{""};
    rt::Prop<std::string> contactPhone{""};
    rt::Prop<std::string> taxNumber{""};

    rt::Task<void> load();
    /// Checks the e-mail address, then sends only what changed (trimmed); `{}` when only white space changed.
    rt::Task<void> save();

    /// The buffer differs from what is saved, white space included.
    [[nodiscard]] bool changed() const;
    /// Empty, or the whole trimmed text looks like an address.
    [[nodiscard]] bool emailLooksRight() const;
    [[nodiscard]] std::string taxNumberTitle() const;

    /// Whether a whole text (spaces and tabs trimmed first) has the form of an e-mail address.
    static bool looksLikeEmail(const std::string& text);

private:
    void show(const BusinessDetailsResponse& answer);
};

} // namespace tandro
