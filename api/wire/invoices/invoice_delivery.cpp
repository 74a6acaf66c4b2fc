/*
 * Gives the body and answer types of invoice delivery and payment requests their JSON codecs.
 */
#include "api/wire/invoices/invoice_delivery.hpp"

#include "base/json/codec.hpp"

// Send and remind bodies carry the same fields but are distinct types, so each is named here.
TANDRO_JSON_CODEC(tandro::InvoiceSendBody)
TANDRO_JSON_CODEC(tandro::InvoiceSendResponse)
TANDRO_JSON_CODEC(tandro::InvoiceRemindBody)
TANDRO_JSON_CODEC(tandro::InvoiceRemindResponse)
TANDRO_JSON_CODEC(tandro::InvoiceReceiptBody)
TANDRO_JSON_CODEC(tandro::InvoiceReceiptResponse)
TANDRO_JSON_CODEC(tandro::InvoiceWatchBody)
TANDRO_JSON_CODEC(tandro::InvoiceWatchResponse)
TANDRO_JSON_CODEC(tandro::InvoiceWebLinkBody)
TANDRO_JSON_CODEC(tandro::InvoiceWebLinkResponse)
TANDRO_JSON_CODEC(tandro::RequestPaymentBody)
TANDRO_JSON_CODEC(tandro::RequestPaymentResponse)
