#pragma once
// The structure editor: a lesson's networks drawn on scenes built from its document, one tab per
// structure. Tools place junctions and element squares, join a square's sides to junctions, and
// mark the input and the output; items move by dragging or by the arrow keys, on a grid. Every
// edit is one undo step; a panel lists what keeps each structure from being finished, and a click
// on a line selects its square. In play mode a click on a square fails or repairs its element and
// Build runs the signal through the structure on the clock, as the main window does for its own.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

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
    // Writes the lesson when every structure is finished; refuses with a line otherwise.
    bool saveFile(const QString& path, QString* error);
    void newLesson();
    // A shipped example as a new, unsaved lesson; false for a name that is none of them.
    bool openExample(const QString& name);
    const QString& path() const { return path_; }

    Tool tool() const { return tool_; }
    void setTool(Tool t);
    int currentStructure() const;
    // The scene of a structure: one item per junction and square, their document index as data 0
    // and their kind as data 1 ("junction", "square").
    QGraphicsScene* scene(int structure) const;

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

    // ---- controls ----
    std::vector<QPushButton*> ToolButtons;  // in the order of Tool, each checkable
    QPushButton* NewButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* ExamplesButton = nullptr;  // its menu: the lessons shipped with the program
    QPushButton* SaveButton = nullptr;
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

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Scene;
    class PlayView;
    void setDocument(std::unique_ptr<editor::LessonDocument> d, const QString& path);
    void rebuild();
    void updateTitle();
    void fillProblems();
    void clicked(QPointF at, Qt::KeyboardModifiers mods);
    void released();
    // The element of the one square selected, 0 for none.
    int selectedElement() const;
    void showSelection();

    std::unique_ptr<editor::LessonDocument> document_;
    QString path_;
    Tool tool_ = Tool::Select;
    int pendingSquare_ = -1;  // the wire tool: the square whose side is joined next
    bool rebuildPending_ = false;
    std::unique_ptr<tracks::StructureRun> run_;
    int interval_ = tracks::StructureRun::kDefaultIntervalMs;
    double signalWidth_ = plot::kSignalWidth;
    language::Language lang_ = language::Russian;
    std::vector<QGraphicsView*> views_;
    PlayView* playView_ = nullptr;
};
