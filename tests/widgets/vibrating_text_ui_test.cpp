// The shaking widget: stays within its range about the place it had at start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/random.h"
#include "widget_fixture.h"
#include "widgets/vibrating_text_ui.h"

namespace {

// Checks that VibratingTextUI places its rectangle anew each frame at a random offset from where
// it stood at start. NewShaker() puts the rectangle at this resting place and sets the range
// before any frame runs, and the tests then step frames and compare positions with it.
constexpr sl::Vec2 kRest{120, -40};

class VibratingTextUITest : public widgettest::WidgetTest {
  protected:
    VibratingTextUI* NewShaker(float range) {
        rect = NewRect("Text", nullptr, {300, 80});
        rect->SetAnchoredPosition(kRest);
        auto* shaker = rect->gameObject().AddComponent<VibratingTextUI>();
        shaker->mShakeRange = range;
        return shaker;
    }
    sl::RectTransform* rect = nullptr;
};

TEST_F(VibratingTextUITest, StaysWithinItsRangeOfTheRestingPlace) {
    const std::vector<float> ranges = {0.f, 2.5f, 10.f};
    std::vector<sl::RectTransform*> rects;
    for (float range : ranges) {
        NewShaker(range);
        rects.push_back(rect);
    }
    std::vector<bool> moved(ranges.size(), false);
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1);
        for (size_t i = 0; i < ranges.size(); ++i) {
            SCOPED_TRACE(ranges[i]);
            sl::Vec2 p = rects[i]->anchoredPosition();
            // The limit holds for each axis separately, so the offsets fill a square and not a
            // circle.
            EXPECT_LE(std::abs(p.x - kRest.x), ranges[i]);
            EXPECT_LE(std::abs(p.y - kRest.y), ranges[i]);
            moved[i] = moved[i] || p.x != kRest.x || p.y != kRest.y;
            // A layout change after the start is shaken away in the next frame.
            if (frame == 100) rects[i]->SetAnchoredPosition({999, 999});
        }
    }
    // A range of 0 must never move the text; the others must have moved at least once in 300
    // frames.
    for (size_t i = 0; i < ranges.size(); ++i)
        EXPECT_EQ(moved[i], ranges[i] > 0) << ranges[i];
}

TEST_F(VibratingTextUITest, DrawsFromTheEngineRandomSourceXFirst) {
    engine.random().Seed(77);
    // A second generator with the same seed repeats the sequence, so the match holds only if the
    // widget draws x, then y, with no other draw before them.
    sl::Random twin(77);
    NewShaker(10);
    Frames(1);
    float dx = twin.Range(-10.f, 10.f);
    float dy = twin.Range(-10.f, 10.f);
    EXPECT_EQ(rect->anchoredPosition(), sl::Vec2(kRest.x + dx, kRest.y + dy));
}

}  // namespace
