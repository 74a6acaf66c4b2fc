/*
 * Registers a brand provider for the whole program and checks that the current brand and the
 * keychain service name both come from it.
 */
#include "core/keychain.hpp"
#include "core/kit_brand.hpp"

#include <gtest/gtest.h>

namespace {

class TestBrand : public tandro::KitBrandProviding {
public:
    tandro::KitBrand kitBrand() const override {
        // Starts from the built-in brand, so fields not set below keep their values, as the name
        // check expects.
        tandro::KitBrand brand = tandro::KitBrand::tandro();
        brand.id = "app.example.provided";
        brand.keychainService = "app.example";
        return brand;
    }
};

} // namespace

TANDRO_KIT_BRAND_PROVIDER(TestBrand)

TEST(KitBrandProvider, TheProgramsProviderIsInForce) {
    EXPECT_EQ(tandro::KitBrand::current().id, "app.example.provided");
    EXPECT_EQ(tandro::KitBrand::current().name, "tandro");
    EXPECT_EQ(tandro::Keychain::appService(), "app.example");
}
