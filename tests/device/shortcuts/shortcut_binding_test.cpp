/*
 * Checks the binding type that ties an action to keys: a chord, a watched chord, a hold or a
 * double tap, the last two wrapping a HoldKey. Cases go through JSON in both directions, through
 * the symbol and word labels, and through the questions that decide how a binding is listened for.
 * The side key and small enum tables are checked at the end.
 */
#include "device/shortcuts/shortcut_binding.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using B = ShortcutBinding;

const KeyChord kOptSpace{49, ChordModifiers::option};
const KeyChord kCtrlOptSpace{49, ChordModifiers::controlOption};

TEST(ShortcutBinding, JsonForms) {
    struct Case {
        ShortcutBinding binding;
        const char* json;
    };
    // Each layer is an object with the case name as its key and the payload under “_0”, so a hold
    // of modifiers nests twice. fn carries no payload and is written as an empty object. The text
    // is compared exactly, which also fixes the key order.
    const Case cases[] = {
        {B::hold(HoldKey::modifiers(HeldModifiers::lookDefault)),
         R"({"hold":{"_0":{"modifiers":{"_0":3}}}})"},
        {B::doubleTap(HoldKey::fn()), R"({"doubleTap":{"_0":{"fn":{}}}})"},
        {B::hold(HoldKey::side(SideKey::rightOption)), R"({"hold":{"_0":{"side":{"_0":"rightOption"}}}})"},
        {B::chord(kOptSpace), R"({"chord":{"_0":{"keyCode":49,"modifiers":2}}})"},
        {B::watched(KeyChord::escape), R"({"watched":{"_0":{"keyCode":53,"modifiers":0}}})"},
        {B::hold(HoldKey::chord(kCtrlOptSpace)),
         R"({"hold":{"_0":{"chord":{"_0":{"keyCode":49,"modifiers":3}}}}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.binding.json(), c.json);
        EXPECT_EQ(B::fromJson(c.json), c.binding) << c.json;
    }
}

TEST(ShortcutBinding, ReadingRules) {
    // Unknown keys are ignored beside a known one, at the top level and next to “_0”.
    EXPECT_EQ(B::fromJson(R"({"chord":{"_0":{"keyCode":49,"modifiers":2},"x":1},"other":5})"),
              B::chord(kOptSpace));
    EXPECT_EQ(B::fromJson(R"({"doubleTap":{"_0":{"fn":{"anything":[1]}}}})"), B::doubleTap(HoldKey::fn()));
    // Only known case names are counted, and exactly one is needed: {"other":{}} counts as none
    // and chord plus hold as two. The same rule applies to the nested hold key.
    for (const char* tooMany :
         {R"({"chord":{"_0":{"keyCode":49,"modifiers":2}},"hold":{"_0":{"fn":{}}}})", R"({"other":{}})", "{}",
          R"({"hold":{"_0":{"fn":{},"side":{"_0":"rightOption"}}}})"}) {
        // The try block is there because EXPECT_THROW would check the type but not the message.
        try {
            B::fromJson(tooMany);
            ADD_FAILURE() << tooMany;
        } catch (const ShortcutFormatError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << tooMany;
        }
    }
    // Here the shape or a value is wrong, and the error type alone is checked. “leftOption” fails
    // because it names no side key.
    for (const char* bad :
         {R"([])", R"({"chord":5})", R"({"chord":{}})", R"({"chord":{"_0":{"keyCode":49}}})",
          R"({"hold":{"_0":{"side":{"_0":"leftOption"}}}})", R"({"hold":{"_0":{"modifiers":{"_0":"3"}}}})"}) {
        EXPECT_THROW(B::fromJson(bad), ShortcutFormatError) << bad;
    }
}

TEST(ShortcutBinding, Labels) {
    // Plain watched Escape has a lower-case label of its own. With any modifier, as in the next
    // line, the ordinary chord label is used.
    EXPECT_EQ(B::watched(KeyChord::escape).symbols(), "esc");
    EXPECT_EQ(B::watched(KeyChord{53, ChordModifiers::control}).symbols(), "⌃Esc");
    EXPECT_EQ(B::watched(kOptSpace).symbols(), "⌥Space");
    EXPECT_EQ(B::watched(KeyChord::escape).words(), "Escape");
    EXPECT_EQ(B::doubleTap(HoldKey::fn()).symbols(), "🌐 ×2");
    EXPECT_EQ(B::doubleTap(HoldKey::fn()).words(), "double-tap Fn");
    EXPECT_EQ(B::hold(HoldKey::side(SideKey::rightControl)).symbols(), "hold Right ⌃");
    EXPECT_EQ(B::hold(HoldKey::side(SideKey::rightControl)).words(), "hold Right Control");
    // Symbols leave out the bits above the four main modifiers, but words still name Fn. The same
    // binding therefore reads “hold ⌃⌥” and “hold Fn Control Option”.
    EXPECT_EQ(B::hold(HoldKey::modifiers(HeldModifiers{3 | 16 | 64})).symbols(), "hold ⌃⌥");
    EXPECT_EQ(B::hold(HoldKey::modifiers(HeldModifiers{3 | 16 | 64})).words(), "hold Fn Control Option");
    EXPECT_EQ(B::chord(kCtrlOptSpace).words(), "Control Option Space");
}

TEST(ShortcutBinding, RegisteredChordAndHoldKeyFacts) {
    // A chord can be registered when it is pressed or held. A double-tapped or watched chord
    // yields none, and neither does a hold of bare modifiers.
    EXPECT_EQ(B::hold(HoldKey::chord(kOptSpace)).registeredChord(), kOptSpace);
    EXPECT_EQ(B::chord(kOptSpace).registeredChord(), kOptSpace);
    EXPECT_FALSE(B::hold(HoldKey::modifiers(HeldModifiers::lookDefault)).registeredChord());
    EXPECT_FALSE(B::doubleTap(HoldKey::chord(kOptSpace)).registeredChord());
    EXPECT_FALSE(B::watched(kOptSpace).registeredChord());

    // 7 is Control and Option (3) plus one more bit, so usesControlOption() asks whether both are
    // included, not whether they are the whole set.
    const auto three = HoldKey::modifiers(HeldModifiers{7});
    EXPECT_TRUE(three.needsEventTap());
    EXPECT_TRUE(three.canCircle());
    EXPECT_TRUE(three.usesControlOption());
    const auto chord = HoldKey::chord(KeyChord{49, ChordModifiers::controlOption});
    EXPECT_FALSE(chord.needsEventTap());
    EXPECT_FALSE(chord.canCircle());
    EXPECT_TRUE(chord.usesControlOption());
    const auto side = HoldKey::side(SideKey::rightOption);
    EXPECT_TRUE(side.needsEventTap());
    EXPECT_FALSE(side.usesControlOption());
}

TEST(SideKey, Table) {
    EXPECT_EQ(words(SideKey::rightCommand), "Right Command");
    EXPECT_EQ(symbols(SideKey::rightOption), "Right ⌥");
    EXPECT_EQ(modifier(SideKey::rightControl), HeldModifiers::control);
    // These are the macOS device-dependent flag bits, which tell the right Control key from the
    // left one.
    EXPECT_EQ(deviceBit(SideKey::rightControl), 0x2000u);
    EXPECT_EQ(leftDeviceBit(SideKey::rightControl), 0x1u);
    EXPECT_EQ(sideKeyFrom("rightCommand"), SideKey::rightCommand);
    EXPECT_FALSE(sideKeyFrom("leftCommand"));
    EXPECT_EQ(title(DoubleTapSpeed::standard), "Default");
    EXPECT_DOUBLE_EQ(gap(DoubleTapSpeed::slower), 0.5);
    EXPECT_EQ(lookTalkModeFrom("toggle"), LookTalkMode::toggle);
}

} // namespace
} // namespace tandro::device
