#pragma once
// The structure editor: a lesson's networks drawn on scenes built from its document, one tab per
// structure. Tools place junctions and element squares, join a square's or a k-out-of-n group's
// sides to junctions, and mark the input and the output; shortcuts put elements in series, in
// parallel or in a group between two selected junctions. Items move by dragging or by the arrow
// keys, on a grid; Tab walks the items and Enter places with the tool, so a keyboard does all of
// it, and the view tells a screen reader what is selected. Every edit is one undo step; a panel
// lists what keeps each structure from being finished, and a click on a line selects its item.
// In play mode a click on a square fails or repairs its element and Build runs the signal
// through the structure on the clock, as the main window does for its own.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "editor/LessonDocument.h"
#include "language/Bilingual.h"
#include "plot/StructureDrawing.h"
#include "toolkit/Form.h"
#include "tracks/StructureRun.h"

class StructureEditor : public toolkit::Form {
    Q_OBJECT
public:
    enum class Tool { Select, Junction, Element, Wire, Input, Output };
    static constexpr double kGrid = 5;  // items snap to it

    StructureEditor();
    ~StructureEditor() override;

    editor::LessonDocument& document() { return *document_; }
    // A lesson from a file: the editor's document is replaced only when the file reads whole.
    bool openFile(const QString& path, QString* error);
    // Writes the lesson; with a structure unfinished, as a draft, and says so.
    bool saveFile(const QString& path, QString* error);
    void newLesson();
    // A shipped example as a new, unsaved lesson; false for a name that is none of them.
    bool openExample(const QString& name);
    const QString& path() const { return path_; }
    // Whether the lesson may be replaced or the program end: true when nothing is unsaved or the
    // teacher agrees to drop it.
    bool mayDiscard();
    std::function<bool()> ConfirmDiscard;  // tests answer instead of a box
    // The lesson files opened or saved last, newest first; kept between runs.
    QStringList recentFiles() const;
    static constexpr int kRecentFiles = 8;

    Tool tool() const { return tool_; }
    void setTool(Tool t);
    int currentStructure() const;
    // The scene of a structure: one item per junction, square and group, their document index as
    // data 0 and their kind as data 1 ("junction", "square", "group").
    QGraphicsScene* scene(int structure) const;
    QGraphicsView* view(int structure) const;
    // What a screen reader says for an item: "element 3 (Pump), working; wire from junction 2 to
    // the output".
    QString accessibleNameOf(int structure, const QString& kind, int index) const;
    // Where Enter places with the junction and element tools; the arrow keys move it.
    QPointF cursor() const { return cursor_; }

    // Play mode: the current structure finished, its elements clicked to fail or repair them.
    bool playing() const { return bool(run_); }
    void setPlaying(bool on);
    tracks::StructureRun* run() { return run_.get(); }
    void setInterval(int ms);
    // The main window's line width, in its pixels: the signal's width scales with it.
    void setLineWidth(int px);
    double signalWidth() const { return signalWidth_; }
    // The play view, and where a point of the structure's drawing stands on it.
    QWidget* playView() const;
    QPointF playPoint(QPointF drawingPoint) const;

    void retranslate(language::Language lang);
    // The working elements play mode shows, set from elsewhere (the analysis window); nothing
    // outside play mode.
    void showWorking(const structure::Elements& working);

signals:
    // The lesson changed or another was opened: its finished form may differ.
    void lessonChanged();
    // Play mode's working elements changed by a click or a stored combination.
    void workingChanged(const structure::Elements& working);
    // The finished lesson asked for in the analysis window.
    void analysisRequested();
    // The learner ran the signal with Build: before an exercise's answer, that shows it.
    void signalBuilt();

public:

    // ---- controls ----
    std::vector<QPushButton*> ToolButtons;  // in the order of Tool, each checkable
    QPushButton* NewButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* ExamplesButton = nullptr;  // its menu: the lessons shipped with the program
    QPushButton* SaveButton = nullptr;
    QPushButton* SaveAsButton = nullptr;
    QPushButton* RecentButton = nullptr;  // its menu: the recent files
    QPushButton* UndoButton = nullptr;
    QPushButton* RedoButton = nullptr;
    QLabel* ElementLabel = nullptr;     // the selected square's element
    QLineEdit* NameRuEdit = nullptr;    // its name in Russian
    QLineEdit* NameEnEdit = nullptr;    // and in English
    QTabWidget* Tabs = nullptr;
    QListWidget* Problems = nullptr;
    QLabel* Status = nullptr;
    QPushButton* PlayButton = nullptr;
    QPushButton* BuildButton = nullptr;
    QPushButton* PauseButton = nullptr;
    QPushButton* ClearButton = nullptr;
    QPushButton* AnalyseButton = nullptr;  // the finished lesson in the analysis window
    // Shortcuts between the two selected junctions; k also sets the one selected group's k.
    QSpinBox* CountSpin = nullptr;
    QSpinBox* VoteSpin = nullptr;
    QPushButton* SeriesButton = nullptr;
    QPushButton* ParallelButton = nullptr;
    QPushButton* GroupButton = nullptr;
    // Stored combinations: kept from the elements failed in play mode, applied there.
    QListWidget* Combinations = nullptr;
    QPushButton* StoreButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* DeleteCombinationButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    class Scene;
    class View;
    class PlayView;
    void setDocument(std::unique_ptr<editor::LessonDocument> d, const QString& path);
    void rebuild();
    bool moveItems();
    void updateTitle();
    void fillProblems();
    void clicked(QPointF at, Qt::KeyboardModifiers mods);
    void released();
    // The element of the one square selected, 0 for none.
    int selectedElement() const;
    void showSelection();
    void fillCombinations();
    void fillRecent();
    void remember(const QString& path);
    // The two junctions selected, for the shortcuts; none unless exactly two are.
    std::optional<std::pair<int, int>> selectedJunctions() const;
    // The one group selected, or -1.
    int selectedGroup() const;
    void saveTo(const QString& path);
    // Tab's step to the next (or previous) item, selecting it; false past the last.
    bool walk(bool forward);

    std::unique_ptr<editor::LessonDocument> document_;
    editor::Contents shown_;  // what the scenes were built from
    bool newDocument_ = false;  // the scenes are built for a lesson just opened
    QString path_;
    Tool tool_ = Tool::Select;
    int pendingSquare_ = -1;  // the wire tool: the square whose side is joined next
    int pendingGroup_ = -1;   // or the group
    QPointF cursor_{200, 50};
    structure::Elements announced_;  // play mode's working elements as last told
    std::set<std::pair<QString, int>> kept_;  // items Space keeps selected while Tab walks
    std::optional<std::pair<QString, int>> walked_;  // the item Tab reached last
    bool rebuildPending_ = false;
    std::unique_ptr<tracks::StructureRun> run_;
    int interval_ = tracks::StructureRun::kDefaultIntervalMs;
    double signalWidth_ = plot::kSignalWidth;
    language::Language lang_ = language::Russian;
    std::vector<QGraphicsView*> views_;
    QLabel* shortcutsLabel_ = nullptr;
    QLabel* combinationsLabel_ = nullptr;
    PlayView* playView_ = nullptr;
};
