// The runner's set of free slots: always the lowest index first, across words and after a trim.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/tween/tween_slot.h"

namespace sl::detail {
namespace {

struct SetCase {
    const char* name;
    std::vector<std::uint32_t> inserted;
    std::size_t trimFrom;  // everything from here on is forgotten before taking
};

class LowestFirstSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(LowestFirstSetTest, TakesTheLowestLeftEachTime) {
    const SetCase& c = GetParam();
    LowestFirstSet set;
    std::set<std::uint32_t> model;
    for (std::uint32_t i : c.inserted) {
        set.Insert(i);
        model.insert(i);
    }
    set.TrimFrom(c.trimFrom);
    std::erase_if(model, [&](std::uint32_t i) { return i >= c.trimFrom; });
    // Taking and, now and then, giving the taken one back, as slots come and go between passes.
    int givenBack = 0;
    while (!model.empty()) {
        ASSERT_FALSE(set.empty());
        EXPECT_EQ(set.Lowest(), *model.begin()) << "as the next take will give";
        const std::uint32_t taken = set.TakeLowest();
        EXPECT_EQ(taken, *model.begin());
        model.erase(model.begin());
        if (givenBack < 3 && model.size() % 2 == 1) {
            ++givenBack;
            set.Insert(taken);
            model.insert(taken);
        }
    }
    EXPECT_TRUE(set.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sets, LowestFirstSetTest,
    ::testing::Values(SetCase{"OneWord", {5, 0, 63, 7}, 1000},
                      SetCase{"WordEdges", {64, 63, 127, 128, 4095, 4096, 4097}, 100000},
                      SetCase{"SparseAndFar", {70000, 3, 9000, 262143, 262144}, 300000},
                      SetCase{"TrimmedMidWord", {1, 60, 61, 62, 200, 4100}, 61},
                      SetCase{"TrimmedToNothing", {10, 20, 30}, 0}),
    [](const ::testing::TestParamInfo<SetCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sl::detail
