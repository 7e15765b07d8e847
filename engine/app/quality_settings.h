#pragma once
// The graphics quality level the player chose, 0 (lowest) to 5 (highest).
// Game code sets it; the renderer reads it every frame, so a change shows in
// the next frame. Headless runs without a renderer keep it all the same.
namespace engine {

class QualitySettings {
public:
    static constexpr int kLevels = 6;
    int level() const { return level_; }
    // Out-of-range levels are clamped. `applyExpensiveChanges` asks for the
    // costly parts too (anti-aliasing buffers); the renderer always applies
    // them at the next frame, so it is recorded only for callers to read.
    void setLevel(int level, bool applyExpensiveChanges = true) {
        level_ = level < 0 ? 0 : (level >= kLevels ? kLevels - 1 : level);
        lastApplyExpensive_ = applyExpensiveChanges;
        ++changes_;
    }
    bool lastApplyExpensive() const { return lastApplyExpensive_; }
    int changeCount() const { return changes_; }

private:
    int level_ = 3;
    bool lastApplyExpensive_ = true;
    int changes_ = 0;
};

} // namespace engine
