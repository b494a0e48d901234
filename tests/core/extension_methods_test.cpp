// The linear remapping helper and the named animation-event sender.
#include "core/extension_methods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

using namespace sltest;

TEST(RemapTest, MapsLinearlyWithoutClamping) {
    struct Case {
        float value, from1, to1, from2, to2, expected;
    };
    // Values outside the first range carry on along the same line: 15 in [0, 10] is 1.5 of the
    // way, so 100 + 1.5 * 100 = 250. A falling second range works too: 10 + 0.25 * -20 = 5.
    for (const Case& c : {Case{5, 0, 10, 100, 200, 150}, Case{15, 0, 10, 100, 200, 250},
                          Case{-5, 0, 10, 100, 200, 50}, Case{0.25f, 0, 1, 10, -10, 5},
                          Case{3, 2, 4, 0, 1, 0.5f}}) {
        EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.value, c.from1, c.to1, c.from2, c.to2),
                        c.expected)
            << c.value << " from [" << c.from1 << ", " << c.to1 << "]";
    }
}

// The width 1 - 1 is a zero divisor: 4 / 0 gives infinity and 0 / 0 gives NaN.
TEST(RemapTest, AnEmptyFirstRangeGivesAnInfiniteOrUndefinedResult) {
    EXPECT_TRUE(std::isinf(ExtensionMethods::Remap(5, 1, 1, 0, 10)));
    EXPECT_TRUE(std::isnan(ExtensionMethods::Remap(1, 1, 1, 0, 10)));
}

class AnimatorEventSenderTest : public EngineTest {};

TEST_F(AnimatorEventSenderTest, RaisesOnlyForTheExactName) {
    auto* sender = scene.CreateObject("Animated")->AddComponent<AnimatorEventSender>();
    std::vector<std::optional<std::string>> raised;
    sender->OnAnimatorSendEvent.AddListener(
        [&](const std::optional<std::string>& p) { raised.push_back(p); });

    struct Case {
        std::optional<std::string> param, sent;
        bool raises;
    };
    // No name matches only no name; an empty string is a name of its own. Case and trailing spaces
    // count.
    for (const Case& c : {Case{"Hit", "Hit", true}, Case{"Hit", "hit", false},
                          Case{"Hit", "Hit ", false}, Case{"Hit", std::nullopt, false},
                          Case{std::nullopt, std::nullopt, true}, Case{std::nullopt, "", false}}) {
        // The listener stays attached through all cases and appends to this list, so it is emptied
        // before each.
        raised.clear();
        sender->m_EventParam = c.param;
        sender->SendAnimatorEvent(c.sent);
        // Has to stop the test on a mismatch, since raised[0] is read next.
        ASSERT_EQ(raised.size(), c.raises ? 1u : 0u)
            << c.param.value_or("<none>") << " / " << c.sent.value_or("<none>");
        if (c.raises) {
            EXPECT_EQ(raised[0], c.sent);
        }
    }
}
