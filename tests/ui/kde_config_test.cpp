/*
 * Gives the text of settings files to the parser as strings and checks the entries, colours and
 * light or dark scheme read from them. The list of files runs from the most important, the
 * person's, to the system's. A lookup takes the first file that settles the key, unless a later
 * file has locked it; the two tables go through these rules case by case, and the last test covers
 * escapes and single colours.
 */
#include "ui/core/kde_config.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using tandro::ui::ColorScheme;
using tandro::ui::KdeColour;
using tandro::ui::kdeColour;
using tandro::ui::KdeConfig;
using tandro::ui::kdeScheme;

// kdeglobals as KDE writes and reads it: flags after a key, escapes, group names as written, comments, quotes
// kept, and immutable entries of the system's file beating the person's.
TEST(KdeConfig, KdeglobalsReadsAsKdeReadsIt) {
    // Both texts end inside their group, so a line appended to them still belongs to it, and a
    // header such as `[$i]` can be put in front.
    const std::string dark = "[Colors:Window]\nBackgroundNormal=49,54,59\n";
    const std::string light = "[Colors:Window]\nBackgroundNormal=239,240,241\n";
    const struct {
        const char* what;
        // Most important first: the order decides which value wins and which files a lock works
        // against.
        std::vector<std::string> files;
        // Empty when no usable window colour is found, which is a different answer from light.
        std::optional<ColorScheme> scheme;
    } cases[] = {
        {"plain", {dark}, ColorScheme::dark},
        {"an immutable entry", {"[Colors:Window]\nBackgroundNormal[$i]=49,54,59\n"}, ColorScheme::dark},
        {"a colour in hexadecimal", {"[Colors:Window]\nBackgroundNormal=#31363b\n"}, ColorScheme::dark},
        {"a short one", {"[Colors:Window]\nBackgroundNormal=#eee\n"}, ColorScheme::light},
        {"with alpha first", {"[Colors:Window]\nBackgroundNormal=#ff31363b\n"}, ColorScheme::dark},
        {"with alpha last", {"[Colors:Window]\nBackgroundNormal=49, 54, 59, 255\n"}, ColorScheme::dark},
        {"spaces and tabs around",
         {"  [Colors:Window]  \n\tBackgroundNormal = 49,54,59 \r\n"},
         ColorScheme::dark},
        {"an escaped group name", {"[Colors\\x3aWindow]\nBackgroundNormal=49,54,59\n"}, ColorScheme::dark},
        {"a percent is no escape", {"[Colors%3AWindow]\nBackgroundNormal=49,54,59\n"}, std::nullopt},
        {"a comment", {"[Colors:Window]\n# BackgroundNormal=49,54,59\n"}, std::nullopt},
        {"a semicolon is part of the key", {"[Colors:Window]\n;BackgroundNormal=49,54,59\n"}, std::nullopt},
        {"quotes are part of the value", {"[Colors:Window]\nBackgroundNormal=\"49,54,59\"\n"}, std::nullopt},
        {"a localised entry is another", {"[Colors:Window]\nBackgroundNormal[de]=49,54,59\n"}, std::nullopt},
        {"another group", {"[Colors:View]\nBackgroundNormal=49,54,59\n"}, std::nullopt},
        {"a nested group", {"[Colors][Window]\nBackgroundNormal=49,54,59\n"}, std::nullopt},
        {"a part out of range", {"[Colors:Window]\nBackgroundNormal=49,54,300\n"}, std::nullopt},
        {"two parts", {"[Colors:Window]\nBackgroundNormal=49,54\n"}, std::nullopt},
        {"the last of a key counts", {dark + "BackgroundNormal=239,240,241\n"}, ColorScheme::light},
        {"under a broken group line", {"[Colors:Window\nBackgroundNormal=49,54,59\n"}, std::nullopt},
        {"the person's first", {light, dark}, ColorScheme::light},
        {"else the system's", {"[General]\nName=Mine\n", dark}, ColorScheme::dark},
        {"the person's deleted entry", {"[Colors:Window]\nBackgroundNormal[$d]\n", dark}, std::nullopt},
        {"one deleted with an equals sign", {"[Colors:Window]\nBackgroundNormal[$d]=\n", dark}, std::nullopt},
        {"a key without a value", {"[Colors:Window]\nBackgroundNormal\n", dark}, ColorScheme::dark},
        {"the system's immutable entry wins",
         {light, "[Colors:Window]\nBackgroundNormal[$i]=49,54,59\n"},
         ColorScheme::dark},
        {"an immutable group",
         {light, "[Colors:Window][$i]\nBackgroundNormal=49,54,59\n"},
         ColorScheme::dark},
        {"an immutable file", {light, "[$i]\n" + dark}, ColorScheme::dark},
        {"the person's immutable entry binds no one else",
         {"[Colors:Window]\nBackgroundNormal[$i]=1,1,1\n", light},
         ColorScheme::dark},
        {"an expanded entry stays as written",
         {"[Colors:Window]\nBackgroundNormal[$e]=$(echo 1,1,1)\n"},
         std::nullopt},
        {"none", {"", "[General]\n"}, std::nullopt},
    };
    // A deleted entry settles the key, so the dark file after it is not asked, while a key without
    // a value is passed over and that file gives dark. A lock works only against files listed
    // earlier: 1,1,1 marked immutable in the first file still gives dark, with a light file
    // second.
    for (const auto& c : cases)
        EXPECT_EQ(kdeScheme(c.files), c.scheme) << c.what;
}

// A group or a whole file made immutable locks it against every more important file, the keys it does not
// set included; a lock reaches no other group, and a file before the lock still counts.
TEST(KdeConfig, AnImmutableGroupOrFileLocksWhatItDoesNotSet) {
    // "k" stands before any header and so belongs to the default group. Every key has the value p
    // here, so a p in the results came from this file, and s or m from a later one.
    const std::string person = "k=p\n[G]\na=p\nb=p\n[H]\nc=p\n";
    const struct {
        const char* what;
        std::vector<std::string> files;
        // The entries of the default group's "k", "G"'s "a" and "b", and "H"'s "c".
        std::optional<std::string> k, a, b, c;
    } cases[] = {
        {"no lock", {person, "[G]\na=s\n"}, "p", "p", "p", "p"},
        {"a locked group", {person, "[G][$i]\na=s\n"}, "p", "s", std::nullopt, "p"},
        {"a locked group that sets nothing", {person, "[G][$i]\n"}, "p", std::nullopt, std::nullopt, "p"},
        {"a locked group keeps what came before it",
         {person, "[G][$i]\na=m\n", "[G]\nb=s\nc=s\n"},
         "p",
         "m",
         "s",
         "p"},
        {"a deletion in a locked group",
         {"[G]\na[$d]\n", "[G][$i]\na=s\n"},
         std::nullopt,
         "s",
         std::nullopt,
         std::nullopt},
        {"a locked file", {person, "[$i]\n[G]\na=s\n"}, std::nullopt, "s", std::nullopt, std::nullopt},
        {"a locked file keeps what came before it",
         {person, "[$i]\n[G]\na=m\n", "[H]\nc=s\n"},
         std::nullopt,
         "m",
         std::nullopt,
         "s"},
        {"a locked file after a comment",
         {person, "# kiosk\n[$i]\n"},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"the person's lock binds no one else",
         {"[$i]\n[G][$i]\na=p\n", "[G]\nb=s\n"},
         std::nullopt,
         "p",
         "s",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // All files go in at once, since a lock in a later one decides whether an earlier one
        // counts.
        const KdeConfig config(c.files);
        EXPECT_EQ(config.entry("", "k"), c.k) << c.what;
        EXPECT_EQ(config.entry("G", "a"), c.a) << c.what;
        // The key that shows the lock best: with `[G][$i]` setting only "a", the person's b=p is
        // hidden and nothing takes its place. When a third file sets b=s, that value is found,
        // because the lock in the second does not reach the less important files.
        EXPECT_EQ(config.entry("G", "b"), c.b) << c.what;
        // The third file of "a locked group keeps what came before it" sets c=s under G, not H, so
        // this lookup still gives p.
        EXPECT_EQ(config.entry("H", "c"), c.c) << c.what;
    }
    // The window colour the person set in a group the system locked without setting it.
    EXPECT_EQ(kdeScheme({"[Colors:Window]\nBackgroundNormal=49,54,59\n",
                         "[Colors:Window][$i]\nForegroundNormal=0,0,0\n"}),
              std::nullopt);
    // The same with a locked file: it speaks only of General, yet the person's window colour no
    // longer counts.
    EXPECT_EQ(kdeScheme({"[Colors:Window]\nBackgroundNormal=49,54,59\n", "[$i]\n[General]\nName=x\n"}),
              std::nullopt);
}

TEST(KdeConfig, EscapesAndColours) {
    // C++ halves the backslashes, so the parser sees `key\x3d=\svalue\t\\x\q`. The escaped equals
    // sign is part of the key, and the plain one after it separates key and value.
    const KdeConfig config({"[A\\sB]\nkey\\x3d=\\svalue\\t\\\\x\\q\n[A][B]\nk=v\n"});
    // The leading space survives because it is written as `\s`; plain spaces around a value are
    // dropped. A doubled backslash becomes one and leaves the x after it an ordinary letter, and
    // the unknown `\q` stays as it is, backslash included.
    EXPECT_EQ(config.entry("A B", "key="), " value\t\\x\\q");
    // The names of nested groups are joined by the character 0x1d. The literal is in two pieces
    // because B is a hexadecimal digit and would otherwise be read as part of the escape.
    EXPECT_EQ(config.entry("A\x1d"
                           "B",
                           "k"),
              "v");
    // Two digits for each part: 0x31 is 49, 0x36 is 54 and 0x3b is 59.
    EXPECT_EQ(kdeColour("#31363b"), (KdeColour{49, 54, 59}));
    EXPECT_EQ(kdeColour(" 1 , 2 , 3 "), (KdeColour{1, 2, 3}));
    // Wrong digit counts (none, two, seven), letters that are no digits, empty parts, a negative
    // part and a fifth part each give no colour at all, not a partly filled one.
    for (const char* bad :
         {"", "#", "#12", "#1234567", "#gggggg", "1,2,", "1,,3", "-1,2,3", "1,2,3,4,5", "a,b,c"})
        EXPECT_EQ(kdeColour(bad), std::nullopt) << bad;
}

} // namespace
