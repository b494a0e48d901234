// Outside services as calls a host may route: analytics, the social platform and haptics.
// Local implementations stand in for vendor SDKs: analytics lines go to a JSON-lines file (or
// memory), the social platform initialises at once and relays the host's visibility.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sl {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

// Progression events, one JSON line each in a file, or in memory only.
class AnalyticsSdk {
  public:
    // One event as it was sent.
    struct EventRecord {
        double time;
        ProgressionStatus status;
        std::string progression;
    };
    // With an empty path, events are only kept in memory.
    explicit AnalyticsSdk(std::string path = "") : path_(std::move(path)) {}

    void Initialize() { ++initializeCalls_; }
    void ProgressionEvent(ProgressionStatus status, const std::string& progression);

    int initializeCalls() const { return initializeCalls_; }
    // The latest events sent, oldest first; at most kKeptEvents.
    const std::vector<EventRecord>& events() const { return events_; }
    static constexpr size_t kKeptEvents = 64;

  private:
    std::string path_;
    int initializeCalls_ = 0;
    std::vector<EventRecord> events_;
};

// The social platform: its start-up, app activations and visibility reports.
class SocialSdk {
  public:
    bool initialized() const { return initialized_; }
    // Initialisation ends at once; `onInit` is called once, successfully or not.
    void Init(std::function<void()> onInit, std::function<void(bool)> onVisibility);
    void ActivateApp() { ++activations_; }

    // Host side: the window was hidden (minimised, page hidden) or shown again.
    void ReportVisibility(bool shown);
    // For a host without the platform (and tests): initialisation will fail.
    void SetAvailable(bool available) { available_ = available; }

    int activations() const { return activations_; }

  private:
    bool initialized_ = false;
    bool available_ = true;
    int activations_ = 0;
    std::function<void(bool)> onVisibility_;
};

// A short vibration; this base only counts them, hosts with an actuator override it.
class Haptics {
  public:
    virtual ~Haptics() = default;
    // Desktops have no actuator: the pulse is counted and logged at debug level.
    virtual void MediumImpact();
    int mediumImpacts() const { return mediumImpacts_; }

  protected:
    int mediumImpacts_ = 0;
};

// The three services, each of which a host may replace with its own.
struct Services {
    std::unique_ptr<AnalyticsSdk> analytics = std::make_unique<AnalyticsSdk>();
    std::unique_ptr<SocialSdk> social = std::make_unique<SocialSdk>();
    std::unique_ptr<Haptics> haptics = std::make_unique<Haptics>();
};

}  // namespace sl
