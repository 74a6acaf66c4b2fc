/*
 * Checks the contract's own machinery: its constants, the ordered rows, the lookup tables and the
 * step from a typed endpoint to an entry with coders. A row names its body, query and response
 * types as text, while a ContractEndpoint pairs a row name with C++ types. entryOf joins the two,
 * and the registry tests confirm that the bound entries agree with the rows. Counting type names
 * in sets then shows that no wire type is used twice.
 */
#include "api/contract/contract.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/contract_entries.hpp"
#include "api/contract/contract_table.hpp"
#include "api/contract/type_name.hpp"
#include "tests/api/client/test_endpoints.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tandro {

// Lives in tandro and not in the unnamed namespace below, because the type name test expects the
// template argument to print as tandro::SampleWireBody, with no unnamed part in between.
struct SampleWireBody {};
template <class T> struct SampleBox {};

namespace {

TEST(Contract, Constants) {
    EXPECT_EQ(Contract::version, "v1");
    EXPECT_EQ(Contract::base, "/api/m/v1");
    // Ties the two constants together: changing the version without the base path fails here.
    EXPECT_TRUE(Contract::base.ends_with(Contract::version));
    EXPECT_EQ(Contract::Header::authorization, "Authorization");
    EXPECT_EQ(Contract::Header::org, "X-Korvanel-Org");
    EXPECT_EQ(Contract::Header::device, "X-Korvanel-Device");
    EXPECT_EQ(Contract::Header::idempotencyKey, "Idempotency-Key");
    EXPECT_EQ(Contract::Header::registerDevice, "X-Korvanel-Register");
    EXPECT_EQ(Contract::Header::registerOperator, "X-Korvanel-Operator");
}

// Lookup has to return the address of the row inside rows(), not of an equal copy. This also rules
// out duplicate names, since one name can lead to just one of two rows.
TEST(Contract, RowsInContractOrderFoundByExactName) {
    const auto rows = Contract::rows();
    ASSERT_EQ(rows.size(), 286U);
    for (const ContractRow& row : rows) {
        const ContractRow* found = Contract::row(row.info.name);
        ASSERT_NE(found, nullptr) << row.info.name;
        EXPECT_EQ(found, &row);
    }
    EXPECT_EQ(Contract::row("sendCode"), &rows[0]);
    for (std::string_view other : {"SendCode", "sendcode", "SENDCODE", "sendCode ", "", "API.SendCode"}) {
        EXPECT_EQ(Contract::row(other), nullptr) << other;
    }
    ASSERT_NE(Contract::row("team"), nullptr);
    EXPECT_EQ(Contract::row("Team"), nullptr);
}

// Compares addresses rather than contents: the threads must all be given the very objects that
// later calls return, which a table built separately for a thread would not satisfy.
TEST(Contract, TablesAreBuiltOnceForConcurrentReaders) {
    // The vectors get their full size before any thread starts. Each thread writes only the slots
    // of its own index, so no lock is needed and no reallocation can move them.
    std::vector<const ContractRow*> rows(8);
    std::vector<const Contract::Endpoints*> tables(8);
    std::vector<const Contract::Pushes*> pushes(8);
    std::vector<const Contract::Coder*> errors(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The index is captured by value because the loop variable changes while threads run; the
        // vectors are captured by reference so the results reach the test.
        threads.emplace_back([&, i] {
            rows[i] = Contract::row("studioEdits");
            tables[i] = &Contract::endpoints();
            pushes[i] = &Contract::pushes();
            errors[i] = &Contract::error();
        });
    }
    // All threads must be joined before the slots are read, and before the thread objects go away,
    // as destroying a joinable std::thread ends the program.
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i], &Contract::rows().back());
        EXPECT_EQ(tables[i], &Contract::endpoints());
        EXPECT_EQ(pushes[i], &Contract::pushes());
        EXPECT_EQ(pushes[i]->size(), 2U);
        EXPECT_EQ(errors[i], &Contract::error());
    }
}

TEST(ContractTable, KeepsEveryPairUnderItsKey) {
    const auto table = contract::makeTable<int>("test", {{"studio", 1}, {"alert", 2}});
    EXPECT_EQ(table.size(), 2U);
    EXPECT_EQ(table.at("studio"), 1);
    EXPECT_EQ(table.at("alert"), 2);
    EXPECT_FALSE(table.contains("Studio"));
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which keeps this one
// before the test that starts threads. The statement runs in a child process, and its error output
// must match the message.
TEST(ContractTableDeathTest, RepeatedKeyStopsTheProgram) {
    // The two "alert" keys are not neighbours, so comparing adjacent pairs in the given order
    // would miss the repeat. The first argument, "test", is the table name that appears in the
    // message.
    EXPECT_DEATH((void)contract::makeTable<int>("test", {{"alert", 1}, {"studio", 2}, {"alert", 3}}),
                 "repeated key \"alert\" in the test table");
}

TEST(ContractTypeName, DeclaredNameWithoutNamespaces) {
    EXPECT_EQ(contract::printedTypeName<SampleWireBody>(), "SampleWireBody");
    // Only the outer namespace is dropped; template arguments keep theirs.
    EXPECT_EQ(contract::printedTypeName<SampleBox<SampleWireBody>>(), "SampleBox<tandro::SampleWireBody>");
    EXPECT_EQ(contract::printedTypeName<int>(), "int");
}

// The arguments are row name, body, query and response, in that order. int and long merely fill
// the slots a test does not look at.
struct SampleSendCode : ContractEndpoint<"sendCode", SampleWireBody, int, long> {};
struct SampleSocialProviders : ContractEndpoint<"socialProviders", int, SampleWireBody, long> {};
struct SampleMe : ContractEndpoint<"me", int, int, long> {};

TEST(ContractEndpoint, InfoIsTheRowOfItsName) {
    // info depends on the name alone; the sample types do not have to be the ones the row names.
    static_assert(SampleSendCode::info == contractRow("sendCode").info);
    static_assert(std::is_same_v<SampleSendCode::Body, SampleWireBody>);
    static_assert(std::is_same_v<SampleSocialProviders::Query, SampleWireBody>);
    static_assert(std::is_same_v<SampleMe::Response, long>);
    EXPECT_EQ(SampleMe::info.path, "me");
}

// A list is in order when each endpoint comes strictly later in the given rows than the one before
// it. Gaps are fine, as sendCode followed by me shows; reversed names, a repeat, or a name that is
// not among those rows fail. An empty list passes.
TEST(ContractEndpoint, BindingListsKeepContractOrder) {
    static_assert(inContractOrder(EndpointList<>{}, rows::signIn));
    static_assert(
        inContractOrder(EndpointList<SampleSendCode, SampleSocialProviders, SampleMe>{}, rows::signIn));
    static_assert(inContractOrder(EndpointList<SampleSendCode, SampleMe>{}, rows::signIn));
    static_assert(!inContractOrder(EndpointList<SampleMe, SampleSendCode>{}, rows::signIn));
    static_assert(!inContractOrder(EndpointList<SampleSendCode, SampleSendCode>{}, rows::signIn));
    static_assert(!inContractOrder(EndpointList<SampleSendCode>{}, rows::studio));
    // The checks above are all done by the compiler, so reaching this point at run time is the
    // whole result.
    SUCCEED();
}

// Every entry bound so far is its row, with exactly the coders the row names.
TEST(ContractRegistry, BoundEntriesMatchTheirRows) {
    // Shared across all entries, so a type name inserted a second time is caught even when the two
    // uses are in different endpoints.
    std::set<std::string> typeNames;
    for (const auto& [boundName, entry] : Contract::endpoints()) {
        const auto& name = boundName; // captured below, which clang before 16 refuses for a binding
        const ContractRow* row = Contract::row(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(entry.info, row->info) << name;
        EXPECT_EQ(entry.info.name, name);
        // An empty type name in the row means the entry must have no coder, and a non-empty one
        // means it must have a coder of that name. Checking both directions catches a missing
        // coder as well as a surplus one.
        const auto sameCoder = [&](const std::optional<Contract::Coder>& coder, std::string_view typeName) {
            EXPECT_EQ(coder.has_value(), !typeName.empty()) << name;
            if (coder) {
                EXPECT_EQ(coder->typeName, typeName) << name;
                EXPECT_NE(coder->decode, nullptr) << name;
                EXPECT_NE(coder->roundTrip, nullptr) << name;
                EXPECT_TRUE(typeNames.insert(coder->typeName).second)
                    << "shared wire type " << coder->typeName;
            }
        };
        sameCoder(entry.body, row->body);
        sameCoder(entry.query, row->query);
        sameCoder(entry.response, row->response);
    }
}

// Stand-in wire types on rows whose own types are not bound yet: the entry takes its coders from the row's
// kind.
struct SampleCustomerExport : ContractEndpoint<"customerExport", NoBody, NoQuery, std::string> {};
struct SampleAskStream
    : ContractEndpoint<"assistantAskStream", testing_api::Note, NoQuery, testing_api::NoteEvent> {};
struct SampleProviders : ContractEndpoint<"socialProviders", NoBody, testing_api::Filter, testing_api::Pong> {
};

// The row decides whether a coder exists, and the endpoint's C++ type decides which one.
// customerExport names no response, so its entry gets no coder although the sample gives
// std::string there.
TEST(ContractRegistry, EntriesTakeTheCodersTheirRowsName) {
    EXPECT_EQ(contractRow("customerExport").response, "");
    EXPECT_EQ(contractRow("assistantAskStream").response, "AssistantAskStreamEvent");

    const Contract::Entry download = contract::entryOf<SampleCustomerExport>();
    EXPECT_EQ(download.info, contractRow("customerExport").info);
    EXPECT_FALSE(download.body || download.query || download.response);

    // A stream's response coder reads one event.
    const Contract::Entry stream = contract::entryOf<SampleAskStream>();
    ASSERT_TRUE(stream.body && stream.response);
    EXPECT_FALSE(stream.query);
    // The coder's name comes from the bound type, so it reads "Note" rather than the name in the
    // row.
    EXPECT_EQ(stream.body->typeName, "Note");
    EXPECT_EQ(stream.response->typeName, "NoteEvent");
    EXPECT_EQ(stream.response->roundTrip(R"({ "data": {"text":"hi"}, "event": "delta" })"),
              R"({"data":{"text":"hi"},"event":"delta"})");

    const Contract::Entry query = contract::entryOf<SampleProviders>();
    ASSERT_TRUE(query.query && query.response);
    EXPECT_FALSE(query.body);
    EXPECT_EQ(query.query->typeName, "Filter");
}

/// The type names of the push and error coders.
std::set<std::string> pushAndErrorTypeNames() {
    // Starts with the error coder's name; the loop then adds one name for each push kind.
    std::set<std::string> names{Contract::error().typeName};
    for (const auto& [kind, coder] : Contract::pushes()) {
        names.insert(coder.typeName);
    }
    return names;
}

// The push payloads and the error body are wire types of their own, shared with no row.
TEST(ContractRegistry, PushAndErrorTypesStandApartFromTheRows) {
    const std::set<std::string> own = pushAndErrorTypeNames();
    EXPECT_EQ(own, (std::set<std::string>{"PushStudio", "PushAlert", "ErrorEnvelope"}));
    std::set<std::string> all = own;
    for (const ContractRow& row : Contract::rows()) {
        for (std::string_view type : {row.body, row.query, row.response}) {
            if (!type.empty()) {
                all.emplace(type);
            }
        }
    }
    // The rows contribute 472 names and the push and error types 3, giving 475. A name used on
    // both sides would be stored once and lower the total.
    EXPECT_EQ(all.size(), 475U);
}

// Switch on with the last wire subsystem, when every row is bound to its typed endpoint (see
// api/contract/README.md).
constexpr bool everyRowBound = true;

TEST(ContractRegistry, HoldsAll286EndpointsWith472DistinctCoderTypes) {
    // While the constant is false the test is skipped, but it fails as soon as the table reaches
    // 286 entries, a reminder to turn the full counts on.
    if (!everyRowBound) {
        ASSERT_LT(Contract::endpoints().size(), 286U) << "every row is bound now: set everyRowBound";
        GTEST_SKIP() << "not every row is bound to its wire types yet";
    }
    const Contract::Endpoints& endpoints = Contract::endpoints();
    EXPECT_EQ(endpoints.size(), 286U);
    std::set<std::string> typeNames;
    // Coders are counted separately from their names. Both totals being 472 means that no two
    // coders share a type.
    std::size_t coders = 0;
    for (const auto& [name, entry] : endpoints) {
        // Loops over pointers to the optionals, so no coder is copied; *coder is the optional and
        // (*coder)-> reaches the coder in it.
        for (const auto* coder : {&entry.body, &entry.query, &entry.response}) {
            if (*coder) {
                ++coders;
                typeNames.insert((*coder)->typeName);
            }
        }
    }
    EXPECT_EQ(coders, 472U);
    EXPECT_EQ(typeNames.size(), 472U);
    EXPECT_FALSE(endpoints.at("customerExport").response);
    EXPECT_EQ(endpoints.at("assistantAskStream").response->typeName, "AssistantAskStreamEvent");
    // merge moves over only names not yet present, so 472 grows to 475 only if all three are new.
    typeNames.merge(pushAndErrorTypeNames());
    EXPECT_EQ(typeNames.size(), 475U);
}

} // namespace
} // namespace tandro
