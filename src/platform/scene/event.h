// A multicast event: listeners run in the order they were added; each is removed by the id
// that adding it returned. A listener added while the event runs waits for the next call.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sl {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;
    int AddListener(Listener l) {
        listeners_.push_back({nextId_, std::make_shared<Listener>(std::move(l))});
        return nextId_++;
    }
    // While the event runs, a removed listener is only marked (id 0) and swept when the
    // outermost call ends, so that the listeners after it keep their places and none is missed.
    void RemoveListener(int id) {
        if (id <= 0) return;
        if (running_ == 0) {
            std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
            return;
        }
        for (auto& e : listeners_) {
            if (e.first == id) {
                e.first = 0;
                marked_ = true;
            }
        }
    }
    void RemoveAllListeners() {
        if (running_ == 0) {
            listeners_.clear();
            return;
        }
        for (auto& e : listeners_)
            e.first = 0;
        marked_ = true;
    }
    int listenerCount() const {
        return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                              [](const auto& e) { return e.first != 0; }));
    }

    // Called on hot paths (every credit reaches three), so it neither allocates nor counts
    // references: while the event runs, nothing takes a listener out of the list (removals only
    // mark it) and a listener added meanwhile moves only its pointer, so the listener being
    // called stays where it is, even if it removes itself or others.
    void Invoke(Args... args) const {
        ++running_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            if (listeners_[i].first == 0) continue;
            const Listener* l = listeners_[i].second.get();
            (*l)(args...);
        }
        if (--running_ == 0 && marked_) {
            marked_ = false;
            std::erase_if(listeners_, [](const auto& e) { return e.first == 0; });
        }
    }

  private:
    // Mutable so that a const call can sweep the listeners removed while it ran.
    mutable std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners_;
    mutable int running_ = 0;
    // A listener was marked while the event ran, and waits to be swept.
    mutable bool marked_ = false;
    int nextId_ = 1;
};

}  // namespace sl
