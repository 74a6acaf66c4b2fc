// Orders and invoices wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/invoices/credit_preview.hpp"
#include "api/wire/invoices/invoice_record.hpp"
#include "api/wire/invoices/write_off.hpp"
#include "api/wire/orders/fulfilment.hpp"
#include "api/wire/orders/order_shipping.hpp"
#include "api/wire/orders/orders.hpp"
#include "api/wire/orders/product_record.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_orders_invoices) {
    fuzz::wireTypes<OrdersResponse, OrderResponse, OrderShippingResponse, OrderFulfilBody, ProductResponse,
                    InvoiceResponse, CreditPreviewResponse, InvoiceWaiveLateBody>(input);
}
