// TweenSlot: what the runner stores for one tween (target, what it writes, clock, options), and
// the state of a pulse. Private to the tween room; code above it reaches tweens through handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_callback.h"
#include "platform/tween/tween_handle.h"

namespace sl::detail {

/// How a slot reaches its value. The transform and plain-field kinds are written straight
/// through `TweenSlot::target`; only the Custom kinds call user functions.
enum class WriteKind : std::uint8_t {
    None,
    LocalScale,     // Transform*
    Position,       // Transform*
    LocalPosition,  // Transform*
    FloatField,     // float*
    Vec2Field,      // Vec2*
    Vec3Field,      // Vec3*
    CustomFloat,    // getter and setter in the runner's table of accessors
    CustomVec2,
    CustomVec3,
};

/// What a slot stands for: one plain tween or a pile of beats.
enum class SlotKind : std::uint8_t { Plain, Pulse };

/// A table that grows in fixed chunks, so an entry keeps its address while the table grows
/// (a setter may make tweens while its own slot is in use), and neighbours share cache lines.
template <class T, std::size_t kChunk = 256>
class StableTable {
  public:
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return chunks_[i / kChunk][i % kChunk]; }
    const T& operator[](std::size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    T& back() { return (*this)[size_ - 1]; }

    T& emplace_back() {
        if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<T[]>(kChunk));
        return (*this)[size_++];
    }
    // The entry is reset for its next use; a chunk left empty is given back.
    void pop_back() {
        back() = T{};
        --size_;
        if (size_ + kChunk <= chunks_.size() * kChunk) chunks_.pop_back();
    }

  private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

/// Free slot indices, handed out lowest first. A bit per slot and a bit per word of those, so
/// taking the lowest reads two or three words that stay in cache, where a heap of indices
/// would walk entries across its whole length.
class LowestFirstSet {
  public:
    bool empty() const { return count_ == 0; }
    void Insert(std::uint32_t i) {
        const std::size_t word = i / 64;
        if (word >= words_.size()) {
            words_.resize(word + 1, 0);
            summary_.resize(word / 64 + 1, 0);
        }
        words_[word] |= std::uint64_t{1} << (i % 64);
        summary_[word / 64] |= std::uint64_t{1} << (word % 64);
        ++count_;
    }
    // Only when not empty.
    std::uint32_t Lowest() const {
        std::size_t top = 0;
        while (summary_[top] == 0)
            ++top;
        const std::size_t word =
            top * 64 + static_cast<std::size_t>(__builtin_ctzll(summary_[top]));
        return static_cast<std::uint32_t>(word * 64 +
                                          static_cast<std::size_t>(__builtin_ctzll(words_[word])));
    }
    // Only when not empty.
    std::uint32_t TakeLowest() {
        const std::uint32_t lowest = Lowest();
        const std::size_t word = lowest / 64;
        words_[word] &= words_[word] - 1;
        if (words_[word] == 0) summary_[word / 64] &= ~(std::uint64_t{1} << (word % 64));
        --count_;
        return lowest;
    }
    // Forgets every index from `size` on.
    void TrimFrom(std::size_t size) {
        for (std::size_t i = size; i < words_.size() * 64; ++i) {
            const std::size_t word = i / 64;
            const std::uint64_t mask = std::uint64_t{1} << (i % 64);
            if ((words_[word] & mask) == 0) continue;
            words_[word] &= ~mask;
            --count_;
            if (words_[word] == 0) summary_[word / 64] &= ~(std::uint64_t{1} << (word % 64));
        }
    }

  private:
    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> summary_;
    std::size_t count_ = 0;
};

/// Getter and setter of a tween whose value no pointer reaches.
template <class T>
struct CustomAccess {
    std::function<T()> get;
    std::function<void(T)> set;
};
using Accessors =
    std::variant<std::monostate, CustomAccess<float>, CustomAccess<Vec2>, CustomAccess<Vec3>>;

/// One slot of the runner. Slots are reused; `generation` tells the tween now in the slot
/// from an earlier one so that stale handles and stale order entries miss. Values of every
/// kind are kept as a Vec3 (a float in x, a Vec2 in x and y), blended per component.
struct TweenSlot {
    static constexpr std::uint32_t kNoExtra = 0xffffffffu;

    AliveToken token;
    void* target = nullptr;
    Vec3 start{};
    Vec3 end{};
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;  // time into the current run
    int loops = 1;         // total runs; negative runs forever
    int runsDone = 0;      // for endless tweens only its parity is kept
    int id = 0;
    std::uint32_t generation = 0;
    std::uint32_t extra = kNoExtra;  // accessors (Custom kinds) or pulse state
    WriteKind write = WriteKind::None;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    SlotKind kind = SlotKind::Plain;
    bool hasId = false;
    bool started = false;
    bool alive = false;
};

/// A short list in creation order that keeps its first `kInline` entries inside its owner, so
/// that a pulse's usual few entries are read with its record rather than from the heap.
template <class T, std::size_t kInline>
class FewInPlace {
  public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return i < kInline ? inPlace_[i] : more_[i - kInline]; }
    const T& operator[](std::size_t i) const {
        return i < kInline ? inPlace_[i] : more_[i - kInline];
    }
    T& front() { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    void push_back(const T& value) { emplace_back() = value; }
    // A new last entry for the caller to fill in field by field: a record built whole on the
    // stack and copied in is read back wider than it was written, which stalls the copy.
    T& emplace_back() {
        ++size_;
        if (size_ <= kInline) return inPlace_[size_ - 1];
        return more_.emplace_back();
    }
    // Drops the first `n` entries; the rest move up, the vector's memory stays for reuse.
    void erase_front(std::size_t n) {
        const std::size_t rest = size_ - n;
        for (std::size_t i = 0; i < rest; ++i)
            (*this)[i] = (*this)[i + n];
        size_ = static_cast<std::uint32_t>(rest);
        more_.resize(rest > kInline ? rest - kInline : 0);
    }
    void clear() {
        size_ = 0;
        more_.clear();
    }

  private:
    std::uint32_t size_ = 0;
    T inPlace_[kInline]{};
    std::vector<T> more_;
};

/// Tweens of one pulse made within one frame that have not started yet: `count` of them
/// heading for `end`, the out leg unless `back`.
struct PulseRun {
    Vec3 end{};
    std::uint32_t count = 0;
    std::uint32_t startsAt = 0;  // the runner's Advance that first moves them
    bool back = false;

    void Set(Vec3 to, std::uint32_t n, std::uint32_t at, bool isBack) {
        end = to;
        count = n;
        startsAt = at;
        back = isBack;
    }
};

/// Out legs that started in one Advance: they end together, and each then starts a back leg.
struct PulseGroup {
    float elapsed = 0.0f;
    std::uint32_t count = 0;
};

/// A pulse stands for a pile of two-leg tweens on one value (out to a target, then back),
/// all of one duration, where the newest live leg's write lands last. Since legs of one
/// duration end in the order they started, the value is always the newest leg's; the older
/// legs matter only for when they end and start their back legs.
///
/// Its first line holds what adding a beat reads: whether the pulse still runs and the runs
/// waiting to start, of which a frame makes one or two (the beats of the frame and the back legs
/// that the last pass started). Its owner keeps the record's address, so that a brick hit many
/// times reaches it without looking the pulse's slot up.
struct alignas(64) PulseState {
    // Moved on when the pulse ends, so that an owner's kept address of it reads as ended.
    std::uint32_t generation = 0;
    FewInPlace<PulseRun, 2> pending;  // in creation order
    Vec3 back{};
    Ease outEase = Ease::Linear;
    Ease backEase = Ease::Linear;
    bool newestBack = false;
    bool newestLive = false;
    // The newest started leg.
    Vec3 newestStart{};
    Vec3 newestEnd{};
    float newestElapsed = 0.0f;
    // Oldest first; holds the newest leg when it is an out leg. Out legs last a handful of
    // frames, so a pulse hit every frame holds about that many.
    FewInPlace<PulseGroup, 6> groups;

    bool idle() const { return !newestLive && groups.empty() && pending.empty(); }
};

/// One pop-up of a course: what it has apart from the others of its course, in one cache line,
/// since the rise reads every member each pass. It takes no slot: its handle names the record, and
/// its callback stands in a table beside the records; its `generation`, moved on as the record is
/// handed out, tells it from an earlier pop-up in the same record, for its handle and the
/// course's list of members. A member whose course has ended keeps its record, `shared` and
/// `following` as they stood, until the course lets go of it.
struct alignas(64) PopupState {
    AliveToken token;
    RisingPoint* position = nullptr;
    Vec2 riseStart{};
    Vec2 riseEnd{};
    std::uint32_t generation = 0;
    int id = 0;
    std::uint32_t course = 0;
    bool live = false;
    bool hasId = false;
    // Its transform shows the course's scale; otherwise the course writes this one's scale into
    // it every pass, from its own starts (a transform that started elsewhere, had a child added
    // or had its scale written by someone else).
    bool shared = false;
    // Its position follows the course's rise; otherwise, while the rise lasts, the course writes
    // it every pass (a position written by someone else, or settled by a new child).
    bool following = false;
    Transform* transform = nullptr;
};

/// Where a member's own scale starts its grow and its shrink, for a member whose transform
/// does not show its course's scale.
struct OwnScaleStarts {
    Vec3 grow{};
    Vec3 shrink{};
};

/// A member of a course, as its list names it.
struct PopupMember {
    std::uint32_t index;
    std::uint32_t generation;
};

/// Pop-ups that take their first step in one pass with one shape: their clocks agree to the bit
/// for their whole course, so one record steps them all, and those that start from one scale
/// show one value, kept here; their positions follow one rise factor, each between its own ends.
/// A member is written only while it no longer shows what the course holds. What the shape fixes
/// sits once in the runner's table of shapes; `generation` tells the course's entries in the
/// creation order from those of an earlier course in the same record.
struct PopupCourse {
    enum class Shrink : std::uint8_t { Unmade, Waiting, Running, Done };

    SharedScale scale;
    SharedRise rise;
    float clock = 0.0f;  // of grow and rise: they start in one pass
    float holdLeft = 0.0f;
    float shrinkElapsed = 0.0f;
    std::uint32_t generation = 0;
    std::uint32_t liveMembers = 0;
    // Members whose transform shows `scale`, and whose position follows `rise`, as far as the
    // course knows; from its end on, how many it handed over doing so.
    std::uint32_t sharers = 0;
    std::uint32_t followers = 0;
    std::uint32_t startsAt = 0;  // the runner's Advance that first moves it
    std::uint16_t shape = 0;
    bool live = false;
    bool started = false;
    bool growing = false;
    bool rising = false;
    bool ownScales = false;  // some member's transform does not show `scale`
    bool ownRises = false;   // some member's position does not follow `rise`
    Shrink shrink = Shrink::Unmade;
    Vec3 growStart{};
    Vec3 shrinkStart{};
    std::vector<PopupMember> members;  // in creation order; once ended, those it handed over
    std::vector<OwnScaleStarts> own;   // by place in `members`, once some member needs them
};

}  // namespace sl::detail
