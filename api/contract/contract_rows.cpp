// The endpoint table is checked once, here, when the library is built.
#include "api/contract/contract_rows.hpp"

#include "api/contract/row_rules.hpp"

#include <algorithm>

namespace tandro {
namespace {

using Method = EndpointInfo::Method;
using Auth = EndpointInfo::Auth;

// Evaluated at compile time by the assertions below, so an edit to the rows that shifts a total
// stops the build until the expected number is changed with it.
template <class Pred> constexpr long countRows(Pred pred) {
    return std::count_if(contractRows.begin(), contractRows.end(), pred);
}

constexpr long withMethod(Method m) {
    return countRows([m](const ContractRow& r) { return r.info.method == m; });
}
constexpr long withAuth(Auth a) {
    return countRows([a](const ContractRow& r) { return r.info.auth == a; });
}
constexpr long withStatus(long s) {
    return countRows([s](const ContractRow& r) { return r.info.status == s; });
}

static_assert(contractRows.size() == 286);
// The group sizes add up to the 286 above. Adding a row means raising both its group's size and
// the total; the separate sizes also show which group grew when the total is off.
static_assert(rows::signIn.size() == 42 && rows::shopRegister.size() == 14 &&
              rows::ordersAndInvoices.size() == 33 && rows::payments.size() == 32 &&
              rows::assistant.size() == 30 && rows::marketing.size() == 41 &&
              rows::bookingsAndProducts.size() == 32 && rows::inboxAndPhone.size() == 17 &&
              rows::settingsAndTeam.size() == 18 && rows::studio.size() == 27);

static_assert(countRows([](const ContractRow& r) { return !r.body.empty(); }) == 149);
static_assert(countRows([](const ContractRow& r) { return !r.query.empty(); }) == 42);
// Together with the two counts above, this proves that no row has both a body and a query: 286 -
// 95 = 191 rows have at least one, and 149 + 42 is also 191.
static_assert(countRows([](const ContractRow& r) { return r.body.empty() && r.query.empty(); }) == 95);
// Leaves 286 - 281 = 5 rows without a response name, as many as the downloads counted next.
static_assert(countRows([](const ContractRow& r) { return !r.response.empty(); }) == 281);

static_assert(countRows([](const ContractRow& r) { return r.info.download; }) == 5);
static_assert(countRows([](const ContractRow& r) { return r.info.stream; }) == 4);
static_assert(countRows([](const ContractRow& r) { return r.info.upload; }) == 2);
static_assert(countRows([](const ContractRow& r) { return r.info.idempotent; }) == 102);
static_assert(countRows([](const ContractRow& r) { return r.info.org; }) == 232);
static_assert(countRows([](const ContractRow& r) { return !r.info.live; }) == 2);

// The five kinds cover the whole table: 239 + 28 + 11 + 6 + 2 = 286. Moving a row to another kind
// therefore changes two of these numbers.
static_assert(withAuth(Auth::session) == 239 && withAuth(Auth::sessionOrRegister) == 28 &&
              withAuth(Auth::public_) == 11 && withAuth(Auth::device) == 6 &&
              withAuth(Auth::sessionOrDevice) == 2);
// The zero is asserted on purpose with the rest: the first patch row fails here, even if the other
// four totals still hold.
static_assert(withMethod(Method::post) == 125 && withMethod(Method::get) == 116 &&
              withMethod(Method::put) == 26 && withMethod(Method::delete_) == 19 &&
              withMethod(Method::patch) == 0);
static_assert(withStatus(200) == 259 && withStatus(201) == 25 && withStatus(202) == 2);

// The counts above can still agree when two rows trade values. These last two checks test each row
// by itself, so a single bad row fails them.
static_assert(std::all_of(contractRows.begin(), contractRows.end(),
                          [](const ContractRow& r) { return rows::pathParametersMatchPath(r.info); }));
static_assert(std::all_of(contractRows.begin(), contractRows.end(), rows::typeNamesFollowName));

} // namespace
} // namespace tandro
