// The local stand-ins for outside services: analytics lines that any JSON reader can take,
// a social platform that answers its start-up once and relays visibility, counted haptics.
#include "platform/services/services.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../store/temp_dir.h"
#include "platform/scene/log.h"

namespace {

// Drives the analytics, social and haptics objects directly and reads back what each call left
// behind. The analytics tests send events and look at the kept list, the log and, through this
// helper, the file, where a line that is not valid JSON throws in parse and so fails the test. The
// social tests watch callbacks, and the haptics test reads counters.
std::vector<nlohmann::json> Lines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(sl::test::ReadBytes(path));
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(AnalyticsSdkTest, EachEventIsOneJsonLineAppendedToTheFile) {
    sl::test::TempDir dir;
    const std::string path = dir / "analytics.jsonl";
    sl::test::WriteBytes(path, "{\"earlier\":true}\n");
    sl::AnalyticsSdk sdk(path);
    // Quotes, backslashes and control characters must not break the line or the JSON.
    const std::string awkward = "level \"1\"\\\n\t2";
    sdk.ProgressionEvent(sl::ProgressionStatus::Start, "level_1");
    sdk.ProgressionEvent(sl::ProgressionStatus::Complete, awkward);
    sdk.ProgressionEvent(sl::ProgressionStatus::Fail, "");
    std::vector<nlohmann::json> lines = Lines(path);
    ASSERT_EQ(lines.size(), 4u) << "earlier lines are kept";
    EXPECT_EQ(lines[1]["status"], "Start");
    EXPECT_EQ(lines[1]["progression"], "level_1");
    EXPECT_EQ(lines[2]["status"], "Complete");
    EXPECT_EQ(lines[2]["progression"], awkward);
    EXPECT_EQ(lines[3]["status"], "Fail");
    // 1.5e9 seconds falls in 2017, so a time counted from the start of the program would fail.
    EXPECT_GT(lines[1]["time"].get<double>(), 1.5e9) << "seconds since 1970";
    // Three, not four: the list holds this sdk's own events and not the line already in the file.
    ASSERT_EQ(sdk.events().size(), 3u);
    EXPECT_EQ(sdk.events()[1].progression, awkward);
}

TEST(AnalyticsSdkTest, AnUnwritableFileWarnsAndTheEventIsStillKept) {
    sl::test::TempDir dir;
    // The folder is never made, so the file cannot be opened. The capture starts after the
    // constructor, so the warning must come with the event.
    sl::AnalyticsSdk sdk(dir / "missing-folder/analytics.jsonl");
    sl::LogCapture capture;
    sdk.ProgressionEvent(sl::ProgressionStatus::Start, "level_1");
    EXPECT_TRUE(capture.Contains("analytics"));
    EXPECT_EQ(sdk.events().size(), 1u);
}

TEST(AnalyticsSdkTest, WithoutAPathEventsStayInMemory) {
    sl::AnalyticsSdk sdk;
    sl::LogCapture capture;
    sdk.ProgressionEvent(sl::ProgressionStatus::Complete, "level_2");
    // Having no path is a normal setup and must not warn.
    EXPECT_TRUE(capture.lines.empty());
    ASSERT_EQ(sdk.events().size(), 1u);
    EXPECT_EQ(sdk.events()[0].status, sl::ProgressionStatus::Complete);
}

struct SocialCase {
    const char* name;
    bool available;
    bool initialized;
};

TEST(SocialSdkTest, InitAnswersOnceWhetherOrNotThePlatformIsThere) {
    const SocialCase cases[] = {{"available", true, true}, {"unavailable", false, false}};
    for (const SocialCase& c : cases) {
        SCOPED_TRACE(c.name);
        sl::SocialSdk sdk;
        sdk.SetAvailable(c.available);
        int answers = 0;
        // Starts as the opposite of what is expected, so a callback that never ran would fail: the
        // unavailable case starts at true and must be set to false.
        bool initializedWhenAnswered = !c.initialized;
        sdk.Init(
            [&] {
                ++answers;
                // Read inside the callback, because the state must already be settled when the
                // answer arrives.
                initializedWhenAnswered = sdk.initialized();
            },
            nullptr);
        // Checked straight after Init returns, so the answer has to come during the call.
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(initializedWhenAnswered, c.initialized);
        EXPECT_EQ(sdk.initialized(), c.initialized);
    }
}

TEST(SocialSdkTest, VisibilityReachesTheListenerGivenAtInitOnly) {
    sl::SocialSdk sdk;
    std::vector<bool> seen;
    sdk.ReportVisibility(false);  // before Init: nobody listens yet, and nothing breaks
    sdk.Init(nullptr, [&](bool shown) { seen.push_back(shown); });
    sdk.ReportVisibility(false);
    sdk.ReportVisibility(true);
    // The report made before Init is dropped, not saved up; replaying it would give false, false,
    // true.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(HapticsTest, EachPulseIsCounted) {
    sl::Services services;
    services.haptics->MediumImpact();
    services.haptics->MediumImpact();
    EXPECT_EQ(services.haptics->mediumImpacts(), 2);
    services.social->ActivateApp();
    EXPECT_EQ(services.social->activations(), 1);
}

}  // namespace
