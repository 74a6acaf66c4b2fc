// The desktop portal's rules: the object it makes for a request, and whose message on it is its answer.
#include "platform/portal/desktop_portal.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tandro::platform;

TEST(DesktopPortal, ARequestsPathIsTheCallersUniqueNameAndItsToken) {
    struct Case {
        const char* caller;
        const char* token;
        const char* path;
    };
    const Case cases[] = {
        {":1.42", "tandro1", "/org/freedesktop/portal/desktop/request/1_42/tandro1"},
        {":1.7.3", "a_B_9", "/org/freedesktop/portal/desktop/request/1_7_3/a_B_9"},
        // No object path: the portal makes none.
        {"org.freedesktop.portal.Desktop", "tandro1", ""},
        {":1.42", "", ""},
        {":1.42", "tandro-1", ""},
        {":1.42", "tandro/1", ""},
        {":1.4-2", "tandro1", ""},
        {":", "tandro1", ""},
        {"", "tandro1", ""},
        {":1..2", "tandro1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caller) + " " + c.token);
        EXPECT_EQ(portal::requestPath(c.caller, c.token), c.path);
    }
}

TEST(DesktopPortal, OnlyTheNamesOwnerAtTheRequestAnswersIt) {
    struct Case {
        const char* sender;
        const char* owner;
        bool portal;
    };
    const Case cases[] = {
        {":1.5", ":1.5", true},
        {":1.6", ":1.5", false},               // another connection of the bus
        {":1.50", ":1.5", false},              // no prefix of it
        {":1.5", "", false},                   // none was known
        {"", "", false},                       // nor said
        {portal::kName, portal::kName, false}, // a well-known name is no owner: anyone may take it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " from " + c.owner);
        EXPECT_EQ(portal::fromPortal(c.sender, c.owner), c.portal);
    }
}

} // namespace
