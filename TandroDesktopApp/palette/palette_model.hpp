#pragma once

#include "TandroApp/app/app_section.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroDesktopApp/palette/palette_source.hpp"
#include "TandroDesktopApp/palette/palette_vocabulary.hpp"
#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/business.hpp"
#include "platform/filesearch/found_file.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// One opening of the palette: what is typed, the scope, the groups of results and the highlighted one, and
/// the searches behind them. Main thread only.
class PaletteModel final : public rt::Observable, public app::ModelCalls {
public:
    /// What pages and actions may be offered.
    struct Context {
        std::vector<AppSection> sections;
        std::vector<Business> businesses;
        /// None in the personal space.
        std::optional<std::string> currentOrg;
        bool canApprove = false;

        bool operator==(const Context&) const = default;
    };

    /// What one search found.
    struct Found {
        std::vector<CustomersResponse::Item> people;
        std::vector<InboxListResponse::Item> conversations;
        std::vector<BookingsResponse::Item> bookings;
        std::string bookingsTimeZone = "UTC";
        std::vector<InvoicesResponse::Invoice> invoices;
        std::vector<platform::FoundFile> files;

        bool operator==(const Found&) const = default;
    };

    /// At most this many upcoming bookings are shown for a query.
    static constexpr std::size_t bookingsShown = 5;

    PaletteModel(std::shared_ptr<PaletteSource> source, std::shared_ptr<platform::PaletteFileSearch> files,
                 Context context);

    rt::Prop<std::string> query{};
    rt::Prop<PaletteScope> scope{PaletteScope::all};
    rt::Prop<std::vector<PaletteGroup>> groups{};
    rt::Prop<std::optional<std::string>> selectedId{};
    /// A service search is running.
    rt::Prop<bool> searching{false};

    [[nodiscard]] const Context& context() const { return context_; }
    [[nodiscard]] const std::shared_ptr<PaletteSource>& source() const { return source_; }
    [[nodiscard]] const std::shared_ptr<platform::PaletteFileSearch>& fileSearch() const { return files_; }

    /// Every group's items, in group order.
    [[nodiscard]] std::vector<PaletteItem> items() const;
    /// The highlighted item: the one named by `selectedId`, else the first; none without items.
    [[nodiscard]] std::optional<PaletteItem> selected() const;
    /// What the ask key does: attach the selected file, else ask the trimmed query (none when blank).
    [[nodiscard]] std::optional<PaletteTarget> askTarget() const;

    /// Searches for the current query and scope and rebuilds the groups; a search overtaken by a newer query
    /// or cancelled changes nothing but `searching`.
    rt::Task<void> search();
    /// Moves the selection by `step` items, stopping at either end.
    void move(int step);
    /// Selects the item the pointer is over.
    void select(const PaletteItem& item);
    /// Whether the pointer chose the selection: its row is under the pointer, already in view.
    [[nodiscard]] bool pointed() const { return pointed_; }
    void cycleScope(int step);

    static std::vector<PaletteGroup> build(const std::string& query, PaletteScope scope, const Found& found,
                                           const Context& context);
    /// Whether every space-separated word of the query is in the text, ignoring case (not accents).
    static bool matches(const std::string& query, const std::string& text);
    /// The bookings shown for a query: not cancelled, every word in who booked, the service or the host; at
    /// most five.
    static std::vector<BookingsResponse::Item> matching(const std::vector<BookingsResponse::Item>& bookings,
                                                        const std::string& query);

    // The items of each kind.
    static PaletteItem person(const CustomersResponse::Item& customer);
    static PaletteItem conversation(const InboxListResponse::Item& row);
    static PaletteItem booking(const BookingsResponse::Item& booking, const std::string& timeZone);
    static PaletteItem invoice(const InvoicesResponse::Invoice& invoice);
    static PaletteItem file(const platform::FoundFile& file);
    static std::vector<PaletteItem> pages(const Context& context);
    static std::vector<PaletteItem> actions(const Context& context);
    /// Money in the currency's own minor units ("CAD" when the code is empty), in the person's locale.
    static std::string money(std::int64_t minor, const std::string& currency);

protected:
    /// Nothing of a failed read is shown: that kind is only absent.
    bool refused(const APIError& error, app::Call call) override;

private:
    void rebuild(const std::string& q, const Found& found);
    rt::Task<void> fetchBookings();

    std::shared_ptr<PaletteSource> source_;
    std::shared_ptr<platform::PaletteFileSearch> files_;
    Context context_;
    bool pointed_ = false;
    rt::Prop<std::optional<UpcomingBookings>> bookingsCache_{};
    rt::Prop<bool> bookingsRefused_{false};
};

} // namespace tandro
