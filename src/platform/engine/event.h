// A multicast event: listeners run in the order they were added; each is removed by the id
// that adding it returned. A listener added while the event runs waits for the next call.
#pragma once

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
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Runs on every money change, so it must not allocate: each listener is held by a shared
    // pointer that keeps it alive while it runs, even if it removes itself or others.
    void Invoke(Args... args) const {
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            std::shared_ptr<Listener> l = listeners_[i].second;
            (*l)(args...);
        }
    }

  private:
    std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners_;
    int nextId_ = 1;
};

}  // namespace sl
