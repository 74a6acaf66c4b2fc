// A price as typed into the service sheet (any text): nothing throws, a price is never negative and never
// both too high and a number, and a price read back from the way the field shows it is the same price.
#include "TandroApp/bookings/bookings_setup_view.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(service_price) {
    const auto read = ServiceSheet::price(input);
    fuzz::require(!(read.tooHigh && read.cents), "a price too high has no cents");
    if (!read.cents)
        return;
    fuzz::require(*read.cents >= 0, "a price is never negative");
    if (*read.cents < 10'000'000'000'000)
        fuzz::require(ServiceSheet::price(ServiceSheet::priceText(read.cents)) == read,
                      "the shown price reads back the same");
}
