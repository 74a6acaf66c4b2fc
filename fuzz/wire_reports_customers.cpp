// Reports and customers wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/customers/customer_detail.hpp"
#include "api/wire/customers/customer_import.hpp"
#include "api/wire/customers/customer_list.hpp"
#include "api/wire/customers/customer_timeline.hpp"
#include "api/wire/reports/end_of_day.hpp"
#include "api/wire/reports/sales_overview.hpp"
#include "api/wire/reports/sales_reports.hpp"
#include "api/wire/reports/today_report.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_reports_customers) {
    fuzz::wireTypes<TodayReportResponse, SalesOverviewResponse, SalesReportsResponse, EndOfDayResponse,
                    CustomersResponse, CustomerResponse, CustomerTimelineResponse, CustomerImportBody>(input);
}
