// KDE's settings files (kdeglobals) as found on disk, the person's and the system's: reading never throws, a
// file given twice reads as once, the window colour gives a scheme exactly when it is a colour, and a colour
// that reads writes as "r,g,b" that reads the same.
#include "ui/core/kde_config.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <string>
#include <vector>

using namespace tandro;

TANDRO_FUZZ_TARGET(kde_config) {
    fuzz::Input in(input);
    const std::string person(in.field());
    const std::string system(in.rest());
    const ui::KdeConfig both({person, system});
    const auto value = both.entry("Colors:Window", "BackgroundNormal");
    const auto colour = value ? ui::kdeColour(*value) : std::nullopt;
    fuzz::require(ui::kdeScheme({person, system}).has_value() == colour.has_value(),
                  "a scheme exactly when the window colour is one");
    fuzz::require(ui::KdeConfig({person, person}).entry("Colors:Window", "BackgroundNormal") ==
                      ui::KdeConfig({person}).entry("Colors:Window", "BackgroundNormal"),
                  "a file given twice reads as once");
    if (colour) {
        const std::string written = std::to_string(colour->red) + "," + std::to_string(colour->green) + "," +
                                    std::to_string(colour->blue);
        fuzz::require(ui::kdeColour(written) == colour, "a colour writes as one that reads the same");
    }
    if (const auto own = ui::kdeColour(person)) {
        fuzz::require(own->red >= 0 && own->red <= 255 && own->green >= 0 && own->green <= 255 &&
                          own->blue >= 0 && own->blue <= 255,
                      "parts from 0 to 255");
    }
}
