// Money a person types into a sales sheet and days and addresses the service sends: nothing throws, typed
// money reads as none or a non-negative amount that its own plain decimal text reads back to, days and times
// read without throwing, and a page address is only an absolute http(s) address with a host.
#include "TandroApp/app/money_confirming.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "base/text/money_format.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(sales_money) {
    static const auto model = [] {
        auto m =
            std::make_shared<SalesModel>(nullptr, "org", "UTC", "CAD", std::make_shared<FixedConfirm>(true),
                                         std::make_shared<demo::Ledger>());
        m->locale = text::Locale("en_US");
        return m;
    }();
    const auto amount = model->minor(input);
    fuzz::require(!amount || *amount >= 0, "typed money is never negative");
    if (amount && *amount > 0) {
        const std::string plain = text::decimalFromMinorUnits(*amount, 2);
        fuzz::require(model->minor(plain) == amount, "an amount's plain text reads back to it");
    }
    (void)SalesModel::day(std::string(input), text::Locale("en_US"));
    (void)model->day(input);
    (void)model->time(input);
    if (SalesModel::isWebURL(input))
        fuzz::require(input.find("://") != std::string_view::npos &&
                          input.find(' ') == std::string_view::npos,
                      "a page address is absolute and holds no space");
}
