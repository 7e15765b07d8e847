/*
 * Turns sound names into clips, rendering them on the spot or ahead of need on a worker thread.
 * prefetch() puts a name in pending_ and queues a job; the worker renders it and posts adopt(),
 * which moves the name to cache_. clip() looks in cache_, then in pending_, and renders for itself
 * only when neither has the name. Both maps belong to the main thread and take no lock; the
 * worker's mutex guards the queue and each job's result.
 */
#include "engine/audio/sound_library.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/audio/synth/recipe.h"
#include "engine/audio/synth/render.h"
#include "engine/log/log.h"

namespace engine::audio {

namespace {
// Letters, digits, _ and - only, 1 to 64 of them, so the name cannot leave the directory when a
// path is built from it: "../boom" fails on its first dot.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}
} // namespace

// One render: the recipe goes in on the main thread, the samples come out on
// the worker; `done` (under the worker's mutex) says which side holds it.
struct SoundLibrary::Job {
    std::string name;
    synth::Recipe recipe;
    synth::Pcm pcm;
    bool done = false;
};

struct SoundLibrary::Worker {
    std::mutex mutex;
    std::condition_variable wake;    // the worker: a job came or it must stop
    std::condition_variable finished; // the main thread: a job is done
    std::deque<std::shared_ptr<Job>> queue;
    std::atomic<bool> stop{false};
    std::thread thread;

    void run(const HandBack& handBack, const std::weak_ptr<SoundLibrary*>& library) {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop.load() || !queue.empty(); });
                // Tested before the queue, so jobs still waiting at shutdown are dropped, not
                // rendered.
                if (stop.load()) return;
                job = queue.front();
                queue.pop_front();
            }
            // Rendered with the mutex free, so prefetch() can queue more meanwhile; stop is atomic
            // because the render reads it without the lock.
            synth::Pcm pcm = synth::renderRecipe(job->recipe, &stop);
            // The clip's 16-bit samples too: converting a music loop took the
            // main thread 2 ms in the frame it came back.
            if (job->recipe.format == synth::SampleFormat::Int16) pcm.samples16 = synth::toInt16(pcm.samples);
            {
                std::lock_guard lock(mutex);
                job->pcm = std::move(pcm);
                job->done = true;
            }
            finished.notify_all();
            if (stop.load()) return;
            handBack([library, job] {
                if (const auto self = library.lock()) (*self)->adopt(job);
            });
        }
    }
};

SoundLibrary::SoundLibrary(AudioSystem& system, std::filesystem::path directory, HandBack handBack)
    : system_(system), dir_(std::move(directory)), handBack_(std::move(handBack)),
      self_(std::make_shared<SoundLibrary*>(this)) {}

SoundLibrary::~SoundLibrary() {
    // Expires the weak pointers first, so a hand-back that runs later fails its lock() and never
    // touches the dead library.
    self_.reset();
    if (!worker_) return;
    worker_->stop.store(true);
    worker_->wake.notify_all();
    if (worker_->thread.joinable()) worker_->thread.join();
}

void SoundLibrary::adopt(const std::shared_ptr<Job>& job) {
    auto it = pending_.find(job->name);
    if (it == pending_.end() || it->second != job) return; // made already by a clip() that waited
    pending_.erase(it);
    cache_.emplace(job->name, system_.createClip(job->name, job->pcm, job->recipe.format));
}

bool SoundLibrary::rendering(std::string_view name) const { return pending_.find(name) != pending_.end(); }

void SoundLibrary::prefetch(std::string_view name) {
    if (!handBack_ || cache_.count(name) || pending_.count(name)) return;
    if (!validName(name)) {
        clip(name); // logs and remembers the refusal
        return;
    }
    synth::RecipeResult r = synth::loadRecipe(dir_ / (std::string(name) + ".json"));
    if (!r.ok()) {
        engine::logLine("sound recipe " + r.error);
        // A null entry marks the name as failed; later calls find it and neither read the file nor
        // log again.
        cache_.emplace(std::string(name), nullptr);
        return;
    }
    auto job = std::make_shared<Job>();
    job->name = std::string(name);
    job->recipe = std::move(*r.recipe);
    if (!worker_) worker_ = std::make_unique<Worker>();
    pending_.emplace(job->name, job);
    {
        std::lock_guard lock(worker_->mutex);
        worker_->queue.push_back(job);
    }
    if (!held_) startWorker();
    // With no thread waiting the notify is lost harmlessly: run() checks the queue before it
    // sleeps.
    worker_->wake.notify_one();
}

// Only keeps the thread from being created; once it runs, it takes new jobs even while held_ is
// true.
void SoundLibrary::holdRenders() { held_ = true; }

void SoundLibrary::startRenders() {
    held_ = false;
    startWorker();
}

void SoundLibrary::startWorker() {
    if (!worker_ || worker_->thread.joinable()) return;
    // The raw pointer stays valid because the destructor joins the thread before worker_ is freed.
    Worker* w = worker_.get();
    worker_->thread = std::thread([w, handBack = handBack_, library = std::weak_ptr<SoundLibrary*>(self_)] {
        w->run(handBack, library);
    });
}

const Clip* SoundLibrary::clip(std::string_view name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (auto it = pending_.find(name); it != pending_.end()) {
        // A copy, not a reference into the map: adopt() erases that entry and then still reads the
        // job.
        const std::shared_ptr<Job> job = it->second;
        startWorker(); // held: this one is wanted now
        {
            std::unique_lock lock(worker_->mutex);
            // Jobs render in queue order, so a name third in line waits for the two before it as
            // well.
            worker_->finished.wait(lock, [&] { return job->done; });
        }
        adopt(job);
        return cache_.at(std::string(name));
    }
    const Clip* made = nullptr;
    if (!validName(name)) {
        engine::logLine("sound \"" + std::string(name) + "\": not a sound name (letters, digits, _ and - only)");
    } else {
        const synth::RecipeResult r = synth::loadRecipe(dir_ / (std::string(name) + ".json"));
        if (!r.ok()) {
            engine::logLine("sound recipe " + r.error);
        } else {
            made = system_.createClip(std::string(name), synth::renderRecipe(*r.recipe), r.recipe->format);
        }
    }
    cache_.emplace(std::string(name), made);
    return made;
}

std::vector<std::string> SoundLibrary::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir_, ec);
    if (ec) {
        engine::logLine("sound library: cannot list " + dir_.string() + ": " + ec.message());
        return out;
    }
    for (const auto& entry : it) {
        if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Counts names that failed earlier too: with two bad recipes among five, a second call returns 2
// again.
size_t SoundLibrary::loadAll() {
    size_t failed = 0;
    for (const std::string& n : names()) {
        if (!clip(n)) ++failed;
    }
    return failed;
}

} // namespace engine::audio
