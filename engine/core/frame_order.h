#pragma once
// The order of one frame, as World::step() runs it. Every callback the engine
// makes happens in exactly one of these phases, in this order:
//
//  1. Clock        the frame clock advances (scaled by timeScale, capped by maximumDeltaTime)
//  2. MainQueue    work posted from other threads (ad networks) runs, in posting order
//  3. Input        systems: the input snapshot for the frame, then widget presses
//  4. Start        start() of components enabled since the last frame, before any of their updates
//  5. Fixed steps  zero or more times, each: fixedUpdate() hooks, then the Physics systems
//                  (the physics step, then its onCollisionEnter / onTriggerEnter /
//                  onTriggerExit callbacks, after Bullet has finished the step);
//                  start() again for components created during the fixed steps
//  6. Update       update() hooks
//  7. Delayed      delayed and repeating calls that are due (Invoke / InvokeRepeating)
//  8. Tasks        frame tasks whose wait is over
//  9. LateUpdate   lateUpdate() hooks
// 10. SceneLoad    systems: scene loads advance; a finished load activates its scene here
//                  (the old scene's components get onDisable/onDestroy, the new ones
//                  awake/onEnable); then navigation agents move (one crowd update);
//                  then, in a frame that activated a scene, start() of every component
//                  waiting for it, so the new scene is drawn as its start()s set it up
// 11. Render       systems: interpolated bodies take their drawn poses, then the frame is drawn
// 12. Gui          onGUI() hooks, drawn by the GUI system inside its own pass
// 13. EndOfFrame   systems, then objects destroyed during the frame get onDisable /
//                  onDestroy and are freed; components added during the frame join the
//                  hook lists
//
// prepare() runs before any of these for components built from a scene file,
// before their scene is first activated (across the frames of an asynchronous
// load, in the SceneLoad phase; just before activation for an immediate one).
// awake() and onEnable() run at once when a component is added to a running
// scene, when its object is activated, or when its scene is activated.
// Lists are never changed while they are iterated: additions wait for step 13.
// Systems added or removed while a phase's systems run join or leave the list
// after that phase's pass (a removed one does not run again, even in it).

namespace engine {

enum class FramePhase { Input, Physics, SceneLoad, Render, Gui, EndOfFrame };
constexpr int kFramePhaseCount = 6;

} // namespace engine
