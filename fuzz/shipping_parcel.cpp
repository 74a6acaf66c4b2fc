// The parcel a person types before buying a shipping label, four fields split at NUL bytes: nothing throws,
// the answer is either a parcel or the fill-in problem or neither (all empty), never both, a parcel's figures
// are never negative, and the same texts with spaces and tabs around them read the same.
#include "TandroApp/shipping/shipping_model.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(shipping_parcel) {
    fuzz::Input in(input);
    const std::string fields[] = {std::string(in.field()), std::string(in.field()), std::string(in.field()),
                                  std::string(in.field())};
    const auto [parcel, problem] = ShippingModel::parcelOf(fields[0], fields[1], fields[2], fields[3]);
    fuzz::require(!(parcel && problem), "a parcel or a problem, never both");
    if (problem)
        fuzz::require(*problem == ShippingModel::fillIn(), "the one problem is the fill-in one");
    if (parcel)
        fuzz::require(parcel->lengthMm >= 0 && parcel->widthMm >= 0 && parcel->heightMm >= 0 &&
                          parcel->grams >= 0,
                      "no figure below zero");
    const auto padded = ShippingModel::parcelOf(" \t" + fields[0] + "\t ", " " + fields[1], fields[2] + "\t",
                                                "  " + fields[3]);
    fuzz::require(padded.first == parcel && padded.second == problem,
                  "spaces and tabs around change nothing");
}
