// Multicast events while they run: listeners that add, remove or call again must not make
// another listener miss the call or hear it twice.
#include "platform/scene/event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Three listeners a, b, c in that order; `during` runs inside a's call, on the first call only.
struct Trio {
    sl::Event<> event;
    std::string heard;
    int a = 0, b = 0, c = 0;
    std::function<void(Trio&)> during;
    bool first = true;

    Trio() {
        a = event.AddListener([this] {
            heard += 'a';
            if (first && during) {
                first = false;
                during(*this);
            }
        });
        b = event.AddListener([this] { heard += 'b'; });
        c = event.AddListener([this] { heard += 'c'; });
    }
};

struct Case {
    const char* name;
    std::function<void(Trio&)> during;
    std::string firstCall, secondCall;
    int listenersAfter;
};

TEST(EventTest, ListenersChangedWhileTheEventRuns) {
    const Case cases[] = {
        {"nothing", nullptr, "abc", "abc", 3},
        {"a removes itself", [](Trio& t) { t.event.RemoveListener(t.a); }, "abc", "bc", 2},
        {"a removes the next one", [](Trio& t) { t.event.RemoveListener(t.b); }, "ac", "ac", 2},
        {"a removes the last one", [](Trio& t) { t.event.RemoveListener(t.c); }, "ab", "ab", 2},
        {"a removes every listener", [](Trio& t) { t.event.RemoveAllListeners(); }, "a", "", 0},
        {"a adds one, which waits for the next call",
         [](Trio& t) { t.event.AddListener([&t] { t.heard += 'd'; }); }, "abc", "abcd", 4},
        {"a calls the event again", [](Trio& t) { t.event.Invoke(); }, "aabcbc", "abc", 3},
        {"a removes itself, then adds one",
         [](Trio& t) {
             t.event.RemoveListener(t.a);
             t.event.AddListener([&t] { t.heard += 'd'; });
         },
         "abc", "bcd", 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Trio t;
        t.during = k.during;
        t.event.Invoke();
        EXPECT_EQ(t.heard, k.firstCall);
        EXPECT_EQ(t.event.listenerCount(), k.listenersAfter);
        t.heard.clear();
        t.event.Invoke();
        EXPECT_EQ(t.heard, k.secondCall);
    }
}

TEST(EventTest, ArgumentsReachEveryListenerAndRemovingAnUnknownIdDoesNothing) {
    sl::Event<int, const std::string&> event;
    std::string heard;
    event.AddListener([&](int n, const std::string& s) { heard += std::to_string(n) + s; });
    int second =
        event.AddListener([&](int n, const std::string& s) { heard += s + std::to_string(n); });
    event.RemoveListener(second + 100);
    event.Invoke(7, "x");
    EXPECT_EQ(heard, "7xx7");
    event.RemoveListener(second);
    event.RemoveListener(second);
    heard.clear();
    event.Invoke(1, "y");
    EXPECT_EQ(heard, "1y");
}

TEST(EventTest, AListenerStaysWholeWhileItRemovesItselfAndMovesTheList) {
    // The running listener reads its own captured state after it has removed itself and added
    // enough listeners to move the list: the checked build reports a listener freed or moved
    // under its own call.
    sl::Event<> event;
    std::string heard;
    int self = 0;
    const std::string word = "a listener's own state, too long to sit inside the string";
    self = event.AddListener([&event, &heard, &self, word] {
        event.RemoveListener(self);
        for (int i = 0; i < 40; ++i)
            event.AddListener([&heard] { heard += 'd'; });
        heard += word;
    });
    event.Invoke();
    EXPECT_EQ(heard, word);
    heard.clear();
    event.Invoke();
    EXPECT_EQ(heard, std::string(40, 'd'));
    EXPECT_EQ(event.listenerCount(), 40);
}

}  // namespace
