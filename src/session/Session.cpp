/*
 * Holds the state that windows and the command line share, and reports changes to it in two ways.
 * A command stores the new value, marks the aspect through note() and emits that aspect's own
 * signal at once; the merged changed() follows later from the event loop. Setters that compare
 * first stay silent on an equal value. Runs pass through the Runner: build() asks it to draw, and
 * the result comes back through runBuilt(), which build() calls itself when no runner is set.
 */
#include "session/Session.h"

#include <QMetaObject>

namespace session {

Session::Session(QObject* parent) : QObject(parent) {
    // The stored combinations are copied, so toggling a table square changes this session's column
    // only.
    for (int c = 0; c < schemes::kStoredCount; ++c) stored_[std::size_t(c)] = schemes::storedFailed()[std::size_t(c)];
}

Session::~Session() = default;

// Observers that redraw much (charts, reports) wait for the end of the turn: a command that
// changes many things at once reaches them as one notification.
void Session::note(Change c) {
    // Only the first change since the last delivery posts a call; later ones just add their flag
    // to pending_.
    const bool first = !pending_;
    pending_ |= c;
    if (!first) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const Changes what = pending_;
            // Emptied before the emit, so a change made by a handler of changed() finds pending_
            // empty and posts a notification of its own.
            pending_ = {};
            if (what) emit changed(what);
        },
        Qt::QueuedConnection);
}

// ---- element states ----

bool Session::appliedStillShown() const {
    if (!applied_) return false;
    // Compares contents, so toggling a square away and back makes this true again. One differing
    // scheme is enough for false.
    for (ElementSet w : working_)
        if (w != schemes::complement(applied_->failed)) return false;
    return true;
}

void Session::setWorking(const schemes::States& w) {
    working_ = w;
    note(States);
    emit statesChanged(working_);
}

void Session::toggle(Scheme s, int element) {
    schemes::States w = working_;
    // XOR flips the element's bit in this scheme alone; the same element in the other two keeps
    // its state.
    w[std::size_t(schemes::indexOf(s))] ^= schemes::bit(element);
    setWorking(w);
}

void Session::toggleStored(int column, int element) {
    stored_.at(std::size_t(column)) ^= schemes::bit(element);
    // The schemes stay as they are; whoever shows the table follows the states.
    note(States);
    emit statesChanged(working_);
}

void Session::apply(int column) {
    const ElementSet failed = storedFailed(column);
    // Keeps its own copy of the failed set, so editing the column afterwards does not alter what
    // counts as applied. It is set before the states, so handlers of statesChanged already see the
    // new combination.
    applied_ = schemes::Applied{column, failed};
    note(Applied);
    emit appliedChanged();
    const ElementSet w = schemes::complement(failed);
    setWorking({w, w, w});
}

void Session::put(ElementSet failed) {
    clear();
    // Forgetting the applied combination keeps appliedStillShown() false even if the task's failed
    // set equals a stored one.
    if (applied_) {
        applied_.reset();
        note(Applied);
        emit appliedChanged();
    }
    const ElementSet w = schemes::complement(failed);
    setWorking({w, w, w});
}

// ---- the run ----

void Session::build(Reason why) {
    // The reason reaches runBuilt() through this member, because buildRun() takes no argument. It
    // falls back to Learner below, so a run that the runner starts by itself counts as the
    // learner's.
    pendingReason_ = why;
    if (runner_)
        runner_->buildRun();
    else
        runBuilt(working_);
    pendingReason_ = Reason::Learner;
}

void Session::clear() {
    if (runner_) runner_->clearRun();
    runWiped();
}

void Session::runBuilt(const schemes::States& from) {
    // Both members are stored before the signals, so a handler of either one reads the matching
    // reason and states.
    reason_ = pendingReason_;
    runStates_ = from;
    note(RunShown);
    emit runStatesChanged(runStates_);
    emit runBuiltFor(reason_);
}

void Session::runWiped() {
    // With no run shown there is nothing to report, so repeated clears stay silent.
    if (!runStates_) return;
    runStates_.reset();
    note(RunShown);
    emit runStatesChanged(runStates_);
}

// ---- reliabilities ----

void Session::setPSetting(const analysis::PSetting& s) {
    if (s == p_) return;
    p_ = s;
    note(P);
    emit pChanged(p_);
}

void Session::setP(double p) {
    analysis::PSetting s = p_;
    s.p = p;
    setPSetting(s);
}

void Session::setOwnP(int element, std::optional<double> p) {
    analysis::PSetting s = p_;
    // Elements count from 1 and the array from 0. An empty p removes the element's own value.
    s.own.at(std::size_t(element - 1)) = p;
    setPSetting(s);
}

void Session::setTime(const TimeSetting& t) {
    if (t == time_) return;
    time_ = t;
    note(Time);
    emit timeChanged(time_);
}

// ---- language, table lock ----

void Session::setLanguage(language::Language lang) {
    if (lang == lang_) return;
    lang_ = lang;
    note(Language);
    emit languageChanged(lang_);
}

void Session::setTableLocked(bool locked) {
    if (locked == tableLocked_) return;
    tableLocked_ = locked;
    note(TableLock);
    emit tableLockChanged(tableLocked_);
}

// ---- a lesson of the teacher's own ----

void Session::setOwnLesson(std::optional<structure::Lesson> lesson) {
    if (lesson == ownLesson_) return;
    // Read before the move below replaces the lesson. Only the number of elements decides about a
    // reset: going from 5 to 6 clears states and overrides, while another lesson of 5 keeps them.
    const std::size_t before = ownLesson_ ? ownLesson_->elements.size() : 0;
    ownLesson_ = std::move(lesson);
    const std::size_t now = ownLesson_ ? ownLesson_->elements.size() : 0;
    if (now != before) {
        ownWorking_ = structure::Elements::all(int(now));
        ownP_.clear();
        ownLambda_.clear();
    }
    if (!ownLesson_) showsOwn_ = false;
    ownLessonNoted();
}

void Session::setOwnWorking(const structure::Elements& working) {
    // Cuts the set to the lesson's elements 1..n; without a lesson it is always empty. Toggling
    // element 7 of a 5-element lesson therefore changes nothing and notifies nobody.
    const structure::Elements w = working & structure::Elements::all(ownLesson_ ? int(ownLesson_->elements.size()) : 0);
    if (w == ownWorking_) return;
    ownWorking_ = w;
    ownLessonNoted();
}

void Session::toggleOwn(int element) {
    structure::Elements w = ownWorking_;
    if (w.contains(element)) w -= structure::Elements::of({element});
    else w.insert(element);
    setOwnWorking(w);
}

void Session::setShowsOwnLesson(bool own) {
    // Without a lesson, a request to show it counts as a request for the built-in one.
    own = own && ownLesson_.has_value();
    if (own == showsOwn_) return;
    showsOwn_ = own;
    ownLessonNoted();
}

namespace {

// Whether it changed anything.
bool setOwn(std::map<int, double>& values, int element, std::optional<double> v) {
    // Setting 0.9 twice reports a change once, and removing an absent value reports none.
    const auto it = values.find(element);
    if (v ? (it != values.end() && it->second == *v) : it == values.end()) return false;
    if (v) values[element] = *v;
    else values.erase(element);
    return true;
}

// One value per element, chosen by the flag p as p or λ. The value in set wins, then the lesson's
// own, then its default; set is keyed from 1, so index 0 looks up key 1.
std::vector<double> effective(const std::optional<structure::Lesson>& l, const std::map<int, double>& set, bool p) {
    if (!l) return {};
    std::vector<double> out;
    for (std::size_t e = 0; e < l->elements.size(); ++e) {
        const std::optional<double>& own = p ? l->elements[e].p : l->elements[e].lambda;
        const auto it = set.find(int(e) + 1);
        out.push_back(it != set.end() ? it->second : own ? *own : p ? l->defaults.p : l->defaults.lambda);
    }
    return out;
}

}  // namespace

void Session::setOwnElementP(int element, std::optional<double> p) {
    if (setOwn(ownP_, element, p)) ownLessonNoted();
}

void Session::setOwnElementLambda(int element, std::optional<double> lambda) {
    if (setOwn(ownLambda_, element, lambda)) ownLessonNoted();
}

void Session::ownLessonNoted() {
    note(OwnLesson);
    emit ownLessonChanged();
}

std::vector<double> Session::ownPs() const { return effective(ownLesson_, ownP_, true); }
std::vector<double> Session::ownLambdas() const { return effective(ownLesson_, ownLambda_, false); }

// ---- the exercise ----

void Session::setExercise(const std::optional<exercise::Results>& results, bool open) {
    // Results are not compared, so exerciseChanged goes out on every call. Its handlers still read
    // the former seriesOpen(), which is updated only afterwards.
    exercise_ = results;
    note(Exercise);
    emit exerciseChanged();
    if (open == seriesOpen_) return;
    seriesOpen_ = open;
    emit seriesOpenChanged(seriesOpen_);
}

void Session::setExamLocked(bool locked) {
    if (locked == examLocked_) return;
    examLocked_ = locked;
    // Shares the Exercise flag with the series, so observers of changed() cannot tell the two
    // apart.
    note(Exercise);
    emit examLockChanged(locked);
}

void Session::setLessonSeries(std::optional<exercise::GivenSeries> series) {
    lessonSeries_ = std::move(series);
    note(Exercise);
    emit exerciseChanged();
}

}  // namespace session
