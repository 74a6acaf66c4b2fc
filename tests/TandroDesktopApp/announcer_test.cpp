#include "TandroDesktopApp/announcer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tandro {
namespace {

// What the recorder announces is written in the original platform's words; the desktop hears its own.
TEST(Announcer, SaysEachTextInThisDesktopsWords) {
    std::vector<std::pair<std::string, bool>> spoken;
    auto announcer =
        makeAnnouncer([&](const std::string& text, bool high) { spoken.emplace_back(text, high); });
    announcer->announce("Ask tandro is now Option Command J", false);
    announcer->announce("Add \u2303, \u2325 or \u2318", true);
    EXPECT_EQ(spoken, (std::vector<std::pair<std::string, bool>>{{"Ask tandro is now Control Alt J", false},
                                                                 {"Add Super, Alt or Ctrl", true}}));
}

} // namespace
} // namespace tandro
