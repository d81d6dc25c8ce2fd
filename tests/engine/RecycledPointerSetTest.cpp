// A set of marks that keeps the nodes of the members it loses: members come and go as in a
// hash set, whatever the order, with nodes made up front and many more members than it keeps.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/RecycledPointerSet.h"

namespace {

TEST(RecycledPointerSetTest, MembersComeAndGoAsInAnySet) {
    std::vector<int> objects(1000);
    engine::RecycledPointerSet<int> set(16);
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(&objects[0])) << "the nodes made up front hold no member";
    for (int round = 0; round < 3; ++round) {
        for (int& object : objects) set.insert(&object);
        set.insert(&objects[7]);  // twice: still one member
        EXPECT_EQ(set.size(), objects.size());
        // Every other one goes, from the back, then one that is not there.
        for (size_t i = objects.size(); i-- > 0;) {
            if (i % 2 == 0) set.erase(&objects[i]);
        }
        int absent = 0;
        set.erase(&absent);
        for (size_t i = 0; i < objects.size(); ++i) {
            ASSERT_EQ(set.contains(&objects[i]), i % 2 == 1) << "round " << round << ", member " << i;
        }
        for (int& object : objects) set.erase(&object);
        EXPECT_TRUE(set.empty());
    }
}

}  // namespace
