#pragma once
// Timers with the classic desktop semantics (Enabled, Interval, OnTimer), driven by a Clock:
// the program's clock uses precise Qt timers, tests use a virtual clock advanced by hand.
// An enabled timer whose ticks would change nothing sleeps: it stays Enabled and keeps its rhythm
// on paper, but no tick is armed on the clock until something its handler reads changes.
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

class Timer;

class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 now() const = 0;  // milliseconds
    // Arms the timer: its next tick delayMs from now, then one every Interval(). newlyEnabled
    // puts it last among the timers due at the same moment.
    virtual void schedule(Timer& t, qint64 delayMs, bool newlyEnabled) = 0;
    virtual void cancel(Timer& t) = 0;
    // The timer is being destroyed: drop everything held for it.
    virtual void forget(Timer& t) { cancel(t); }

    // Off: every enabled timer stays armed and ticks, as classic timers do (for comparison).
    void setTimersMaySleep(bool on) { timersMaySleep_ = on; }
    bool timersMaySleep() const { return timersMaySleep_; }

    // The clock new timers attach to; a QtClock unless a test installed another one.
    static Clock& current();
    static void setCurrent(Clock* clock);  // nullptr restores the Qt clock

private:
    bool timersMaySleep_ = true;
};

class Timer {
public:
    explicit Timer(int intervalMs = 1000);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const { return state_ != State::Off; }
    // Enabling a running timer keeps its rhythm (a sleeping one wakes in it); disabling drops the
    // pending tick.
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    // Setting the value it already has does nothing; a new value restarts the period.
    void setInterval(int ms);

    std::function<void()> OnTimer;
    // Asked after each tick: true when further ticks would change nothing (but a TickCount) for
    // as long as what this predicate reads stays the same. The timer then sleeps, and its owner
    // calls wake() whenever any of that changes.
    std::function<bool()> Quiet;
    // Called after Enabled() has changed, for timers whose Quiet reads this one.
    std::function<void()> OnEnabledChange;

    // Something Quiet reads has changed: a sleeping timer is armed again in the rhythm it kept.
    void wake();
    bool sleeping() const { return state_ == State::Sleeping; }
    // Ticks the timer has let pass while sleeping, over its whole life, up to the clock's now.
    qint64 sleptTicks() const;

    // Called by the clock when a period has elapsed.
    void fire();

private:
    enum class State { Off, Armed, Sleeping };
    qint64 period() const;
    void foldSleptTicks();  // counts the ticks slept through up to now and moves the period start
    void arm(qint64 delayMs, bool newlyEnabled);

    int interval_;
    State state_ = State::Off;
    Clock* clock_;
    qint64 periodStart_ = 0;  // when the current period began: the last tick or restart
    qint64 sleptTicks_ = 0;   // folded so far
};

// A count a timer's handler advances by one at each tick. While the timer sleeps, the ticks it
// lets pass count too, so the value is the same as if it had ticked all along. Signed 32-bit,
// wrapping.
class TickCount {
public:
    void countFor(const Timer* timer) { timer_ = timer; }
    operator qint32() const;
    TickCount& operator=(qint32 v);
    TickCount& operator++();

private:
    qint64 slept() const { return timer_ ? timer_->sleptTicks() : 0; }
    const Timer* timer_ = nullptr;
    qint64 value_ = 0;
    qint64 sleptAtValue_ = 0;
};

// Precise Qt timers: one QTimer per enabled Timer.
class QtClock : public Clock {
public:
    QtClock();
    ~QtClock() override;
    qint64 now() const override;
    void schedule(Timer& t, qint64 delayMs, bool newlyEnabled) override;
    void cancel(Timer& t) override;
    void forget(Timer& t) override;
    int armedCount() const;  // running QTimers

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Time advances only when a test says so; due ticks fire in time order, ties in enabling order.
class VirtualClock : public Clock {
public:
    qint64 now() const override { return now_; }
    void schedule(Timer& t, qint64 delayMs, bool newlyEnabled) override;
    void cancel(Timer& t) override;
    void forget(Timer& t) override;

    // Fires every tick due up to now + ms, advancing the time to each tick as it fires.
    void advance(qint64 ms);
    // Advances tick by tick until pred() holds or limitMs have passed; true when pred() held.
    bool advanceUntil(const std::function<bool()>& pred, qint64 limitMs);
    // Fires exactly the next due tick (if any within limitMs); returns the timer fired or nullptr.
    Timer* step(qint64 limitMs = 1'000'000);
    bool pending(const Timer& t) const;
    int armedCount() const;  // timers with a tick on the clock
    qint64 dueTime(const Timer& t) const;  // -1 when not scheduled

private:
    struct Entry {
        Timer* timer;
        qint64 due;
        std::uint64_t seq;
        bool armed;
    };
    std::vector<Entry>::iterator find(const Timer& t);
    std::vector<Entry>::const_iterator find(const Timer& t) const;
    std::vector<Entry> entries_;
    qint64 now_ = 0;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace toolkit
