// Till wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/till/cash_drawer.hpp"
#include "api/wire/till/catalog.hpp"
#include "api/wire/till/discounts.hpp"
#include "api/wire/till/register.hpp"
#include "api/wire/till/sales.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_till) {
    fuzz::wireTypes<CatalogResponse, DiscountsResponse, DrawerDayResponse, RegisterContextResponse,
                    RegisterSettingsSaveBody, SaleCashResponse, SaleDiscountBody, CardPaymentResponse>(input);
}
