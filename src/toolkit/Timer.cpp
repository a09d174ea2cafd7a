/*
 * Runs periodic timers that stop using their clock while their ticks would change nothing, and
 * counts the ticks they let pass. A timer schedules itself on its clock; the clock calls fire(),
 * which runs the handler and may put the timer to sleep until wake() arms it again. periodStart_
 * ties these together, since both the slept ticks and the delay after waking are worked out from
 * it. Both clocks set up the following tick before calling fire(), so a handler can still cancel
 * or reschedule it.
 */
#include "toolkit/Timer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <unordered_map>

namespace toolkit {

namespace {
Clock* g_current = nullptr;
QtClock& qtClock() {
    static QtClock clock;
    return clock;
}
}  // namespace

Clock& Clock::current() { return g_current ? *g_current : qtClock(); }
void Clock::setCurrent(Clock* clock) { g_current = clock; }

// The clock is fixed here: a later setCurrent affects only timers created afterwards. It must
// outlive the timer, whose destructor calls it.
Timer::Timer(int intervalMs)
    : interval_(intervalMs), clock_(&Clock::current()) {}

Timer::~Timer() { clock_->forget(*this); }

// At least 1, because the slept-tick arithmetic divides by it.
qint64 Timer::period() const { return std::max(1, interval_); }

void Timer::arm(qint64 delayMs, bool newlyEnabled) {
    state_ = State::Armed;
    clock_->schedule(*this, delayMs, newlyEnabled);
}

// Only whole periods are folded, so the remainder keeps the rhythm. With a period of 1000, a start
// of 5000 and now at 7300, two ticks are added and the start moves to 7000.
void Timer::foldSleptTicks() {
    if (state_ != State::Sleeping) return;
    const qint64 passed = (clock_->now() - periodStart_) / period();
    sleptTicks_ += passed;
    periodStart_ += passed * period();
}

qint64 Timer::sleptTicks() const {
    if (state_ != State::Sleeping) return sleptTicks_;
    return sleptTicks_ + (clock_->now() - periodStart_) / period();
}

void Timer::setEnabled(bool on) {
    if (on == Enabled()) {
        if (on) wake();
        return;
    }
    if (on) {
        periodStart_ = clock_->now();
        arm(period(), true);
    } else {
        // Must precede the change of state, since folding does nothing unless the timer is still
        // Sleeping.
        foldSleptTicks();
        state_ = State::Off;
        clock_->cancel(*this);
    }
    if (OnEnabledChange) OnEnabledChange();
}

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    // The ticks slept so far have to be counted with the old interval, so this comes before the
    // assignment.
    foldSleptTicks();
    interval_ = ms;
    if (!Enabled()) return;
    periodStart_ = clock_->now();
    // The handler may read the interval: a sleeping timer ticks once more to look.
    arm(period(), false);
}

// Stays asleep while Quiet still holds. Otherwise the delay is what remains of the current period:
// start 7000, period 1000 and now 7300 give 700, so the tick falls at 8000.
void Timer::wake() {
    if (state_ != State::Sleeping || (Quiet && Quiet())) return;
    foldSleptTicks();
    arm(periodStart_ + period() - clock_->now(), false);
}

void Timer::fire() {
    if (state_ != State::Armed) return;
    periodStart_ = clock_->now();
    if (OnTimer) OnTimer();
    // The state is checked again because the handler may have disabled the timer. Quiet is asked
    // after the handler, so it sees what this tick changed.
    if (state_ == State::Armed && clock_->timersMaySleep() && Quiet && Quiet()) {
        state_ = State::Sleeping;
        clock_->cancel(*this);
    }
}

// ---- TickCount ----

TickCount::operator qint32() const {
    // Adds the ticks slept since the last assignment, then keeps the low 32 bits: 2147483647 plus
    // one slept tick reads as -2147483648.
    return qint32(quint32(quint64(value_ + slept() - sleptAtValue_)));
}

TickCount& TickCount::operator=(qint32 v) {
    value_ = v;
    // Takes the slept total as the new baseline, so ticks slept before the assignment are not
    // added to the new value.
    sleptAtValue_ = slept();
    return *this;
}

TickCount& TickCount::operator++() {
    ++value_;
    return *this;
}

// ---- QtClock ----

struct QtClock::Impl {
    std::unordered_map<Timer*, std::unique_ptr<QTimer>> timers;
    QElapsedTimer since;
};

QtClock::QtClock() : d(std::make_unique<Impl>()) { d->since.start(); }
QtClock::~QtClock() = default;

qint64 QtClock::now() const { return d->since.elapsed(); }

void QtClock::schedule(Timer& t, qint64 delayMs, bool) {
    auto& slot = d->timers[&t];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        slot->setTimerType(Qt::PreciseTimer);
        QObject::connect(slot.get(), &QTimer::timeout, [q = slot.get(), &t] {
            // A first delay shorter than the period (a woken timer) is followed by whole periods.
            const int period = std::max(1, t.Interval());
            // A QTimer repeats its last start value, so one woken with a delay of 700 would go on
            // every 700 ms; it is restarted with the full interval before the handler runs.
            if (q->interval() != period) q->start(period);
            t.fire();
        });
    }
    slot->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
}

void QtClock::cancel(Timer& t) {
    auto it = d->timers.find(&t);
    if (it != d->timers.end()) it->second->stop();
}

void QtClock::forget(Timer& t) { d->timers.erase(&t); }

int QtClock::armedCount() const {
    return int(std::count_if(d->timers.begin(), d->timers.end(), [](const auto& e) { return e.second->isActive(); }));
}

// ---- VirtualClock ----

std::vector<VirtualClock::Entry>::iterator VirtualClock::find(const Timer& t) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.timer == &t; });
}
std::vector<VirtualClock::Entry>::const_iterator VirtualClock::find(const Timer& t) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.timer == &t; });
}

void VirtualClock::schedule(Timer& t, qint64 delayMs, bool newlyEnabled) {
    const qint64 due = now_ + delayMs;
    auto it = find(t);
    if (it == entries_.end()) {
        entries_.push_back({&t, due, nextSeq_++, true});
    } else {
        it->due = due;
        it->armed = true;
        // A timer armed again by waking or a new interval keeps its old number, and so its place
        // among ties; enabling moves it to the end.
        if (newlyEnabled) it->seq = nextSeq_++;
    }
}

// The entry stays, unarmed, so that a timer woken from sleep keeps its place among ties.
void VirtualClock::cancel(Timer& t) {
    auto it = find(t);
    if (it != entries_.end()) it->armed = false;
}

void VirtualClock::forget(Timer& t) {
    auto it = find(t);
    if (it != entries_.end()) entries_.erase(it);
}

bool VirtualClock::pending(const Timer& t) const {
    auto it = find(t);
    return it != entries_.end() && it->armed;
}

qint64 VirtualClock::dueTime(const Timer& t) const { return pending(t) ? find(t)->due : -1; }

int VirtualClock::armedCount() const {
    return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.armed; }));
}

Timer* VirtualClock::step(qint64 limitMs) {
    const qint64 target = now_ + limitMs;
    // Armed entries sort before unarmed ones, then by due time, then by sequence number. An
    // unarmed minimum therefore means that nothing is armed.
    auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.armed != b.armed) return a.armed;
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (next == entries_.end() || !next->armed || next->due > target) return nullptr;
    Timer* t = next->timer;
    now_ = next->due;
    // The next period starts now; the handler may restart it with a new interval or disable.
    next->due = now_ + std::max(1, t->Interval());
    // The handler may add or remove entries and so invalidate the iterator; only the saved pointer
    // is used from here on.
    t->fire();
    return t;
}

// The target is fixed first and each step gets what is left. With a 1000 ms timer enabled at 0,
// advance(2500) ticks at 1000 and 2000, then sets the time to 2500.
void VirtualClock::advance(qint64 ms) {
    const qint64 target = now_ + ms;
    while (step(target - now_)) {
    }
    now_ = target;
}

// pred is asked before any tick, so time stands still if it already holds. It is asked once more
// at the limit, because it may depend on the time itself.
bool VirtualClock::advanceUntil(const std::function<bool()>& pred, qint64 limitMs) {
    const qint64 target = now_ + limitMs;
    while (!pred()) {
        if (!step(target - now_)) {
            now_ = target;
            return pred();
        }
    }
    return true;
}

}  // namespace toolkit
