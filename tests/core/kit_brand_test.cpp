/*
 * Pins down the built-in KitBrand and WakeName values, the pronoun sets, the sentence-start forms
 * and equality, then how the brand in force is chosen. Tests that need a changed brand edit a
 * copy, because tandro() is bound as a const reference shared by the other tests. InForce takes a
 * lookup function that yields a provider or null; it keeps the first brand read from that provider
 * and otherwise gives the built-in one.
 */
#include "core/kit_brand.hpp"

#include <gtest/gtest.h>

using tandro::KitBrand;
using tandro::KitBrandProviding;
using tandro::WakeName;

TEST(KitBrand, BuiltInBrandDerivesItsIdentifiersFromTheID) {
    const auto& brand = KitBrand::tandro();
    EXPECT_EQ(brand.name, "tandro");
    EXPECT_EQ(brand.pronouns, KitBrand::Pronouns::it);
    EXPECT_EQ(brand.owner, "the owner");
    EXPECT_EQ(brand.ownerPronouns, KitBrand::Pronouns::they);
    EXPECT_EQ(brand.id, "app.tandro.desktop");
    EXPECT_EQ(brand.appGroup, "group.app.tandro");
    EXPECT_EQ(brand.keychainService, "app.tandro");
    // Unset, which compares unequal to an empty string; NoGroupDiffersFromAnEmptyGroup holds that
    // distinction.
    EXPECT_EQ(brand.keychainGroup, std::nullopt);
    EXPECT_EQ(brand.supportFolder, "tandro");
    EXPECT_EQ(brand.wake, WakeName::tandro());
    EXPECT_EQ(brand.vocabulary, std::vector<std::string>{"tandro"});
    EXPECT_EQ(brand.voiceAssistantMessage, "assistant");
    EXPECT_EQ(brand.ownerSpeaker, "owner");
}

TEST(KitBrand, BuiltInWakeName) {
    const auto& wake = WakeName::tandro();
    EXPECT_EQ(wake.word, "tandro");
    EXPECT_EQ(wake.phrase, "Hey tandro");
    EXPECT_EQ(wake.variants, (std::map<std::string, double>{{"tandro", 1.0}}));
    EXPECT_EQ(wake.nearStarts, std::vector<std::string>{"t"});
    EXPECT_EQ(wake.shapeStart, "t");
    EXPECT_TRUE(wake.shapeSwaps.empty());
    EXPECT_TRUE(wake.firstNames.empty());
    EXPECT_TRUE(wake.nearMisses.empty());
}

TEST(KitBrand, PronounSets) {
    struct Case {
        KitBrand::Pronouns set;
        KitBrand::Pronouns expected;
        const char* subject;
    };
    const Case cases[] = {
        {KitBrand::Pronouns::he, {"he", "him", "his", "himself", "he\u2019s"}, "He"},
        {KitBrand::Pronouns::she, {"she", "her", "her", "herself", "she\u2019s"}, "She"},
        {KitBrand::Pronouns::it, {"it", "it", "its", "itself", "it\u2019s"}, "It"},
        {KitBrand::Pronouns::they, {"they", "them", "their", "themselves", "they\u2019re"}, "They"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.set, c.expected);
        EXPECT_EQ(c.set.Subject(), c.subject);
    }
}

TEST(KitBrand, SentenceStartForms) {
    EXPECT_EQ(KitBrand::tandro().Owner(), "The owner");
    KitBrand brand = KitBrand::tandro();
    // With no first character to raise, the sentence-start forms must hand back the empty string.
    brand.owner = "";
    brand.pronouns.subject = "";
    EXPECT_EQ(brand.Owner(), "");
    EXPECT_EQ(brand.pronouns.Subject(), "");
    // Full case mapping: the first character may grow.
    brand.owner = "\u00dfig";
    // Full upper-casing turns U+00DF into SS, so the result has one character more than the input;
    // mapping byte by byte or one character to one would fail here.
    EXPECT_EQ(brand.Owner(), "SSig");
}

TEST(KitBrand, NoGroupDiffersFromAnEmptyGroup) {
    KitBrand a = KitBrand::tandro();
    KitBrand b = a;
    b.keychainGroup = "";
    EXPECT_NE(a, b);
}

TEST(KitBrand, WithoutAProviderTheBuiltInBrandIsInForce) {
    // This test program defines no provider.
    EXPECT_EQ(KitBrand::current(), KitBrand::tandro());
    // Comparing addresses shows that repeated calls return the same object, not equal copies.
    EXPECT_EQ(&KitBrand::current(), &KitBrand::current());
}

namespace {

// Gives a new id at each read, read1 and then read2, so a second read would show up in the brand
// itself. The counter is mutable because kitBrand() is const.
class ChangingProvider : public KitBrandProviding {
public:
    KitBrand kitBrand() const override {
        KitBrand brand = KitBrand::tandro();
        brand.id = "app.example.read" + std::to_string(++reads);
        return brand;
    }
    mutable int reads = 0;
};

} // namespace

TEST(KitBrand, TheFirstProvidedBrandStaysInForce) {
    ChangingProvider provider;
    int lookups = 0;
    // The lambda holds references to provider and lookups, so both are declared before inForce and
    // outlive it.
    KitBrand::InForce inForce([&]() -> const KitBrandProviding* {
        ++lookups;
        return &provider;
    });
    EXPECT_EQ(inForce.get().id, "app.example.read1");
    EXPECT_EQ(inForce.get().id, "app.example.read1");
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(provider.reads, 1);
}

TEST(KitBrand, ALookupThatFindsNothingGivesTheBuiltInBrand) {
    KitBrand::InForce inForce([]() -> const KitBrandProviding* { return nullptr; });
    EXPECT_EQ(inForce.get(), KitBrand::tandro());
    // Here there is no callable at all, as opposed to one that returns null; get() must not try to
    // call it.
    KitBrand::InForce noLookup(nullptr);
    EXPECT_EQ(noLookup.get(), KitBrand::tandro());
}
