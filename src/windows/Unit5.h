#pragma once
// The analysis window: why each scheme conducts or fails with the element states it is given,
// its minimal path and cut sets, its structure table and its reliability. It changes nothing of
// the program's state; the states reach it through setStates().
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <array>
#include <optional>

#include "analysis/Explain.h"
#include "analysis/Figures.h"
#include "schemes/Schemes.h"
#include "toolkit/Form.h"
#include "windows/AnalysisModels.h"
#include "windows/Captions.h"
#include "windows/LessonSelector.h"
#include "windows/NumberField.h"
#include "windows/Observing.h"
#include "windows/OwnValues.h"

class ChartPages;
class LessonAnalysis;

class TForm5 : public toolkit::Form, public Observing {
    Q_OBJECT
public:
    explicit TForm5(session::Session* shared = nullptr);

    // One tab per scheme: everything shown of it.
    struct SchemeView {
        analysis::Scheme scheme;
        windows::analysis_view::SchemeState state;
        QWidget* page;
        QLabel* Verdict;
        QLabel* Concealed;  // in the verdict's place while an exercise task is open
        QLabel* PathsTitle;
        QListView* Paths;  // one row per minimal path set
        QLabel* CutsTitle;
        QListView* Cuts;  // one row per minimal cut set
        QLabel* ElementsTitle;
        QTableView* Elements;  // element, state, p, Birnbaum importance
        QLabel* Reliability;
        QLabel* TableTitle;
        QTableView* Table;  // the 32 combinations and the output
        QLabel* TableNote;
        windows::analysis_view::SetListModel* PathsModel;
        windows::analysis_view::SetListModel* CutsModel;
        windows::analysis_view::ElementsModel* ElementsModel;
        windows::analysis_view::StructureModel* TableModel;
        int shownRow = -1;  // the current row the table last brought into view
    };

    QLabel* CommonPLabel = nullptr;
    NumberField* CommonP = nullptr;
    QLabel* OwnPLabel = nullptr;
    std::array<QCheckBox*, analysis::kElements> OwnPCheck{};
    std::array<NumberField*, analysis::kElements> OwnP{};
    OwnValues* OwnPValues = nullptr;  // the boxes and fields above, as one row
    QWidget* ReliabilityBox = nullptr;  // the common p and the elements' own, as a whole
    QScrollArea* Scroll = nullptr;  // all but the buttons, when the window is made small
    QLabel* RunNote = nullptr;      // which elements changed since the lines on screen were built
    QTabWidget* Tabs = nullptr;
    std::array<SchemeView, 3> Views{};
    ChartPages* Charts = nullptr;  // the charts and the logic view, one tab after the schemes
    // Which lesson it explains, while the structure editor holds a finished one of its own; the
    // built-in lesson's pages give way to that lesson's.
    LessonSelector* LessonChoice = nullptr;
    LessonAnalysis* Lesson = nullptr;
    // In the place of all of the above while an exam series is open.
    QWidget* LockPage = nullptr;
    QLabel* LockedTitle = nullptr;
    QLabel* LockedNote = nullptr;
    QPushButton* ReportButton = nullptr;
    QPushButton* PrintButton = nullptr;  // also Ctrl+P
    QPushButton* CloseButton = nullptr;

    SchemeView& view(analysis::Scheme s) { return Views[schemes::indexOf(s)]; }
    // The working elements it explains, by scheme.
    const schemes::States& states() const { return states_; }
    // The reliability of each element, as the session holds them and the controls show them.
    analysis::Reliabilities reliabilities() const { return pSetting().each(); }
    // The same as the common p and the elements' own.
    const analysis::PSetting& pSetting() const { return session().p(); }
    language::Language Language() const { return lang_; }

    // Builds the contents; done when the window is first shown.
    void ensureBuilt();
    bool built() const { return built_; }
    void setVisible(bool visible) override;

    // The element states changed: verdicts, sets, the table's current row.
    void setStates(const schemes::States& working);
    // The states the main window's lines were built from, none once they are wiped: a note says
    // which elements changed since, so the picture is not taken for the states now.
    void setRunStates(const std::optional<schemes::States>& atBuild);
    void refresh();
    // The session's p changed: the controls show it, the figures follow.
    void refreshReliability();
    void retranslate(language::Language lang);
    // While a learner answers an exercise task, everything that would give the answer away
    // (verdicts, path and cut sets, the structure table) is hidden and a sentence says why.
    void setConcealed(bool concealed);
    bool concealed() const { return concealed_; }
    // While a series taken as an exam is open the window shows nothing of any lesson, only a
    // sentence saying so, and makes no report; unlocked, everything is back as it was.
    void setLocked(bool locked);
    bool locked() const { return locked_; }

signals:
    void reportRequested();
    void printRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildReliabilityControls(QWidget* parent);
    void buildView(SchemeView& v);
    // The lesson chosen: the selector, the pages shown, the figures.
    void showLesson();
    void refreshView(SchemeView& v);
    void showLock();
    // Locked, the answers are emptied as well as out of sight.
    bool hidesAnswers() const { return concealed_ || locked_; }
    language::Language lang_ = language::Russian;
    schemes::States states_ = schemes::kAllWorking;
    std::optional<schemes::States> runStates_;
    bool built_ = false;
    bool concealed_ = false;
    bool locked_ = false;
    QAction* printAction_ = nullptr;
    QPointer<QWidget> focusBeforeLock_;
};
