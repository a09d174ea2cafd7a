#pragma once
// Grading a class in a window: the teacher opens (or drops) the learners' results files, which
// are graded against the lesson the session works on (the teacher's own while the analysis shows
// it, else the built-in one); a sortable table of the learners, the files refused and why, the
// class summary, and both saved as files on request.
#include <QAbstractTableModel>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTextBrowser>
#include <functional>
#include <memory>

#include "report/Grading.h"
#include "toolkit/Form.h"
#include "windows/Observing.h"

namespace windows::grading_view {

// One row per graded learner; the text of each cell computed from the grades, and a key to sort
// by (a share for a score) under Qt::UserRole.
class GradesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void setGrades(const report::grading::ClassGrades* grades);

private:
    const report::grading::ClassGrades* grades_ = nullptr;
};

}  // namespace windows::grading_view

class GradingWindow : public toolkit::Form, public Observing {
    Q_OBJECT
public:
    explicit GradingWindow(session::Session* shared = nullptr);
    ~GradingWindow() override;

    QLabel* LessonLabel = nullptr;  // which lesson the files are graded against
    QPushButton* OpenButton = nullptr;
    QPushButton* ClearButton = nullptr;
    QTableView* GradesTable = nullptr;
    QLabel* RefusedLabel = nullptr;  // the refused files, each with why
    QTextBrowser* SummaryView = nullptr;
    QPushButton* SaveTableButton = nullptr;
    QPushButton* SaveSummaryButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Adds the files (a folder: its results files) to those graded, and grades them all again.
    void openFiles(const QStringList& paths);
    void clearFiles();
    // False after an error box.
    bool saveTable(const QString& path);
    bool saveSummary(const QString& path);
    const report::grading::ClassGrades& grades() const { return grades_; }
    const QStringList& files() const { return paths_; }

    // The files to open, the path to save the table or the summary to (empty: given up); file
    // dialogs by default.
    std::function<QStringList()> AskOpenPaths;
    std::function<QString(const QString& suggested, bool summary)> AskSavePath;
    // The summary's date; the system clock by default.
    std::function<QDateTime()> Now;

    void retranslate(language::Language lang);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Grades every file again, against the session's current lesson.
    void regrade();
    void showGrades();
    report::Document summaryShown() const;

    language::Language lang_ = language::Russian;
    QStringList paths_;
    report::grading::ClassGrades grades_;
    std::shared_ptr<const exercise::LessonExercise> lesson_;  // none: the built-in lesson
    windows::grading_view::GradesModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
};

namespace windows {
// Shows the grading window of the session, made the first time it is asked for.
GradingWindow* showGrading(session::Session& session);
}  // namespace windows
