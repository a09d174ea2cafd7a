#pragma once
// Timers with the classic desktop semantics (Enabled, Interval, OnTimer), driven by a Clock:
// the program's clock uses precise Qt timers, tests use a virtual clock advanced by hand.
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
    // Starts the timer's period afresh from now (enabling it, or a new interval).
    virtual void schedule(Timer& t, bool newlyEnabled) = 0;
    virtual void cancel(Timer& t) = 0;
    // The timer is being destroyed: drop everything held for it.
    virtual void forget(Timer& t) { cancel(t); }

    // The clock new timers attach to; a QtClock unless a test installed another one.
    static Clock& current();
    static void setCurrent(Clock* clock);  // nullptr restores the Qt clock
};

class Timer {
public:
    explicit Timer(int intervalMs = 1000);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const { return enabled_; }
    // Enabling a running timer keeps its rhythm; disabling drops the pending tick.
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    // Setting the value it already has does nothing; a new value restarts the period.
    void setInterval(int ms);

    std::function<void()> OnTimer;

    // Called by the clock when a period has elapsed.
    void fire();

private:
    int interval_;
    bool enabled_ = false;
    Clock* clock_;
};

// Precise Qt timers: one QTimer per enabled Timer.
class QtClock : public Clock {
public:
    QtClock();
    ~QtClock() override;
    void schedule(Timer& t, bool newlyEnabled) override;
    void cancel(Timer& t) override;
    void forget(Timer& t) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Time advances only when a test says so; due ticks fire in time order, ties in enabling order.
class VirtualClock : public Clock {
public:
    void schedule(Timer& t, bool newlyEnabled) override;
    void cancel(Timer& t) override;

    // Fires every tick due up to now + ms, advancing the time to each tick as it fires.
    void advance(qint64 ms);
    // Advances tick by tick until pred() holds or limitMs have passed; true when pred() held.
    bool advanceUntil(const std::function<bool()>& pred, qint64 limitMs);
    // Fires exactly the next due tick (if any within limitMs); returns the timer fired or nullptr.
    Timer* step(qint64 limitMs = 1'000'000);
    qint64 now() const { return now_; }
    bool pending(const Timer& t) const;
    qint64 dueTime(const Timer& t) const;  // -1 when not scheduled

private:
    struct Entry {
        Timer* timer;
        qint64 due;
        std::uint64_t seq;
    };
    std::vector<Entry>::iterator find(const Timer& t);
    std::vector<Entry>::const_iterator find(const Timer& t) const;
    std::vector<Entry> entries_;
    qint64 now_ = 0;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace toolkit
