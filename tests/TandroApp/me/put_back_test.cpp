/*
 * Checks `putBack`, which returns one item of an earlier list to the current one, right after its
 * nearest earlier predecessor that is still listed, or at the front if none is.
 */
#include "TandroApp/me/put_back.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// `version` tells the current copy of an item from the earlier copy with the same id.
struct Item {
    std::string id;
    int version = 0;
    bool operator==(const Item&) const = default;
};

std::vector<std::string> ids(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        out.push_back(i.id);
    return out;
}

TEST(PutBack, AnItemReturnsAfterItsNearestListedPredecessor) {
    const std::vector<Item> before{{"a"}, {"b"}, {"c"}, {"d"}};
    const struct {
        std::vector<std::string> now;
        const char* id;
        std::vector<std::string> after;
    } cases[] = {
        {{"a", "c", "d"}, "b", {"a", "b", "c", "d"}},
        {{"c", "d"}, "b", {"b", "c", "d"}}, // its predecessor is gone too
        {{"a", "b", "c"}, "d", {"a", "b", "c", "d"}},
        {{"d", "c", "a"}, "b", {"d", "c", "a", "b"}},      // reordered meanwhile: after "a" wherever it is
        {{"a", "b", "c", "d"}, "b", {"a", "b", "c", "d"}}, // listed again: nothing put back
    };
    for (const auto& c : cases) {
        std::vector<Item> list;
        for (const auto& id : c.now)
            list.push_back(Item{id, 1});
        tandro::me::putBack(list, before, c.id);
        EXPECT_EQ(ids(list), c.after) << c.id;
    }
}

TEST(PutBack, OtherItemsKeepTheirChanges) {
    std::vector<Item> list{{"a", 2}, {"c", 2}};
    // "b" comes back as its earlier copy, version 1, while "a" and "c" stay at 2: the list is
    // added to, not replaced by the earlier one.
    tandro::me::putBack(list, {{"a", 1}, {"b", 1}, {"c", 1}}, "b");
    EXPECT_EQ(list, (std::vector<Item>{{"a", 2}, {"b", 1}, {"c", 2}}));
}

} // namespace
