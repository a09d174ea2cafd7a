#pragma once
// The analysis window: why each scheme conducts or fails with the current element states, its
// minimal path and cut sets, its structure table and its reliability. It reads the main window's
// squares and never changes the program's state (beyond naming the squares for screen readers).
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <array>

#include "windows/Language.h"
#include "analysis/Structure.h"
#include "toolkit/Form.h"

class TForm5 : public toolkit::Form {
    Q_OBJECT
public:
    TForm5();

    // One tab per scheme: everything shown of it.
    struct SchemeView {
        analysis::Scheme scheme;
        analysis::Analysis result;
        QWidget* page;
        QLabel* Verdict;
        QLabel* PathsTitle;
        QListWidget* Paths;  // one row per minimal path set, in result.paths order
        QLabel* CutsTitle;
        QListWidget* Cuts;  // one row per minimal cut set, in result.cuts order
        QLabel* ElementsTitle;
        QTableWidget* Elements;  // element, state, p, Birnbaum importance
        QLabel* Reliability;
        QLabel* TableTitle;
        QTableWidget* Table;  // the 32 combinations and the verdict
        QLabel* TableNote;
        int currentRow = -1;
    };

    QAction* Analysis1 = nullptr;  // the main window's menu item that opens this window
    QLabel* CommonPLabel = nullptr;
    QDoubleSpinBox* CommonP = nullptr;
    QLabel* OwnPLabel = nullptr;
    std::array<QCheckBox*, analysis::kElements> OwnPCheck{};
    std::array<QDoubleSpinBox*, analysis::kElements> OwnP{};
    QTabWidget* Tabs = nullptr;
    std::array<SchemeView, 3> Views{};
    QPushButton* CloseButton = nullptr;

    SchemeView& view(analysis::Scheme s) { return Views[static_cast<int>(s)]; }
    // The working elements of a scheme as its squares on the main window show them.
    static analysis::ElementSet working(analysis::Scheme s);
    // The reliability of each element as the controls set it.
    analysis::Reliabilities reliabilities() const;
    // Row of the structure table for a combination: row 0 all working, element 1 the slowest.
    static int rowOf(analysis::ElementSet working);
    language::Language Language() const { return lang_; }

    // Builds the contents; done when the window is first shown.
    void ensureBuilt();
    bool built() const { return built_; }
    void setVisible(bool visible) override;

    // Element states changed: verdicts, sets, the table's current row, the squares' names.
    void refresh();
    // A reliability control changed.
    void refreshReliability();
    void retranslate(language::Language lang);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildReliabilityControls(QWidget* parent);
    void buildView(SchemeView& v);
    void refreshView(SchemeView& v);
    void nameSquares();
    language::Language lang_;
    bool built_ = false;
};
