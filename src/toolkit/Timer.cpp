#include "toolkit/Timer.h"

#include <QTimer>
#include <algorithm>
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

Timer::Timer(int intervalMs)
    : interval_(intervalMs), clock_(&Clock::current()) {}

Timer::~Timer() { clock_->forget(*this); }

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on)
        clock_->schedule(*this, true);
    else
        clock_->cancel(*this);
}

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) clock_->schedule(*this, false);
}

void Timer::fire() {
    if (enabled_ && OnTimer) OnTimer();
}

// ---- QtClock ----

struct QtClock::Impl {
    std::unordered_map<Timer*, std::unique_ptr<QTimer>> timers;
};

QtClock::QtClock() : d(std::make_unique<Impl>()) {}
QtClock::~QtClock() = default;

void QtClock::schedule(Timer& t, bool) {
    auto& slot = d->timers[&t];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        slot->setTimerType(Qt::PreciseTimer);
        QObject::connect(slot.get(), &QTimer::timeout, [&t] { t.fire(); });
    }
    slot->start(std::max(1, t.Interval()));
}

void QtClock::cancel(Timer& t) {
    auto it = d->timers.find(&t);
    if (it != d->timers.end()) it->second->stop();
}

void QtClock::forget(Timer& t) { d->timers.erase(&t); }

// ---- VirtualClock ----

std::vector<VirtualClock::Entry>::iterator VirtualClock::find(const Timer& t) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.timer == &t; });
}
std::vector<VirtualClock::Entry>::const_iterator VirtualClock::find(const Timer& t) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.timer == &t; });
}

void VirtualClock::schedule(Timer& t, bool newlyEnabled) {
    const qint64 due = now_ + std::max(1, t.Interval());
    auto it = find(t);
    if (it == entries_.end()) {
        entries_.push_back({&t, due, nextSeq_++});
    } else {
        it->due = due;
        if (newlyEnabled) it->seq = nextSeq_++;
    }
}

void VirtualClock::cancel(Timer& t) {
    auto it = find(t);
    if (it != entries_.end()) entries_.erase(it);
}

bool VirtualClock::pending(const Timer& t) const { return find(t) != entries_.end(); }

qint64 VirtualClock::dueTime(const Timer& t) const {
    auto it = find(t);
    return it == entries_.end() ? -1 : it->due;
}

Timer* VirtualClock::step(qint64 limitMs) {
    const qint64 target = now_ + limitMs;
    auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (next == entries_.end() || next->due > target) return nullptr;
    Timer* t = next->timer;
    now_ = next->due;
    // The next period starts now; the handler may restart it with a new interval or disable.
    next->due = now_ + std::max(1, t->Interval());
    t->fire();
    return t;
}

void VirtualClock::advance(qint64 ms) {
    const qint64 target = now_ + ms;
    while (step(target - now_)) {
    }
    now_ = target;
}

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
