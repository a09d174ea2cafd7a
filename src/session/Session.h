#pragma once
// The state of one run of the program, without a widget: the element states of the three schemes
// and of the combination table, the combination applied last, the run on screen, the
// reliabilities and failure rates, the language, the table lock and the exercise series. Windows
// show it and send it commands; the command line drives one without any window.
#include <QObject>
#include <map>
#include <optional>
#include <vector>

#include "language/Bilingual.h"
#include "analysis/Figures.h"
#include "exercise/Exercise.h"
#include "exercise/LessonSeries.h"
#include "schemes/Schemes.h"
#include "structure/Lesson.h"
#include "tracks/Tracks.h"

namespace session {

using schemes::ElementSet;
using schemes::Scheme;

// Why a run was built: the learner asked for it (Build or an apply button), or an exercise
// checks an answer, which is no peek at the answer.
enum class Reason { Learner, Check };

// The charts' own settings. Rates per hour, times in hours.
struct TimeSetting {
    analysis::RateSetting rates;
    double mission = analysis::kDefaultMission;
    double span = analysis::kDefaultSpan;  // the time axis runs from 0 to here
    bool operator==(const TimeSetting&) const = default;
};

// What performs a run: the main window on screen, or a playback without one. The session asks it
// to build or clear; the runner draws and tells the session nothing, the session reads the run.
class Runner {
public:
    virtual ~Runner() = default;
    virtual void buildRun() = 0;
    virtual void clearRun() = 0;
};

class Session : public QObject {
    Q_OBJECT
public:
    // What changed, merged into one notification per event-loop turn.
    enum Change : unsigned {
        States = 1u << 0,     // scheme squares or table squares
        Applied = 1u << 1,    // the combination applied last
        RunShown = 1u << 2,   // a run was built or wiped
        P = 1u << 3,          // the common p or an element's own
        Time = 1u << 4,       // rates, mission time, time axis
        Language = 1u << 5,
        TableLock = 1u << 6,
        Exercise = 1u << 7,   // the series, its answers, whether it is open
        OwnLesson = 1u << 8,  // the editor's lesson, its states, or which lesson is explained
    };
    Q_DECLARE_FLAGS(Changes, Change)

    explicit Session(QObject* parent = nullptr);
    ~Session() override;

    // ---- element states ----
    // The working elements of each scheme, indexed by scheme.
    const schemes::States& working() const { return working_; }
    ElementSet working(Scheme s) const { return working_[std::size_t(schemes::indexOf(s))]; }
    // The failed elements of a column of the combination table, as its squares show them.
    ElementSet storedFailed(int column) const { return stored_.at(std::size_t(column)); }
    // The stored combination applied last, if any; a combination from elsewhere is none.
    std::optional<schemes::Applied> applied() const { return applied_; }
    // The squares still show the combination applied last.
    bool appliedStillShown() const;

    // A square of a scheme clicked: its element fails or works again.
    void toggle(Scheme s, int element);
    // A square of the combination table clicked (only while the table is unlocked).
    void toggleStored(int column, int element);
    // The column's combination onto the three schemes; it is the one applied now.
    void apply(int column);
    // A combination from elsewhere (an exercise task) onto the three schemes, after Clear, as an
    // apply button would put it but without Build: the learner answers before seeing.
    void put(ElementSet failed);

    // ---- the run ----
    // The animation's state: snapshots, anchors, tracks, the green lines drawn. The runner draws
    // it; the report reads it.
    tracks::Run& run() { return run_; }
    const tracks::Run& run() const { return run_; }
    void setRunner(Runner* r) { runner_ = r; }
    // Clear, then a run of the states now, drawn by the runner.
    void build(Reason why);
    // The run wiped: no lines, no states built from.
    void clear();
    // What the runner reports: a run was built from these states (the runner built it for
    // build(), or its own Build did), or its lines were wiped.
    void runBuilt(const schemes::States& from);
    void runWiped();
    // The states the lines on screen were built from; none once they are wiped.
    const std::optional<schemes::States>& runStates() const { return runStates_; }
    // Why the last run was built.
    Reason buildReason() const { return reason_; }

    // ---- reliabilities ----
    const analysis::PSetting& p() const { return p_; }
    void setP(double p);
    // An element's own p (1..5), or none to follow the common p.
    void setOwnP(int element, std::optional<double> p);
    void setPSetting(const analysis::PSetting& s);
    const TimeSetting& time() const { return time_; }
    void setTime(const TimeSetting& t);

    // ---- language, table lock ----
    language::Language language() const { return lang_; }
    void setLanguage(language::Language lang);
    bool tableLocked() const { return tableLocked_; }
    void setTableLocked(bool locked);

    // ---- the exercise ----
    // The series given last with the answers so far; none before the first series.
    const std::optional<exercise::Results>& exercise() const { return exercise_; }
    // Some task of the series still waits for its answer: the answers stay hidden meanwhile.
    bool seriesOpen() const { return seriesOpen_; }
    void setExercise(const std::optional<exercise::Results>& results, bool open);
    // A series taken in exam mode is open: the analysis window shows nothing of any lesson until
    // its last answer is given or it is given up.
    bool examLocked() const { return examLocked_; }
    void setExamLocked(bool locked);
    // The series given last on the teacher's lesson, with its answers so far: a report shows it.
    const std::optional<exercise::GivenSeries>& lessonSeries() const { return lessonSeries_; }
    void setLessonSeries(std::optional<exercise::GivenSeries> series);

    // ---- a lesson of the teacher's own ----
    // The lesson the structure editor holds, once every structure of it is finished; none before.
    const std::optional<structure::Lesson>& ownLesson() const { return ownLesson_; }
    // A lesson with other elements starts with all of them working; none explains the built-in
    // lesson again.
    void setOwnLesson(std::optional<structure::Lesson> lesson);
    // Its working elements: one state for all its structures, as its elements are the lesson's.
    const structure::Elements& ownWorking() const { return ownWorking_; }
    void setOwnWorking(const structure::Elements& working);
    void toggleOwn(int element);
    // Which lesson the analysis window explains: the built-in one (the main window's, and the
    // default) or the teacher's own while there is one.
    bool showsOwnLesson() const { return showsOwn_; }
    void setShowsOwnLesson(bool own);
    // An element's p or λ of the teacher's lesson as set in the analysis window (none follows the
    // lesson again), and every element's p and λ as the analysis uses them: set here, else the
    // element's own in the lesson, else the lesson's default. [e - 1].
    void setOwnElementP(int element, std::optional<double> p);
    void setOwnElementLambda(int element, std::optional<double> lambda);
    std::vector<double> ownPs() const;
    std::vector<double> ownLambdas() const;

signals:
    // Each aspect as it changes, at once.
    void statesChanged(const schemes::States& working);
    void appliedChanged();
    // A run was built (with its reason) or wiped (none).
    void runStatesChanged(const std::optional<schemes::States>& from);
    void runBuiltFor(session::Reason why);
    void pChanged(const analysis::PSetting& p);
    void timeChanged(const session::TimeSetting& t);
    void languageChanged(language::Language lang);
    void tableLockChanged(bool locked);
    void exerciseChanged();
    void seriesOpenChanged(bool open);
    void examLockChanged(bool locked);
    void ownLessonChanged();
    // Everything that changed since the last notification, once per event-loop turn.
    void changed(session::Session::Changes what);

private:
    void note(Change c);
    void setWorking(const schemes::States& w);
    void ownLessonNoted();  // the teacher's lesson, its state or its p changed

    schemes::States working_ = schemes::kAllWorking;
    std::array<ElementSet, schemes::kStoredCount> stored_{};
    std::optional<schemes::Applied> applied_;
    tracks::Run run_;
    Runner* runner_ = nullptr;
    std::optional<schemes::States> runStates_;
    Reason reason_ = Reason::Learner;
    Reason pendingReason_ = Reason::Learner;
    analysis::PSetting p_;
    TimeSetting time_;
    language::Language lang_ = language::Russian;
    bool tableLocked_ = true;
    std::optional<exercise::Results> exercise_;
    std::optional<exercise::GivenSeries> lessonSeries_;
    bool seriesOpen_ = false;
    bool examLocked_ = false;
    std::optional<structure::Lesson> ownLesson_;
    structure::Elements ownWorking_;
    bool showsOwn_ = false;
    std::map<int, double> ownP_, ownLambda_;
    Changes pending_;
};

}  // namespace session

Q_DECLARE_OPERATORS_FOR_FLAGS(session::Session::Changes)
