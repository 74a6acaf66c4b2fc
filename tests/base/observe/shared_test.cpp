#include "base/async/test_world.hpp"
#include "base/observe/observe.hpp"
#include "base/observe/shared.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tandro;

namespace {

struct Record {
    std::string id;
    int total = 0;
    static inline int compared = 0;
    bool operator==(const Record& other) const {
        ++compared;
        return id == other.id && total == other.total;
    }
};

TEST(Shared, CopiesCompareWithoutTheRecordAndSeparateValuesByIt) {
    auto list = rt::shareEach(std::vector<Record>{{"a", 1}, {"b", 2}});
    const auto copy = list;
    Record::compared = 0;
    EXPECT_EQ(copy, list);
    EXPECT_EQ(Record::compared, 0);
    EXPECT_EQ(&*copy[0], &*list[0]);

    const auto fresh = rt::shareEach(std::vector<Record>{{"a", 1}, {"b", 2}});
    EXPECT_EQ(fresh, list);
    EXPECT_EQ(Record::compared, 2);
    EXPECT_NE(rt::shareEach(std::vector<Record>{{"a", 1}, {"b", 3}}), list);
}

TEST(Shared, AListPropOfEqualValuesMadeAfreshDoesNotNotify) {
    rt::test::World world;
    rt::Prop<std::vector<rt::Shared<Record>>> orders{rt::shareEach(std::vector<Record>{{"a", 1}})};
    rt::Tracker tracker{[] {}};
    tracker.track([&] { return orders().size(); });
    orders = rt::shareEach(std::vector<Record>{{"a", 1}});
    EXPECT_FALSE(tracker.dirty());
    orders = rt::shareEach(std::vector<Record>{{"a", 2}});
    EXPECT_TRUE(tracker.dirty());
    EXPECT_EQ(orders.peek()[0]->total, 2);
}

} // namespace
