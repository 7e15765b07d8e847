#pragma once
// Helpers for the ad network tests: a fast, deterministic configuration and a
// recorder that callbacks on the network threads write to and tests wait on.
#include "kit/adnet/ads_config.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adnet_test {

// Answers within 0-5 ms, fixed seed, internet forced on, every kind fills.
inline kit::adnet::AdsConfig fastConfig() {
    kit::adnet::AdsConfig c = kit::adnet::defaultAdsConfig();
    c.seed = 1234;
    c.internet = true;
    kit::adnet::Latency fast{0, 5};
    c.admob.init.latency = fast;
    c.orvo.init.latency = fast;
    for (auto* k : {&c.admob.banner, &c.admob.interstitial, &c.admob.rewarded, &c.admob.rewardedInterstitial,
                    &c.orvo.interstitial, &c.orvo.rewarded})
        k->latency = fast;
    // Tests show interstitials back to back; the cap has its own tests.
    c.admob.interstitial.frequencyCapSeconds = 0;
    c.orvo.interstitial.frequencyCapSeconds = 0;
    return c;
}

// Records named events with the thread they arrived on; waits with a generous
// time-out (a failed wait is a test failure, never a pass).
class Recorder {
public:
    static constexpr std::chrono::seconds kTimeout{10};

    // Notifies under the lock: a waiter may destroy the recorder as soon as it wakes.
    void add(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    std::function<void()> callback(const std::string& event) {
        return [this, event] { add(event); };
    }

    bool waitFor(const std::string& event, size_t times = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] {
            return static_cast<size_t>(std::count(events_.begin(), events_.end(), event)) >= times;
        });
    }
    // Waits until an event starting with prefix arrives and returns it ("" on time-out).
    std::string waitForPrefix(const std::string& prefix) {
        std::unique_lock lock(mutex_);
        std::string found;
        changed_.wait_for(lock, kTimeout, [&] {
            for (const auto& e : events_)
                if (e.rfind(prefix, 0) == 0) {
                    found = e;
                    return true;
                }
            return false;
        });
        return found;
    }

    bool waitForCount(size_t total) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTimeout, [&] { return events_.size() >= total; });
    }
    // Waits for an event at index >= from that starts with one of the prefixes
    // and returns it ("" on time-out).
    std::string waitForNew(size_t from, const std::vector<std::string>& prefixes) {
        std::unique_lock lock(mutex_);
        std::string found;
        changed_.wait_for(lock, kTimeout, [&] {
            for (size_t i = from; i < events_.size(); ++i)
                for (const auto& p : prefixes)
                    if (events_[i].rfind(p, 0) == 0) {
                        found = events_[i];
                        return true;
                    }
            return false;
        });
        return found;
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    size_t countPrefix(const std::string& prefix) const {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(
            std::count_if(events_.begin(), events_.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    size_t count(const std::string& event) const {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count(events_.begin(), events_.end(), event));
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool noneOn(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        return std::find(threads_.begin(), threads_.end(), thread) == threads_.end();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

// A one-shot gate a callback can wait on until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, Recorder::kTimeout, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

} // namespace adnet_test
