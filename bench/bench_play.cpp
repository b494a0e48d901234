// Cost of headless play in the real level scene with 1,000, 10,000 and 100,000 balls released at
// once among bricks that never break, with the contacts' feedback on and muted. Not a test.
//
// Each case boots the game with seed 1, stocks the stand, lets the fleet spread for one game
// second, then measures the CPU time of the next game seconds: 10 at 1,000 balls, 4 at 10,000,
// 2 at 100,000. The 100,000-ball case with feedback takes the most by far, about 20 s of CPU.
// Frames are 1/60 s, so a game second is 50 physics steps. Both feedback settings run the
// same contacts: the count and a digest of every brick's damage and every ball's position are
// compared, and a mismatch fails the run.
//
// Output, one line per case and setting:
//   play balls=N feedback=on  ms_per_game_s=… ns_per_ball_step=… us_per_contact=… contacts_per_s=…
//   peak_mb=…
//   play balls=N feedback=off ms_per_game_s=… ns_per_ball_step=… contacts_per_s=… peak_mb=…
// us_per_contact is (CPU time with feedback - CPU time without) / brick contacts, so only the
// feedback=on line has it. peak_mb is the peak resident set (getrusage ru_maxrss) of the child
// process that ran that one case and setting, start-up included. After them a `# window` line
// per setting gives the measured window's minor page faults and system CPU time: memory touched
// for the first time there (pools growing for a wave of labels and bursts) costs the kernel's
// zeroing of fresh pages, which the CPU figures include. Its peak_growth_mb is how far the peak
// resident set rose within the window: the part of those pages that the wave's peak still held.
// Pages asked for ahead in one call count among the faults too, though they cost less each.
//
//   bench_play                      all three ball counts
//   bench_play --balls N            one ball count, both settings
//   bench_play --feedback on|off    one setting only: no us_per_contact and no comparison
//   bench_play --settle S           S game seconds of settling instead of 1 (0 measures at once)
//   bench_play --seconds S          S measured game seconds instead of the ball count's own
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/boot.h"
#include "ball_counts.h"
#include "platform/scene/log.h"
#include "playfield/ball.h"
#include "playfield/balls_controller.h"
#include "playfield/brick.h"
#include "playfield/bricks_controller.h"
#include "playfield/bricks_shape.h"

namespace {

constexpr int kFramesPerSecond = 60;
// The fleet's first contacts come at the end of its first second, all balls arriving together:
// a profile of play that goes on after that wave wants a longer settle (--settle) and window
// (--seconds) than the figures, which keep these so that runs stay comparable.
double settleSeconds = 1;
double measuredOverride = 0;  // game seconds measured; 0 is the ball count's default
// Hit points no fleet here wears down within a run: 100,000 balls make a few million contacts
// in the measured seconds, spread over the whole shape.
constexpr int kBrickHits = 1'000'000'000;

// What one child reports back through its pipe.
struct CaseResult {
    bool ok = false;
    int balls = 0;
    double cpuSeconds = 0;
    double gameSeconds = 0;
    long long physicsSteps = 0;
    long long contacts = 0;
    uint64_t digest = 0;
    long peakKb = 0;
    long minorFaults = 0;   // in the measured window
    long peakGrowthKb = 0;  // of the peak resident set, in the measured window
    double systemSeconds = 0;
    char error[160] = {};
};

double Seconds(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void Mix(uint64_t& h, uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
}

uint64_t FloatBits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Brick contacts so far: every contact takes the ball's penetration level off a brick that can
// not break, so the damage on the shape counts them without a counter in the game.
long long ContactsSoFar(int penetration) {
    BricksShape* shape = BricksController::Instance()->GetCurrentBrickShape();
    long long damage = 0;
    for (Brick* b : shape->Bricks())
        damage += b->MaxHits - b->HitCount;
    return damage / penetration;
}

// Where every brick's damage and every ball stand: equal digests mean both settings played the
// same contacts in the same places.
uint64_t Digest() {
    uint64_t h = 14695981039346656037ull;
    for (Brick* b : BricksController::Instance()->GetCurrentBrickShape()->Bricks())
        Mix(h, static_cast<uint64_t>(b->HitCount));
    for (const sl::Ref<Ball>& ball : BallsController::Instance()->Balls()) {
        if (!ball) continue;
        const sl::Vec3 p = ball->transform().position();
        Mix(h, FloatBits(p.x));
        Mix(h, FloatBits(p.z));
    }
    return h;
}

double MeasuredSeconds(int balls) {
    if (measuredOverride > 0) return measuredOverride;
    return balls <= 1000 ? 10 : balls <= 10000 ? 4 : 2;
}

CaseResult RunCase(int balls, bool feedback) {
    CaseResult r;
    r.balls = balls;
    // The log would drown the figures.
    sl::LogCapture quiet;
    BootOptions boot;
    boot.seed = 1;
    std::string error;
    std::unique_ptr<sl::Engine> engine = BootGame(std::move(boot), error);
    if (!engine) {
        std::snprintf(r.error, sizeof r.error, "%s", error.c_str());
        return r;
    }
    BricksController::Instance()->BenchmarkMutesContactFeedback = !feedback;
    BallStand stand(balls, kBrickHits);
    auto frames = [&](double seconds) {
        const int n = static_cast<int>(std::lround(seconds * kFramesPerSecond));
        for (int f = 0; f < n; ++f) {
            engine->RunFrame(1.0 / kFramesPerSecond);
            stand.AfterFrame();
        }
    };
    frames(1.0 / kFramesPerSecond);  // stocks the stand
    frames(settleSeconds);
    const std::vector<sl::Ref<Ball>>& fleet = BallsController::Instance()->Balls();
    if (fleet.empty() || !fleet.front()) {
        std::snprintf(r.error, sizeof r.error, "no balls in play");
        return r;
    }
    const int penetration = fleet.front()->GetPenetrationLevel();
    // Progress on stderr: the largest case runs for minutes.
    std::fprintf(stderr, "bench_play: %d balls, feedback %s: stocked and settled\n", balls,
                 feedback ? "on" : "off");
    r.balls = BallsController::Instance()->BallsInPlay();

    const double gameSeconds = MeasuredSeconds(balls);
    const double gameStart = engine->time().timeExact();
    const long long contactsStart = ContactsSoFar(penetration);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double cpuStart = ProcessCpuSeconds();
    frames(gameSeconds);
    r.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    r.minorFaults = after.ru_minflt - before.ru_minflt;
    r.systemSeconds = Seconds(after.ru_stime) - Seconds(before.ru_stime);
    r.gameSeconds = engine->time().timeExact() - gameStart;
    r.physicsSteps = std::llround(r.gameSeconds / sl::Time::kFixedDeltaTime);
    r.contacts = ContactsSoFar(penetration) - contactsStart;
    r.digest = Digest();
    r.peakKb = after.ru_maxrss;
    r.peakGrowthKb = after.ru_maxrss - before.ru_maxrss;
    r.ok = true;
    // The child exits right after reporting, so the scene is left standing: taking down a
    // hundred thousand balls one by one is not what is measured and would only lengthen the run.
    (void)engine.release();
    return r;
}

// One case in a child process of its own, so that its peak memory is its own.
CaseResult RunCaseInChild(int balls, bool feedback) {
    CaseResult r;
    r.balls = balls;
    int fds[2];
    if (pipe(fds) != 0) {
        std::snprintf(r.error, sizeof r.error, "pipe: %s", std::strerror(errno));
        return r;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        std::snprintf(r.error, sizeof r.error, "fork: %s", std::strerror(errno));
        return r;
    }
    if (pid == 0) {
        close(fds[0]);
        const CaseResult out = RunCase(balls, feedback);
        const ssize_t written = write(fds[1], &out, sizeof out);
        _exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 1);
    }
    close(fds[1]);
    const ssize_t got = read(fds[0], &r, sizeof r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof r)) {
        r = CaseResult{};
        r.balls = balls;
        std::snprintf(r.error, sizeof r.error, "the case's process ended without a result");
    }
    return r;
}

void PrintLine(const CaseResult& r, bool feedback, const CaseResult* off) {
    const double cpuMs = r.cpuSeconds * 1e3;
    std::printf(
        "play balls=%d feedback=%s ms_per_game_s=%.1f ns_per_ball_step=%.1f", r.balls,
        feedback ? "on" : "off", cpuMs / r.gameSeconds,
        r.cpuSeconds * 1e9 / (static_cast<double>(r.balls) * static_cast<double>(r.physicsSteps)));
    if (off) {
        std::printf(" us_per_contact=%.2f",
                    (r.cpuSeconds - off->cpuSeconds) * 1e6 / static_cast<double>(r.contacts));
    }
    std::printf(" contacts_per_s=%.0f peak_mb=%.1f\n",
                static_cast<double>(r.contacts) / r.gameSeconds,
                static_cast<double>(r.peakKb) / 1024.0);
    std::fflush(stdout);
}

// A comment line, so that scripts reading the `play` lines pass over it.
void PrintWindow(const CaseResult& r, bool feedback) {
    std::printf(
        "# window balls=%d feedback=%s minor_faults=%ld system_ms=%.1f peak_growth_mb=%.1f\n",
        r.balls, feedback ? "on" : "off", r.minorFaults, r.systemSeconds * 1e3,
        static_cast<double>(r.peakGrowthKb) / 1024.0);
    std::fflush(stdout);
}

// Runs both settings for one ball count and prints their lines; false when a run failed or the
// two did not play the same contacts.
bool RunBalls(int balls) {
    const CaseResult off = RunCaseInChild(balls, false);
    const CaseResult on = RunCaseInChild(balls, true);
    for (const CaseResult* r : {&on, &off}) {
        if (!r->ok) {
            std::fprintf(stderr, "bench_play: %d balls: %s\n", balls, r->error);
            return false;
        }
    }
    if (on.contacts != off.contacts || on.digest != off.digest) {
        std::fprintf(stderr,
                     "bench_play: %d balls: the settings played different contacts (%lld with "
                     "feedback, %lld without)\n",
                     balls, on.contacts, off.contacts);
        return false;
    }
    std::printf(
        "# balls=%d measured %g game s (%lld physics steps) after %g s settling; "
        "contacts on=%lld off=%lld\n",
        on.balls, on.gameSeconds, on.physicsSteps, settleSeconds, on.contacts, off.contacts);
    PrintLine(on, true, &off);
    PrintLine(off, false, nullptr);
    PrintWindow(on, true);
    PrintWindow(off, false);
    return true;
}

// One setting alone, for a quick look at one side.
bool RunOneSetting(int balls, bool feedback) {
    const CaseResult r = RunCaseInChild(balls, feedback);
    if (!r.ok) {
        std::fprintf(stderr, "bench_play: %d balls: %s\n", balls, r.error);
        return false;
    }
    std::printf(
        "# balls=%d measured %g game s (%lld physics steps) after %g s settling; "
        "contacts=%lld; one setting only\n",
        r.balls, r.gameSeconds, r.physicsSteps, settleSeconds, r.contacts);
    PrintLine(r, feedback, nullptr);
    PrintWindow(r, feedback);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = bench::DefaultBallCounts();
    int only = -1;  // -1: both settings; else 0 (off) or 1 (on)
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--balls" && i + 1 < argc) {
            int n = 0;
            if (!bench::ParseBallCount("bench_play", argv[++i], n)) return 2;
            counts = {n};
        } else if (arg == "--feedback" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v != "on" && v != "off") {
                std::fprintf(stderr, "bench_play: --feedback takes on or off\n");
                return 2;
            }
            only = v == "on" ? 1 : 0;
        } else if ((arg == "--seconds" || arg == "--settle") && i + 1 < argc) {
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            const bool settle = arg == "--settle";
            // A window must measure something; a settle may be left out.
            if (*end != '\0' || !std::isfinite(v) || v > 3600 || (settle ? v < 0 : v <= 0)) {
                std::fprintf(stderr, "bench_play: %s takes game seconds, up to 3600\n",
                             arg.c_str());
                return 2;
            }
            (settle ? settleSeconds : measuredOverride) = v;
        } else {
            std::fprintf(stderr,
                         "usage: bench_play [--balls N] [--feedback on|off] [--settle S] "
                         "[--seconds S]\n");
            return 2;
        }
    }
    bool ok = true;
    for (int balls : counts)
        ok = (only < 0 ? RunBalls(balls) : RunOneSetting(balls, only == 1)) && ok;
    return ok ? 0 : 1;
}
