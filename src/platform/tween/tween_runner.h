// TweenRunner: owns every live tween and moves them once per frame. Values are floats, the math
// vectors, a transform's position or scale, or anything reached through a getter and setter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_slot.h"

namespace sl {

/// The transform values a tween writes directly, with no getter or setter of its own.
enum class TweenProperty : std::uint8_t { LocalScale, Position, LocalPosition };

/// The two legs of a pulse: out to the target each call names, then back to `back`; both
/// legs last `duration` scaled seconds (negative counts as 0).
struct PulseShape {
    float duration = 0.0f;
    Ease outEase = Ease::Linear;
    Vec3 back{1.0f, 1.0f, 1.0f};
    Ease backEase = Ease::Linear;
};

/// A pop-up's timeline: it grows to `grown` while it rises to where the call names, both
/// starting together; once the rise has ended it waits `hold` and shrinks to `shrunk`. Every
/// duration is in scaled seconds (negative counts as 0).
struct PopupShape {
    Vec3 grown{1.0f, 1.0f, 1.0f};
    float growDuration = 0.0f;
    Ease growEase = Ease::Linear;
    float riseDuration = 0.0f;
    Ease riseEase = Ease::Linear;
    float hold = 0.0f;
    Vec3 shrunk{};
    float shrinkDuration = 0.0f;
    Ease shrinkEase = Ease::Linear;

    bool operator==(const PopupShape&) const = default;
};

/// Animates values from what they are when a tween starts (after its delay) to a target.
///
/// A tween reaches its value through a getter and a setter, or in place through a pointer
/// (a transform, a plain field), and lives only as long as its target: `target` is the liveness
/// token of the object owning the value
/// (`Object::AliveToken()`). Once the token has expired the tween is dropped on the
/// next Advance without another setter call and without its completion callback; an empty
/// token counts as expired.
///
/// Each Advance, live tweens run in creation order, so when several tweens write the same
/// value (nothing cancels them automatically) the newest one's write lands last. A tween that
/// completes calls its callback at once, at its place in that order, so the tweens after it
/// in the same Advance see what the callback cancelled or wrote.
///
/// Getters, setters and callbacks may create and cancel tweens freely. A tween created during
/// Advance is not moved by that Advance: it starts on the next one. Advance itself must not
/// be called from inside them. Not thread safe; one runner belongs to one frame loop.
class TweenRunner {
  public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    /// Starts a tween of `duration` scaled seconds (negative counts as 0; a zero-length
    /// tween jumps to `to` and completes on the next Advance that moves time).
    TweenHandle To(AliveToken target, std::function<float()> get, std::function<void(float)> set,
                   float to, float duration);
    TweenHandle To(AliveToken target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                   Vec2 to, float duration);
    TweenHandle To(AliveToken target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                   Vec3 to, float duration);
    /// The same for values written in place: a transform's property, or a plain field that
    /// lives as long as `target`.
    TweenHandle To(AliveToken target, Transform& transform, TweenProperty property, Vec3 to,
                   float duration);
    TweenHandle To(AliveToken target, float* value, float to, float duration);
    TweenHandle To(AliveToken target, Vec2* value, Vec2 to, float duration);
    TweenHandle To(AliveToken target, Vec3* value, Vec3 to, float duration);

    /// A pulse: one tween that gives the value exactly as a pile of two-leg tweens would, each
    /// made like `To(...).SetEase(shape.outEase).OnComplete([] { To(back).SetEase(backEase); })`
    /// and none cancelling another, so that the newest leg's write lands last. `Pulse` starts
    /// the pile with one such tween; `AddToPulse` adds one more to a live pulse's pile and
    /// returns false when that pulse has ended (the caller then starts a new one). A pulse
    /// ends when its last leg does, or with its target, and takes no ease, delay, loops or
    /// callback of its own. Counted as one tween. Its legs all write at the pulse's own place
    /// in the creation order, so no other tween should write the same value meanwhile.
    TweenHandle Pulse(AliveToken target, Transform& transform, TweenProperty property, Vec3 to,
                      const PulseShape& shape);
    TweenHandle Pulse(AliveToken target, Vec3* value, Vec3 to, const PulseShape& shape);
    bool AddToPulse(const TweenHandle& pulse, Vec3 to);

    /// A pop-up: one tween that gives exactly the writes of the three tweens
    ///   To(target, transform, LocalScale, shape.grown, shape.growDuration).SetEase(growEase);
    ///   To(target, position, riseTo, shape.riseDuration).SetEase(riseEase).OnComplete([] {
    ///       To(target, transform, LocalScale, shape.shrunk, shape.shrinkDuration)
    ///           .SetDelay(shape.hold).SetEase(shrinkEase).OnComplete(callback);
    ///   });
    /// made one after the other: the same values in the same passes, and the callback (set with
    /// `OnComplete` on the handle) at the place in the pass where the shrink's would run, which
    /// is where a tween made when the rise ended stands. Until then its writes stand where the
    /// first two would. `position` must be held by a part of `transform`'s object, and no other
    /// tween should write the scale or the position meanwhile. Counted as one tween; it takes no
    /// ease, delay or loops of its own, and its handle stays active until the last of the three
    /// would end.
    ///
    /// Pop-ups of one shape made one after the other, with nothing between them in the order
    /// that could run code of the caller's (only pulses), move as one course: while a member's
    /// transform has no children and started from the scale of the others, it shows the course's
    /// scale (`Transform::ShareScale`) instead of being written; anything that writes its scale
    /// or gives it a child settles the value shown then into it, and the course writes it from
    /// then on as a lone pop-up's would be. In the same way every member's position follows the
    /// course's rise (`Transform::FollowRise`) until a write of it, a new child or its removal
    /// settles it, and the course then writes it itself while the rise lasts. So a pass touches
    /// no member until something lets go of the course, or the course ends. The members'
    /// callbacks run in the order they were made, at the course's place in the pass.
    TweenHandle Popup(AliveToken target, Transform& transform, RisingPoint* position, Vec2 riseTo,
                      const PopupShape& shape);

    /// Moves every tween by `scaledDt` seconds of game time. With 0 (time scale 0) nothing
    /// moves: delays do not run down, no setter is called and even zero-length tweens wait;
    /// tweens whose target died are still dropped. Negative or non-finite time counts as 0.
    void Advance(float scaledDt);

    /// Stops every tween tagged `id` where it is, without completing it and without calling
    /// its callback. Safe from inside getters, setters and callbacks.
    void Cancel(int id);
    /// True while any live tween carries `id`.
    bool IsTweening(int id) const;
    /// Live tweens, including ones still in their delay and ones whose target died since
    /// the last Advance.
    std::size_t Count() const { return alive_ + livePopups_; }

  private:
    friend class TweenHandle;
    friend class PulseTween;

    // One more beat on a live pulse, reached through its record.
    void AddBeat(detail::PulseState& state, Vec3 to);
    // A live pulse's record, which keeps its address for the runner's life; null for any other
    // handle.
    detail::PulseState* PulseStateOf(const TweenHandle& pulse);
    // Told apart from a runner made since at the same address, for a pulse's owner that kept
    // its record.
    const std::uint64_t serial_;

    // Slots keep their addresses as the table grows, so a slot whose setter is running stays
    // put while that setter creates tweens. Completion callbacks sit beside them, at the
    // same index, since they are touched only once per tween. An entry of pop-ups names their
    // course (with kPopupEntry set) rather than a slot.
    struct OrderEntry {
        std::uint32_t index;
        std::uint32_t generation;
    };
    static constexpr std::uint32_t kPopupEntry = 0x80000000u;

    detail::TweenSlot* Find(std::uint32_t index, std::uint32_t generation);
    const detail::TweenSlot* Find(std::uint32_t index, std::uint32_t generation) const;
    std::uint32_t Acquire(AliveToken target, float duration);
    std::uint32_t AcquireSlot(AliveToken target, float duration);
    // A free slot, or a new one, as it was left; asks for the next free one's lines.
    std::uint32_t TakeSlot();
    std::uint32_t AcquireCustom(AliveToken target, float duration, detail::Accessors access,
                                detail::WriteKind write, Vec3 to);
    std::uint32_t AcquirePulse(AliveToken target, void* where, detail::WriteKind write, Vec3 to,
                               const PulseShape& shape);
    Vec3 Read(const detail::TweenSlot& slot) const;
    void Write(detail::TweenSlot& slot, Vec3 value);
    void StepPulse(std::uint32_t index, float dt);
    bool StepCourse(std::uint32_t course, float dt);
    // Asks for what a course's walk reads of its members some steps ahead of member k: at its
    // start their transforms and positions, at its end their slots and callbacks, and their
    // positions too where the grow outlasts the rest.
    enum class Walk : std::uint8_t { Starting, Ending, EndingOnPositions };
    void PrefetchMembers(const detail::PopupCourse& course, std::size_t k, Walk walk) const;
    void StartCourse(detail::PopupCourse& course);
    void CheckMembers(detail::PopupCourse& course);
    void WriteOwnScales(detail::PopupCourse& course, bool shrinking, Vec3 end, float factor,
                        bool finished);
    void WriteOwnRises(detail::PopupCourse& course, float factor, bool risen);
    void LetGo(detail::PopupState& member, detail::PopupCourse& course);
    // Stops counting the member as showing the course's scale or following its rise.
    void Forget(detail::PopupState& member, detail::PopupCourse& course);
    void SettleMembers(detail::PopupCourse& course);
    detail::OwnScaleStarts& OwnStarts(detail::PopupCourse& course, std::size_t member);
    void CompleteCourse(std::uint32_t course);
    // The member at its course's end, or null where it has ended already or its target is gone
    // (then it is ended here, quietly).
    detail::PopupState* EndingMember(const detail::PopupMember& member);
    // Frees a course that ended in an earlier pass, letting go of the members it handed over
    // that still show its scale or follow its rise.
    void LetGoOfEnded(std::uint32_t course);
    void EndCourse(std::uint32_t course);
    // The curve of one leg of a pop-up at `clock` seconds into it, through `memo`.
    struct CurveMemo {
        float clock = -1.0f;
        std::uint16_t shape = 0;
        float factor = 0.0f;
    };
    float PopupCurve(CurveMemo& memo, std::uint16_t shape, Ease ease, float clock, float duration);
    // Where a shape other than the last one given stands in the table, adding it if new.
    std::uint16_t ShapeIndex(const PopupShape& shape);
    bool Live(const OrderEntry& entry) const;
    // How far ahead of its step the pass asks for an entry's record, and for what the record
    // points at; in play at 10,000 balls these measured faster than half of each or none.
    static constexpr std::size_t kRecordAhead = 32;
    static constexpr std::size_t kTargetAhead = 16;
    void PrefetchRecord(const OrderEntry& entry) const;
    void PrefetchTargets(const OrderEntry& entry, float dt) const;
    TweenHandle HandleFor(std::uint32_t index);
    void Step(std::uint32_t index, float dt);
    void Kill(std::uint32_t index);
    // A pop-up's handle names its record, with kPopupHandle set, rather than a slot.
    static constexpr std::uint32_t kPopupHandle = 0x80000000u;
    detail::PopupState* FindPopup(std::uint32_t handle, std::uint32_t generation);
    void SetPopupId(detail::PopupState& popup, int id);
    void KillPopup(std::uint32_t entry);
    void ReleasePopup(std::uint32_t entry);
    void Release(std::uint32_t index);
    void CancelSlot(std::uint32_t index, std::uint32_t generation);
    void DropStaleOrder();
    void TrimIdleTail();

    // Side by side for the per-frame walk, unlike one allocation per slot.
    detail::StableTable<detail::TweenSlot> slots_;
    detail::StableTable<TweenCallback> callbacks_;
    std::vector<OrderEntry> order_;     // creation order; may hold entries of ended tweens
    detail::LowestFirstSet free_;       // released slots, the lowest reused first
    std::vector<std::uint32_t> dying_;  // ended during Advance; released when it returns
    // Getters and setters of the Custom kinds, and the states of pulses, each with its own
    // free list; a deque and a table, whose entries keep their addresses, so that an entry
    // whose function runs stays put and a pulse's owner may keep its record's address.
    std::deque<detail::Accessors> accessors_;
    std::vector<std::uint32_t> freeAccessors_;
    detail::StableTable<detail::PulseState> pulses_;
    std::vector<std::uint32_t> freePulses_;
    detail::StableTable<detail::PopupState> popups_;
    detail::StableTable<TweenCallback> popupCallbacks_;  // beside the records, at the same index
    std::vector<std::uint32_t> dyingPopups_;  // ended during Advance; released when it returns
    std::size_t livePopups_ = 0;
    bool popupIds_ = false;  // some pop-up was given an id, so a cancel by id looks at them too
    std::vector<std::uint32_t> freePopups_;  // a queue: the first free one is at the head
    std::size_t freePopupsHead_ = 0;
    // Courses keep their addresses: transforms point at their scales.
    detail::StableTable<detail::PopupCourse> courses_;
    std::vector<std::uint32_t> freeCourses_;
    std::vector<std::uint32_t> dyingCourses_;  // ended during Advance; reused after it
    // Ended with members handed over, which may still read them: freed at the next Advance.
    std::vector<std::uint32_t> endedCourses_;
    static constexpr std::uint32_t kNoCourse = 0xffffffffu;
    // The course a new pop-up may join: made since the last Advance began, with nothing but
    // pulses made after it.
    std::uint32_t joinable_ = kNoCourse;
    std::vector<PopupShape> popupShapes_;  // as made, durations clamped; few in any game
    std::uint16_t lastPopupShape_ = 0;
    PopupShape lastShapeAsGiven_;  // what the last pop-up was made with, before clamping
    // Courses made in one frame start in one pass, so their clocks stay equal to the bit: each
    // leg's curve is worked out once for them.
    CurveMemo growCurve_, riseCurve_, shrinkCurve_;
    std::uint32_t advances_ = 0;  // Advance calls begun, to tell a pulse's new legs from older
    std::size_t alive_ = 0;       // live slots
    std::uint32_t generationFloor_ = 0;  // where a slot made after a trim starts counting
    bool advancing_ = false;
};

}  // namespace sl
