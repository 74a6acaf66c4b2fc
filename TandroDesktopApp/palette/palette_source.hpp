#pragma once

#include "api/wire/bookings/bookings.hpp"
#include "api/wire/customers/customer_list.hpp"
#include "api/wire/inbox/inbox_list.hpp"
#include "api/wire/invoices/invoices.hpp"
#include "base/async/task.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro {

class APIClient;

/// The upcoming bookings of a business and the zone it shows them in.
struct UpcomingBookings {
    std::vector<BookingsResponse::Item> items;
    std::string timeZone;

    bool operator==(const UpcomingBookings&) const = default;
};

/// The service data the palette lists. Each call throws the client's error unchanged.
class PaletteSource {
public:
    virtual ~PaletteSource() = default;
    virtual rt::Task<std::vector<CustomersResponse::Item>> customers(std::string query) = 0;
    virtual rt::Task<std::vector<InboxListResponse::Item>> conversations(std::string query) = 0;
    virtual rt::Task<UpcomingBookings> upcomingBookings() = 0;
    virtual rt::Task<std::vector<InvoicesResponse::Invoice>> invoices(std::string query) = 0;
};

/// The palette's reads of one business over the service, sent for that business whatever is current later.
class LivePaletteSource final : public PaletteSource {
public:
    static constexpr std::int64_t searchLimit = 5;
    static constexpr std::int64_t bookingsLimit = 100;

    LivePaletteSource(std::shared_ptr<APIClient> client, std::string org)
        : client_(std::move(client)), org_(std::move(org)) {}

    rt::Task<std::vector<CustomersResponse::Item>> customers(std::string query) override;
    rt::Task<std::vector<InboxListResponse::Item>> conversations(std::string query) override;
    rt::Task<UpcomingBookings> upcomingBookings() override;
    rt::Task<std::vector<InvoicesResponse::Invoice>> invoices(std::string query) override;

    [[nodiscard]] const std::string& org() const { return org_; }

private:
    std::shared_ptr<APIClient> client_;
    std::string org_;
};

} // namespace tandro
