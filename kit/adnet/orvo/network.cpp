/*
 * Runs a simulated ad network whose answers come from configuration and seeded dice. The public
 * class forwards each call to a shared core, which settles what it can under its mutex and posts
 * the rest to its dispatcher. Initialization must finish before a load can succeed, a filled load
 * marks its placement ready, and a show that the screen accepts uses that readiness up. Clicks and
 * closes come back from the screen through hooks, which post to the same dispatcher, so listeners
 * are called from its tasks and never with the mutex held.
 */
#include "kit/adnet/orvo/network.h"

#include "kit/adnet/detail/dice.h"
#include "kit/adnet/detail/dispatcher.h"
#include "kit/adnet/detail/screen_state.h"
#include "kit/adnet/reachability.h"

#include <map>
#include <mutex>

namespace kit::adnet::orvo {

namespace {
using std::chrono::milliseconds;
constexpr std::uint64_t kDiceStream = 2; // the first network uses stream 1 of the same seed
} // namespace

// The network's state and thread. Tasks hold the core (shared), screen hooks
// only a weak reference, so a shut-down network is never kept alive by the screen.
// Lock order: mutex_ -> screen's mutex -> dispatcher's mutex.
class Network::Core : public std::enable_shared_from_this<Network::Core> {
public:
    // Placements come only from the configuration, so an id missing there is later answered with
    // InvalidArgument. An id listed twice keeps the kind of its last entry.
    Core(const AdsConfig& config, const AdScreen& screen)
        : config_(config),
          screen_(adnet::detail::screenStateOf(screen)),
          owner_(adnet::detail::newScreenKey()),
          dice_(config.seed, kDiceStream),
          dispatcher_("adnet-orvo") {
        for (const auto& [id, kind] : config_.orvo.placements) placements_[id].kind = kind;
    }
    ~Core() { shutdown(); }

    // Runs on an explicit shutdown and again from both destructors, so each step has to bear
    // repeating.
    void shutdown() {
        {
            std::lock_guard lock(mutex_);
            // Set first, so that later calls return without an answer. The lock is released before
            // the dispatcher stops, because stopping waits for a running task and that task may
            // need this mutex.
            shutDown_ = true;
        }
        dispatcher_.shutdown();
        screen_->removeOwner(owner_);
    }

    bool isInitialized() const {
        std::lock_guard lock(mutex_);
        return init_ == Init::Done;
    }

    void initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitializationListener> listener) {
        milliseconds delay{0};
        {
            std::lock_guard lock(mutex_);
            // A call during a running initialization returns here, and its listener is never
            // called.
            if (shutDown_ || init_ == Init::Running) return;
            // Once done, the state, test mode and dice stay untouched and the task is posted with
            // zero delay. A failed state passes this test, which is what allows a retry.
            if (init_ != Init::Done) {
                init_ = Init::Running;
                testMode_ = testMode;
                delay = dice_.latency(config_.orvo.init.latency);
            }
        }
        dispatcher_.post(delay, [self = shared_from_this(), gameId, listener] {
            std::optional<std::pair<InitializationError, std::string>> failure;
            {
                std::lock_guard lock(self->mutex_);
                // When initialization was already done, this check is skipped and the listener
                // hears success, even if the repeated call passed an empty game id.
                if (self->init_ != Init::Done) {
                    if (gameId.empty())
                        failure.emplace(InitializationError::InvalidArgument, "The game id is empty.");
                    else if (self->config_.orvo.init.fail)
                        failure.emplace(InitializationError::Internal,
                                        "Initialization failed (forced by the ads configuration).");
                    self->init_ = failure ? Init::Failed : Init::Done;
                }
            }
            // The lock is gone by now, so a listener may call load or show from its callback. The
            // mutex is not recursive and would deadlock otherwise.
            if (!listener) return;
            if (failure) listener->OnInitializationFailed(failure->first, failure->second);
            else listener->OnInitializationComplete();
        });
    }

    void load(const std::string& placementId, std::shared_ptr<LoadListener> listener) {
        milliseconds delay{0};
        bool initialised;
        {
            std::lock_guard lock(mutex_);
            if (shutDown_) return;
            // Judged at call time and carried into the task: a load made while initialization is
            // running fails with NotInitialized even if initialization completes before the task
            // runs. Such loads, and those for unknown ids, wait no latency.
            initialised = init_ == Init::Done;
            auto it = placements_.find(placementId);
            if (initialised && it != placements_.end()) delay = dice_.latency(kindConfig(it->second.kind).latency);
        }
        dispatcher_.post(delay, [self = shared_from_this(), placementId, listener, initialised] {
            self->finishLoad(placementId, listener, initialised);
        });
    }

    // Decides the outcome at once under the lock, but posts the answer, so the listener is not
    // called from inside show. The checks run from general to specific, and the first that fails
    // gives the error.
    void show(const std::string& placementId, std::shared_ptr<ShowListener> listener) {
        std::optional<std::pair<ShowError, std::string>> failure;
        {
            std::lock_guard lock(mutex_);
            if (shutDown_) return;
            auto it = placements_.find(placementId);
            if (init_ != Init::Done) {
                failure.emplace(ShowError::NotInitialized, "The network is not initialized.");
            } else if (it == placements_.end()) {
                failure.emplace(ShowError::InvalidArgument, "Unknown placement id: " + placementId);
            } else if (!it->second.ready) {
                failure.emplace(ShowError::NotReady, "No ad is ready for placement " + placementId + ": load it first.");
            } else if (kindConfig(it->second.kind).failShow) {
                failure.emplace(ShowError::Internal, "The ad failed to show (forced by the ads configuration).");
            } else {
                const AdKindConfig& k = kindConfig(it->second.kind);
                adnet::detail::FullScreenRequest request{
                    owner_,
                    AdNetworkId::Orvo,
                    it->second.kind == PlacementKind::Rewarded ? FullScreenKind::RewardedVideo
                                                               : FullScreenKind::Interstitial,
                    k.countdownSeconds,
                    k.closeButtonAfterSeconds,
                    it->second.picture,
                    makeHooks(placementId, listener)};
                // Readiness is cleared only when the screen takes the ad, so a refused show can be
                // repeated without another load. The mutex stays held across the call, in keeping
                // with the lock order above.
                if (screen_->present(std::move(request))) it->second.ready = false;
                else failure.emplace(ShowError::AlreadyShowing, "Another full-screen ad is on screen.");
            }
        }
        dispatcher_.post(milliseconds(0), [placementId, listener, failure] {
            if (!listener) return;
            if (failure) listener->OnOrvoAdsShowFailure(placementId, failure->first, failure->second);
            else listener->OnOrvoAdsShowStart(placementId);
        });
    }

private:
    enum class Init { NotStarted, Running, Done, Failed };
    struct Placement {
        PlacementKind kind = PlacementKind::Interstitial;
        bool ready = false;
        // Picked when a load fills and kept until the show, so it means something only while ready
        // is true.
        PictureId picture;
    };

    const AdKindConfig& kindConfig(PlacementKind kind) const {
        return kind == PlacementKind::Rewarded ? config_.orvo.rewarded : config_.orvo.interstitial;
    }

    // Second half of load, run as a dispatcher task. A placement that is already ready reports
    // loaded again without a new draw and keeps its picture, but it still gets NetworkError when
    // there is no route.
    void finishLoad(const std::string& placementId, const std::shared_ptr<LoadListener>& listener, bool initialised) {
        // The route is not looked up at all when the load is going to fail as uninitialized.
        const bool reachable = initialised && internetReachable(config_); // may read a file: outside the lock
        std::optional<std::pair<LoadError, std::string>> failure;
        {
            std::lock_guard lock(mutex_);
            auto it = placements_.find(placementId);
            if (!initialised) {
                failure.emplace(LoadError::NotInitialized, "The network is not initialized: initialize it first.");
            } else if (it == placements_.end()) {
                failure.emplace(LoadError::InvalidArgument, "Unknown placement id: " + placementId);
            } else if (!reachable) {
                failure.emplace(LoadError::NetworkError, "Network error: the device has no internet route.");
            } else if (!it->second.ready) {
                // The frequency cap applies to interstitials only and comes before the test mode
                // check, so test mode skips the fill draw but not the cap.
                if (it->second.kind == PlacementKind::Interstitial && adnet::detail::capped(config_.orvo.interstitial, *screen_, owner_)) {
                    failure.emplace(LoadError::NoFill, "No fill: an interstitial was shown too recently for " +
                                                           placementId + " (frequency cap).");
                } else if (!testMode_ && !dice_.fills(kindConfig(it->second.kind).fill)) {
                    failure.emplace(LoadError::NoFill, "No fill: the network had no ad for " + placementId + ".");
                } else {
                    it->second.ready = true;
                    const HouseAds& h = config_.houseAds;
                    it->second.picture =
                        dice_.picture(it->second.kind == PlacementKind::Rewarded ? h.rewarded : h.interstitial);
                }
            }
        }
        if (!listener) return;
        if (failure) listener->OnOrvoAdsFailedToLoad(placementId, failure->first, failure->second);
        else listener->OnOrvoAdsAdLoaded(placementId);
    }

    // The hooks take no core mutex and only post. They own the listener but not the core, so an
    // event arriving after the core is gone is dropped.
    adnet::detail::FullScreenHooks makeHooks(const std::string& placementId, const std::shared_ptr<ShowListener>& listener) {
        std::weak_ptr<Core> weak = weak_from_this();
        adnet::detail::FullScreenHooks hooks;
        hooks.clicked = [weak, placementId, listener] {
            if (auto self = weak.lock())
                self->dispatcher_.post(milliseconds(0), [placementId, listener] {
                    if (listener) listener->OnOrvoAdsShowClick(placementId);
                });
        };
        hooks.closed = [weak, placementId, listener](adnet::detail::CloseCause cause) {
            // Any cause other than the two named player closes becomes Unknown.
            ShowCompletionState state = cause == adnet::detail::CloseCause::PlayerAfterCountdown ? ShowCompletionState::Completed
                                        : cause == adnet::detail::CloseCause::PlayerSkipped     ? ShowCompletionState::Skipped
                                                                                                 : ShowCompletionState::Unknown;
            if (auto self = weak.lock())
                self->dispatcher_.post(milliseconds(0), [placementId, listener, state] {
                    if (listener) listener->OnOrvoAdsShowComplete(placementId, state);
                });
        };
        return hooks;
    }

    // A constant copy, which is why kindConfig and the reachability check may read it without the
    // lock.
    const AdsConfig config_;
    const std::shared_ptr<adnet::detail::ScreenState> screen_;
    const adnet::detail::OwnerToken owner_;
    mutable std::mutex mutex_;
    // Every draw changes its state, so it is used only with the mutex held.
    adnet::detail::Dice dice_;
    Init init_ = Init::NotStarted;
    bool testMode_ = false;
    bool shutDown_ = false;
    std::map<std::string, Placement> placements_;
    adnet::detail::Dispatcher dispatcher_; // last: stopped first
};

// The core must live in a shared_ptr, because its tasks and hooks call shared_from_this and
// weak_from_this.
Network::Network(const AdsConfig& config, const AdScreen& screen) : core_(std::make_shared<Core>(config, screen)) {}
// Releasing the pointer alone would not be enough: queued tasks also hold the core and could keep
// it running.
Network::~Network() { core_->shutdown(); }

bool Network::isInitialized() const { return core_->isInitialized(); }

void Network::initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitializationListener> listener) {
    core_->initialize(gameId, testMode, std::move(listener));
}

void Network::load(const std::string& placementId, std::shared_ptr<LoadListener> listener) {
    core_->load(placementId, std::move(listener));
}

void Network::show(const std::string& placementId, std::shared_ptr<ShowListener> listener) {
    core_->show(placementId, std::move(listener));
}

void Network::shutdown() { core_->shutdown(); }

} // namespace kit::adnet::orvo
