#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/customers/customers_model.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "platform/contacts/contacts_source.hpp"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tandro {

using platform::ContactsAccess;
using platform::PickedContact;

/// One import of customers from the person's address books into the business:
/// the access, the contacts read once and sorted by name, whether each can
/// become a customer, the picks, and the import itself (four at a time, each
/// contact searched for by e-mail and number before it is created under a key
/// of its own). Main thread only; the customers screen makes one per "From
/// Contacts…" and drops it with the sheet.
class ContactsImportModel final : public rt::Observable, public app::ModelCalls {
public:
    enum class Phase { starting, explain, denied, loading, picking, importing, done };
    enum class Fit { ok, noEmail, known };
    struct Outcome {
        std::vector<std::string> added;
        std::vector<std::string> already;
        /// Name and reason.
        std::vector<std::pair<std::string, std::string>> failed;
        bool operator==(const Outcome&) const = default;
    };
    /// How one contact's import ended; the reason of a failure.
    struct Added {
        enum class Kind { failed, added, already };
        Kind kind = Kind::failed;
        std::string reason{};
        bool operator==(const Added&) const = default;
    };

    /// At most this many contacts are sent at once.
    static constexpr std::size_t inFlight = 4;

    ContactsImportModel(std::shared_ptr<platform::ContactsSource> source,
                        std::shared_ptr<CustomersModel> customers, std::shared_ptr<APIClient> client);

    rt::Prop<Phase> phase{Phase::starting};
    rt::Prop<ContactsAccess> access{ContactsAccess::notAsked};
    rt::Prop<std::vector<PickedContact>> contacts{};
    // The reading problem is the runner's `problem`.
    rt::Prop<std::set<std::string>> selected{};
    rt::Prop<std::string> search{};
    rt::Prop<std::int64_t> progress{0};
    rt::Prop<std::int64_t> total{0};
    rt::Prop<Outcome> outcome{};
    /// The idempotency key of each contact an import has handled, kept for its
    /// retries.
    rt::Prop<std::map<std::string, std::string>> keys{};

    const std::shared_ptr<CustomersModel>& customers() const { return customers_; }

    /// Reads the access, then explains, says it is refused, or reads the
    /// contacts.
    rt::Task<void> start();
    /// After the explanation: asks for the access, then reads the contacts or
    /// says it is refused.
    rt::Task<void> allow();
    /// Reads and sorts the contacts; the retry after a reading problem.
    rt::Task<void> load();
    /// Imports `addable()`; run again after a run with failures it retries the
    /// failed ones still picked.
    rt::Task<void> importPicked();

    /// The contacts matching `search` in their name, company or e-mail addresses.
    [[nodiscard]] std::vector<PickedContact> shown() const;
    /// The picked contacts an import would send.
    [[nodiscard]] std::vector<PickedContact> addable() const;
    /// Whether a contact can be added: a usable e-mail and no loaded customer
    /// with that e-mail or number.
    [[nodiscard]] Fit fit(const PickedContact& contact) const;
    /// The contact's first phone number that normalises in the business's region.
    [[nodiscard]] std::optional<std::string> phone(const PickedContact& contact) const;
    /// "CH" for a business in francs, else "CA".
    [[nodiscard]] std::string region() const;

    /// The contact's first usable e-mail address, trimmed and lower-cased.
    static std::optional<std::string> email(const PickedContact& contact);
    /// One number in international form for the region ("CA" or "CH"), or none.
    static std::optional<std::string> phone(std::string_view text, std::string_view country);
    /// The text itself when it is "+" and 7 to 15 number characters not starting
    /// with "0".
    static std::optional<std::string> valid(std::string_view text);

private:
    struct Job;
    struct Known;
    rt::Task<void> readContacts();
    rt::Task<std::pair<Job, Added>> run(Job job, std::string org, std::string country, std::string language);
    void record(const Job& job, const Added& result);
    /// The loaded customers' e-mails and numbers, made again after the list or
    /// the currency changes.
    const Known& known() const;

    std::shared_ptr<platform::ContactsSource> source_;
    std::shared_ptr<CustomersModel> customers_;
    std::shared_ptr<APIClient> client_;
    mutable std::shared_ptr<Known> known_;
};

} // namespace tandro
