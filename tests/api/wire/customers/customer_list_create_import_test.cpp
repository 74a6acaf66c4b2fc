/*
 * Pins the JSON form of the customer list, create and import types by feeding literal texts
 * through the codec and comparing the result. A same case expects its input back unchanged, while
 * a reads case names either the rewritten text or an error made of a path and a reason. Answers
 * write absent optionals as null, apart from the list's total, whereas request bodies and queries
 * leave them out. Plain assertions beside the fixture tables cover what text comparison can't
 * show: query items, unknown enum words and equality.
 */
#include "api/wire/customers/customer_create.hpp"
#include "api/wire/customers/customer_import.hpp"
#include "api/wire/customers/customer_list.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The optional email, phone and company are all set, so this record comes back unchanged.
constexpr std::string_view kRecord =
    R"({"id":"c1","name":"Bea","email":"bea@example.com","phone":"+41791234567",)"
    R"("company":"Bea's Bakes","overdueInvoices":1,"balanceDue":4200})";
constexpr std::string_view kBare = R"({"id":"c2","name":"Cal","overdueInvoices":0,"balanceDue":0})";
// Expected form of kBare: its three absent fields return as null, between name and overdueInvoices
// as in kRecord.
constexpr std::string_view kBareOut = R"({"id":"c2","name":"Cal","email":null,"phone":null,"company":null,)"
                                      R"("overdueInvoices":0,"balanceDue":0})";

TEST(CustomerListWire, Fixtures) {
    // Error paths count entries from zero: the record with the numeric id follows a valid kRecord,
    // so it is reported as items[1].id. An unknown key such as later is dropped, not refused, and
    // a null total is treated like an absent one.
    check({
        same<CustomersResponse>(listOf("items", kRecord, R"(,"nextCursor":"n2","total":12)")),
        same<CustomersResponse>(listOf("items", "", R"(,"nextCursor":null,"total":0)")),
        // No cursor is written as null; an absent total is left out.
        reads<CustomersResponse>(listOf("items", kBare), listOf("items", kBareOut, R"(,"nextCursor":null)")),
        reads<CustomersResponse>(listOf("items", kBareOut, R"(,"nextCursor":null,"total":null,"later":1)"),
                                 listOf("items", kBareOut, R"(,"nextCursor":null)")),
        reads<CustomersResponse>(R"({"nextCursor":null})", "error: items: missing"),
        reads<CustomersResponse>(R"({"items":null})", "error: items: expected array"),
        reads<CustomersResponse>(listOf("items", R"({"id":"c","name":"C","balanceDue":0})"),
                                 "error: items[0].overdueInvoices: missing"),
        reads<CustomersResponse>(listOf("items", std::string(kRecord) +
                                                     R"(,{"id":3,"name":"C","overdueInvoices":0,)"
                                                     R"("balanceDue":0})"),
                                 "error: items[1].id: expected string"),

        same<CustomersQuery>("{}"),
        same<CustomersQuery>(R"({"q":"bea","limit":50,"cursor":"n2"})"),
        reads<CustomersQuery>(R"({"limit":"50"})", "error: limit: expected integer"),
    });
}

TEST(CustomerListWire, QueryAndEquality) {
    // The unset cursor yields no pair, and the integer 50 becomes the text "50".
    EXPECT_EQ(json::queryItems(CustomersQuery{.q = "bea", .limit = 50, .cursor = {}}),
              (json::QueryItems{{"limit", "50"}, {"q", "bea"}}));
    EXPECT_EQ(json::queryItems(CustomersQuery{.q = {}, .limit = 1, .cursor = {}}),
              (json::QueryItems{{"limit", "1"}}));
    EXPECT_TRUE(json::queryItems(CustomersQuery{}).empty());

    const auto page = read<CustomersResponse>(listOf("items", kBare));
    auto blank = page;
    // An email that is present but empty must stay distinct from an absent one, so the two pages
    // may not compare equal.
    blank.items[0].email = "";
    EXPECT_NE(page, blank);
    // One page has no cursor or total and the other sets both, so the round trip covers the empty
    // and the filled form.
    for (const auto& value :
         {page, read<CustomersResponse>(listOf("items", kRecord, R"(,"nextCursor":"n","total":1)"))}) {
        EXPECT_EQ(read<CustomersResponse>(json::encode(value)), value);
    }
}

TEST(CustomerCreateWire, Fixtures) {
    // A null phone or kind vanishes on the way out, because a body omits unset fields. The
    // required email is stricter: leaving it out gives missing, and a null gives expected string.
    check({
        same<CustomerCreateBody>(R"({"name":"Bea","email":"bea@example.com"})"),
        same<CustomerCreateBody>(R"({"name":"Bea","email":"bea@example.com","phone":"+41","company":"B",)"
                                 R"("kind":"business","language":"de"})"),
        same<CustomerCreateBody>(R"({"name":"Bea","email":"b@x","kind":"charity","language":"it"})"),
        reads<CustomerCreateBody>(R"({"name":"Bea","email":"b@x","phone":null,"kind":null})",
                                  R"({"name":"Bea","email":"b@x"})"),
        reads<CustomerCreateBody>(R"({"name":"Bea"})", "error: email: missing"),
        reads<CustomerCreateBody>(R"({"name":"Bea","email":null})", "error: email: expected string"),

        same<CustomerCreateResponse>(std::string(R"({"customer":)") + std::string(kRecord) +
                                     R"(,"created":false})"),
        reads<CustomerCreateResponse>(
            std::string(R"({"customer":)") + std::string(kBare) + R"(,"created":true})",
            std::string(R"({"customer":)") + std::string(kBareOut) + R"(,"created":true})"),
        reads<CustomerCreateResponse>(std::string(R"({"customer":)") + std::string(kRecord) + "}",
                                      "error: created: missing"),
        reads<CustomerCreateResponse>(std::string(R"({"customer":)") + std::string(kRecord) +
                                          R"(,"created":"yes"})",
                                      "error: created: expected bool"),
        reads<CustomerCreateResponse>(R"({"created":true})", "error: customer: missing"),
    });

    // Unknown words are kept, not rejected, so code that switches on kind has to ask isKnown
    // first. The known word de compares equal to its enum constant.
    const auto body =
        read<CustomerCreateBody>(R"({"name":"Bea","email":"b@x","kind":"charity","language":"de"})");
    EXPECT_FALSE(body.kind->isKnown());
    EXPECT_EQ(*body.language, CustomerCreateBody::Language::de);
    // Designated initialisers must follow the declaration order, so moving a member of the struct
    // breaks this build. The empty phone and company leave no key in the text.
    EXPECT_EQ(json::encode(CustomerCreateBody{.name = "Bea",
                                              .email = "b@x",
                                              .phone = {},
                                              .company = {},
                                              .kind = CustomerCreateBody::Kind::business,
                                              .language = CustomerCreateBody::Language::de}),
              R"({"name":"Bea","email":"b@x","kind":"business","language":"de"})");
}

TEST(CustomerImportWire, Fixtures) {
    // Opens with a comma and carries the closing brace of the whole object, so a fixture that uses
    // it must stop right after its results array.
    constexpr std::string_view kCounts = R"(,"created":1,"existing":1,"failed":1})";
    check({
        same<CustomerImportBody>(R"({"customers":[]})"),
        same<CustomerImportBody>(
            R"({"customers":[{"name":"Bea","email":"b@x","kind":"consumer"},{"name":"Cal","email":"c@x"}]})"),
        reads<CustomerImportBody>(R"({"customers":[{"name":"Bea"}]})", "error: customers[0].email: missing"),

        // Absent outcome fields are written as null.
        reads<CustomerImportResponse>(
            R"({"results":[{"index":0,"status":"existing","customerId":"c1"},)"
            R"({"index":1,"status":"failed","customerId":null,"error":{"code":"bad_email","message":"No."}},)"
            R"({"index":2,"status":"merged","customerId":"c3","error":null}])" +
                std::string(kCounts),
            R"({"results":[{"index":0,"status":"existing","customerId":"c1","error":null},)"
            R"({"index":1,"status":"failed","customerId":null,"error":{"code":"bad_email","message":"No."}},)"
            R"({"index":2,"status":"merged","customerId":"c3","error":null}])" +
                std::string(kCounts)),
        reads<CustomerImportResponse>(R"({"results":[],"created":0,"failed":0})", "error: existing: missing"),
        reads<CustomerImportResponse>(R"({"results":[{"status":"created"}])" + std::string(kCounts),
                                      "error: results[0].index: missing"),
        reads<CustomerImportResponse>(R"({"results":[{"index":0,"status":"failed","error":{"code":"x"}}])" +
                                          std::string(kCounts),
                                      "error: results[0].error.message: missing"),
    });

    // The counts are carried as given and not compared with the entries: two results arrive here
    // with a total of one.
    const auto answer = read<CustomerImportResponse>(
        R"({"results":[{"index":0,"status":"merged"},{"index":1,"status":"failed","error":{"code":"c",)"
        R"("message":"m"}}],"created":0,"existing":0,"failed":1})");
    EXPECT_FALSE(answer.results[0].status.isKnown());
    EXPECT_EQ(answer.results[1].status, CustomerImportResponse::ResultValue::Status::failed);
    EXPECT_EQ(answer.results[1].error->code, "c");
    auto other = answer;
    // Only the copy is edited, so the difference shows that the copy owns its error and that
    // equality reaches down to the message.
    other.results[1].error->message = "n";
    EXPECT_NE(other, answer);
}

} // namespace
} // namespace tandro
