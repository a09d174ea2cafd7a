// The analysis window while a learner answers: on a lesson of the teacher's own an open series
// leaves nothing of the answers in any widget text, accessible name or model (the verdicts, the
// critical elements, the sets, the states table, the lit fault tree), and the same words show
// again once it closes; a series taken as an exam locks the whole window, with no report leaving
// it, and unlocking brings back everything as it was. What the answers are comes from the
// enumeration of every state, independently of the window.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "analysis/Engine.h"
#include "report/View.h"
#include "toolkit/Form.h"
#include "windows/LessonAnalysis.h"
#include "windows/LessonLogic.h"
#include "windows/Unit5.h"

namespace {

using structure::Block;
using structure::Elements;

constexpr int kElements = 5;

// A bridge of five elements and a series of parallel pairs over the same five: states that flip
// one and not the other.
structure::Lesson bridgeLesson() {
    structure::Lesson l;
    l.title = QStringLiteral("bridge and pairs");
    for (int e = 1; e <= kElements; ++e) l.elements.push_back({QStringLiteral("e%1").arg(e), {}, {}, std::nullopt, std::nullopt});
    structure::Network bridge;
    bridge.junctions = 4;
    bridge.output = 3;
    bridge.wires = {{0, 1, 1}, {0, 2, 2}, {1, 2, 3}, {1, 3, 4}, {2, 3, 5}};
    const Block pairs = Block::series({Block::parallel({Block::of(1), Block::of(2)}), Block::parallel({Block::of(3), Block::of(4)}), Block::of(5)});
    l.structures.push_back({QStringLiteral("bridge"), QStringLiteral("Мост"), QStringLiteral("Bridge"), Block::net(bridge), std::nullopt, std::nullopt});
    l.structures.push_back({QStringLiteral("pairs"), QStringLiteral("Пары"), QStringLiteral("Pairs"), pairs, std::nullopt, std::nullopt});
    return l;
}

QString braced(const Elements& s) {
    QStringList members;
    for (int e : s.members()) members << QString::number(e);
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// The answers of one structure in one state, from every state enumerated.
struct Answers {
    bool conducts = false;
    std::vector<int> critical;  // elements whose one change flips the verdict
    QStringList sets;           // every minimal path and cut set, braced
    QStringList completeCuts;   // the minimal cuts whose elements all failed
};

Answers answersOf(const Block& logic, const Elements& working) {
    const std::unique_ptr<analysis::Engine> all = analysis::enumeration(logic);
    Answers a;
    a.conducts = all->conducts(working);
    for (int e = 1; e <= kElements; ++e) {
        Elements changed = working;
        if (changed.contains(e)) changed -= Elements::of({e});
        else changed.insert(e);
        if (all->conducts(changed) != a.conducts) a.critical.push_back(e);
    }
    for (const Elements& s : all->minimalPaths(100).first) a.sets << braced(s);
    for (const Elements& s : all->minimalCuts(100).first) {
        a.sets << braced(s);
        if ((s & working) == Elements()) a.completeCuts << braced(s);
    }
    return a;
}

// A text the window holds, and which widget: named in a failure.
struct Held {
    QString text;
    QWidget* in;
};
using Texts = std::vector<Held>;

// What the window holds for anyone to read, shown or not: the texts of labels, buttons, combo
// boxes and tabs, every accessible name and description and tool tip, and every cell and header
// of every model in a view, in the roles a screen reader asks for.
Texts textsOf(QWidget* root) {
    Texts held;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        QStringList out;
        out << w->accessibleName() << w->accessibleDescription() << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) out << t->tabText(i) << t->tabToolTip(i);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                out << m->headerData(r, Qt::Vertical).toString();
                for (int c = 0; c < m->columnCount(); ++c)
                    for (int role : {Qt::DisplayRole, Qt::AccessibleTextRole, Qt::ToolTipRole, Qt::EditRole})
                        out << m->index(r, c).data(role).toString();
            }
            for (int c = 0; c < m->columnCount(); ++c) out << m->headerData(c, Qt::Horizontal).toString();
        }
        for (const QString& t : out)
            if (!t.isEmpty()) held.push_back({t, w});
    }
    return held;
}

// Where a text holds the part, for a failure's message; empty where none does.
std::string whereHeld(const Texts& texts, const QString& part) {
    for (const Held& h : texts)
        if (h.text.contains(part)) {
            QString path;
            for (QObject* o = h.in; o; o = o->parent()) path.prepend(QStringLiteral("/%1:%2").arg(QString::fromLatin1(o->metaObject()->className()), o->objectName()));
            return (path + QStringLiteral(" \"") + h.text.left(80) + QLatin1Char('"')).toStdString();
        }
    return {};
}
bool holds(const Texts& texts, const QString& part) { return !whereHeld(texts, part).empty(); }

// The elements a page's table sets in bold: the critical ones, when shown.
std::vector<int> boldElements(const LessonAnalysis::Page& page) {
    std::vector<int> out;
    const QAbstractItemModel* m = page.Elements->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data(Qt::FontRole).value<QFont>().bold()) out.push_back(m->index(r, 0).data().toInt());
    return out;
}

struct Words {
    language::Language lang;
    const char *conducts, *breaks, *failFlips, *repairFlips, *concealed;
};
const Words kWords[] = {
    {language::Russian, "Сигнал доходит до выхода.", "Сигнал не доходит до выхода.", "Отказ элемента %1 оборвёт все пути.",
     "Ремонт элемента %1 восстановит путь.", "Идёт серия упражнений"},
    {language::English, "The signal reaches the output.", "The signal does not reach the output.",
     "A failure of element %1 would cut every path.", "A repair of element %1 would restore a path.", "A series of exercises is on"},
};

class LessonPagesInASeries : public ::testing::Test {
protected:
    void TearDown() override { toolkit::Application::reset(); }
};

// For each state and language: the answers in plain view with no series (which shows the search
// finds them), none of them anywhere while a series is open, all back when it closes.
TEST_F(LessonPagesInASeries, HoldNoAnswerWhileOpenAndShowThemAgainAfter) {
    TForm5 form;
    session::Session& s = form.session();
    const structure::Lesson lesson = bridgeLesson();
    s.setOwnLesson(lesson);
    s.setShowsOwnLesson(true);
    form.Show();
    const Elements states[] = {Elements::of({1, 2, 3, 4, 5}), Elements::of({3, 4, 5}), Elements::of({1, 2, 5}), Elements::of({2, 3, 4}),
                               Elements::of({1, 5})};
    for (const Words& w : kWords) {
        s.setLanguage(w.lang);
        form.retranslate(w.lang);
        for (const Elements& working : states) {
            SCOPED_TRACE(braced(working).toStdString() + (w.lang == language::English ? " en" : " ru"));
            s.setOwnWorking(working);
            form.refresh();
            const auto& pages = form.Lesson->pages();
            ASSERT_EQ(pages.size(), lesson.structures.size());
            std::vector<Answers> answers;
            for (const structure::Structure& st : lesson.structures) answers.push_back(answersOf(st.logic, working));
            const auto flipLines = [&](const Answers& a) {
                QStringList lines;
                for (int e : a.critical) lines << QString::fromUtf8(working.contains(e) ? w.failFlips : w.repairFlips).arg(e);
                return lines;
            };

            const auto checkShown = [&] {
                const Texts texts = textsOf(&form);
                for (std::size_t i = 0; i < pages.size(); ++i) {
                    const Answers& a = answers[i];
                    EXPECT_EQ(pages[i]->Verdict->text(), QString::fromUtf8(a.conducts ? w.conducts : w.breaks)) << i;
                    for (const QString& line : flipLines(a)) EXPECT_TRUE(holds(texts, line)) << line.toStdString();
                    EXPECT_EQ(boldElements(*pages[i]), a.critical) << i;
                    for (const QString& set : a.sets) EXPECT_TRUE(holds(texts, set)) << set.toStdString();
                    EXPECT_EQ(pages[i]->Table->model()->rowCount(), 1 << kElements);
                    EXPECT_FALSE(pages[i]->Concealed->isVisibleTo(pages[i]->page));
                    EXPECT_TRUE(pages[i]->Verdict->isVisibleTo(pages[i]->page));
                }
                EXPECT_TRUE(holds(texts, QStringLiteral("▶")));
                EXPECT_EQ(whereHeld(textsOf(form.Lesson), QString::fromUtf8(w.concealed)), "");
            };
            checkShown();

            s.setExercise(std::nullopt, true);
            {
                const Texts texts = textsOf(&form);
                for (const char* verdict : {w.conducts, w.breaks}) EXPECT_EQ(whereHeld(texts, QString::fromUtf8(verdict)), "");
                for (std::size_t i = 0; i < pages.size(); ++i) {
                    for (const QString& line : flipLines(answers[i])) EXPECT_EQ(whereHeld(texts, line), "");
                    for (const QString& set : answers[i].sets) EXPECT_EQ(whereHeld(texts, set), "") << set.toStdString();
                    EXPECT_TRUE(boldElements(*pages[i]).empty()) << i;
                    EXPECT_EQ(pages[i]->Table->model()->rowCount(), 0);
                    EXPECT_TRUE(pages[i]->Concealed->isVisibleTo(pages[i]->page));
                    EXPECT_FALSE(pages[i]->Verdict->isVisibleTo(pages[i]->page));
                    EXPECT_TRUE(pages[i]->Concealed->text().startsWith(QString::fromUtf8(w.concealed)));
                    // What does not hang on the state stays: the elements with their p, and R.
                    EXPECT_EQ(pages[i]->Elements->model()->rowCount(), kElements);
                    EXPECT_FALSE(pages[i]->Reliability->text().isEmpty());
                }
                EXPECT_EQ(whereHeld(texts, QStringLiteral("▶")), "");
                for (const Answers& a : answers)
                    for (const QString& cut : a.completeCuts) EXPECT_EQ(whereHeld(texts, cut), "");
            }
            // A click in the meantime changes nothing of that.
            s.toggleOwn(3);
            form.refresh();
            EXPECT_EQ(whereHeld(textsOf(&form), QString::fromUtf8(w.conducts)), "");
            EXPECT_EQ(whereHeld(textsOf(&form), QString::fromUtf8(w.breaks)), "");
            s.toggleOwn(3);

            s.setExercise(std::nullopt, false);
            checkShown();
        }
    }
}

// The lit fault tree: lit by the state with no series, emptied and out of sight while one is open,
// lit again from the state of that moment after.
TEST_F(LessonPagesInASeries, TheLogicViewShowsNoLitTreeWhileOpen) {
    TForm5 form;
    session::Session& s = form.session();
    const structure::Lesson lesson = bridgeLesson();
    s.setOwnLesson(lesson);
    s.setShowsOwnLesson(true);
    s.setOwnWorking(Elements::of({3, 4, 5}));
    form.Show();
    form.Lesson->Tabs->setCurrentWidget(form.Lesson->Logic);
    LessonLogic& logic = *form.Lesson->Logic;
    QApplication::processEvents();
    const Block& bridge = lesson.structures[0].logic;
    ASSERT_EQ(logic.structure(), 0u);
    EXPECT_EQ(logic.light().top, !analysis::enumeration(bridge)->conducts(s.ownWorking())) << "{1, 2} failed cuts the bridge";
    EXPECT_FALSE(logic.drawing().boxes.empty());
    EXPECT_FALSE(logic.Forms->text().isEmpty());

    s.setExercise(std::nullopt, true);
    EXPECT_FALSE(logic.Content->isVisible());
    EXPECT_TRUE(logic.Concealed->isVisible());
    EXPECT_TRUE(logic.Forms->text().isEmpty());
    EXPECT_TRUE(logic.drawing().boxes.empty());
    EXPECT_FALSE(logic.light().top);
    // The state changes while the series is open; nothing is lit for it.
    s.setOwnWorking(Elements::of({1, 2, 3, 4, 5}));
    form.refresh();
    EXPECT_TRUE(logic.drawing().boxes.empty());
    EXPECT_EQ(whereHeld(textsOf(&logic), QStringLiteral("∨")), "");

    s.setExercise(std::nullopt, false);
    EXPECT_TRUE(logic.Content->isVisible());
    EXPECT_FALSE(logic.Concealed->isVisible());
    EXPECT_FALSE(logic.Forms->text().isEmpty());
    EXPECT_FALSE(logic.drawing().boxes.empty());
    EXPECT_EQ(logic.light().top, !analysis::enumeration(bridge)->conducts(s.ownWorking()));
    EXPECT_FALSE(logic.light().top) << "every element working";
}

// ---- the exam lock, in the program ----

class ExamLock : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        goToMain();
        report::setSaveChooser([this] {
            ++asked;
            return dir.filePath(QStringLiteral("report%1.pdf").arg(asked));
        });
        report::setPrintChooser([this](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("printed%1.pdf").arg(asked)));
            return true;
        });
    }
    void TearDown() override {
        report::setSaveChooser({});
        report::setPrintChooser({});
        AppFixture::TearDown();
    }
    // Every way a report leaves the window: its two buttons and Ctrl+P.
    void tryEveryReport() {
        Form5->ReportButton->click();
        Form5->PrintButton->click();
        Form5->activateWindow();
        QApplication::processEvents();
        QTest::keyClick(Form5, Qt::Key_P, Qt::ControlModifier);
    }
    std::size_t written() const { return QDir(dir.path()).entryList(QDir::Files).size(); }
    // The widgets a user sees: only these, and nothing of any lesson, while locked.
    static QList<QWidget*> shownWidgets() {
        QList<QWidget*> out;
        for (QWidget* w : Form5->findChildren<QWidget*>())
            if (w->isVisible()) out << w;
        return out;
    }
    void lock(bool locked) {
        session::Session& s = app::programSession();
        if (locked) s.setExercise(std::nullopt, true);
        s.setExamLocked(locked);
        if (!locked) s.setExercise(std::nullopt, false);
        QApplication::processEvents();
    }

    QTemporaryDir dir;
    int asked = 0;
};

TEST_F(ExamLock, ShowsNothingOfAnyLessonMakesNoReportAndUnlocksAsItWas) {
    session::Session& s = app::programSession();
    struct Case {
        const char* what;
        bool own;
        language::Language lang;
        const char *title, *verdicts;
    };
    const Case cases[] = {
        {"built-in, ru", false, language::Russian, "Анализ закрыт до конца серии заданий в режиме экзамена.", "до выхода"},
        {"own, ru", true, language::Russian, "Анализ закрыт до конца серии заданий в режиме экзамена.", "до выхода"},
        {"own, en", true, language::English, "The analysis is locked until the exam series ends.", "the output"},
        {"built-in, en", false, language::English, "The analysis is locked until the exam series ends.", "the output"},
    };
    s.setOwnLesson(bridgeLesson());
    s.setOwnWorking(Elements::of({3, 4, 5}));
    Form1->Analysis1->trigger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.setLanguage(c.lang);
        s.setShowsOwnLesson(c.own);
        QApplication::processEvents();
        // A tab other than the first, to find again after.
        QTabWidget* tabs = c.own ? Form5->Lesson->Tabs : Form5->Tabs;
        tabs->setCurrentIndex(1);
        const QList<QWidget*> shownBefore = shownWidgets();
        EXPECT_TRUE(Form5->ReliabilityBox->isVisible() || c.own);

        lock(true);
        EXPECT_TRUE(Form5->LockPage->isVisible());
        EXPECT_EQ(Form5->LockedTitle->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(Form5->LockedTitle->accessibleName(), QString::fromUtf8(c.title));
        EXPECT_FALSE(Form5->LockedNote->text().isEmpty());
        const QList<QWidget*> shown = shownWidgets();
        const QList<QWidget*> buttons{Form5->ReportButton, Form5->PrintButton, Form5->CloseButton};
        for (QWidget* w : shown)
            EXPECT_TRUE(w == Form5->LockPage || Form5->LockPage->isAncestorOf(w) || buttons.contains(w))
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        for (QWidget* w : {Form5->LockedTitle, Form5->LockedNote}) EXPECT_TRUE(shown.contains(w));
        for (QWidget* w : {static_cast<QWidget*>(Form5->LessonChoice), Form5->ReliabilityBox, static_cast<QWidget*>(Form5->Tabs),
                           static_cast<QWidget*>(Form5->Lesson)})
            EXPECT_FALSE(w->isVisible());
        // Out of sight and emptied too: no verdict of either lesson's pages in any text.
        const Texts texts = textsOf(Form5);
        for (const QString& verdict : {QStringLiteral("Сигнал доходит"), QStringLiteral("Сигнал не доходит"), QStringLiteral("reaches the output"),
                                       QStringLiteral("No signal reaches"), QStringLiteral("does not reach")})
            EXPECT_EQ(whereHeld(texts, verdict), "");
        EXPECT_EQ(whereHeld(texts, QStringLiteral("{1, 2}")), "");
        EXPECT_FALSE(Form5->ReportButton->isEnabled());
        EXPECT_FALSE(Form5->PrintButton->isEnabled());
        tryEveryReport();
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(written(), 0u);

        lock(false);
        EXPECT_FALSE(Form5->LockPage->isVisible());
        EXPECT_EQ(shownWidgets(), shownBefore);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_TRUE(holds(textsOf(Form5), QString::fromUtf8(c.verdicts)));
        EXPECT_TRUE(holds(textsOf(Form5), QStringLiteral("{1, 2}")));
        // Unlocked, every way writes again: the check above could have failed.
        const std::size_t before = written();
        tryEveryReport();
        EXPECT_EQ(written(), before + 3);
        asked = 0;
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
    }
}

// A window first shown while locked opens on the lock; unlocked, then locked and unlocked again
// with no series in between, the built-in lesson's window is the same picture to the pixel.
TEST_F(ExamLock, OpensOnTheLockAndUnlocksToTheSamePicture) {
    ASSERT_FALSE(Form5->built());
    app::programSession().setExamLocked(true);
    Form1->Analysis1->trigger();
    ASSERT_TRUE(Form5->built());
    EXPECT_TRUE(Form5->LockPage->isVisible());
    EXPECT_FALSE(Form5->Scroll->isVisible());
    tryEveryReport();
    EXPECT_EQ(written(), 0u);
    app::programSession().setExamLocked(false);
    EXPECT_TRUE(Form5->Tabs->isVisible());
    Form5->Tabs->setCurrentIndex(2);
    Form5->Tabs->tabBar()->setFocus();  // the focus comes back too, its frame in the picture
    QApplication::processEvents();
    const QImage before = Form5->grab().toImage();
    app::programSession().setExamLocked(true);
    QApplication::processEvents();
    EXPECT_NE(Form5->grab().toImage(), before);
    app::programSession().setExamLocked(false);
    QApplication::processEvents();
    EXPECT_EQ(Form5->grab().toImage(), before);
    EXPECT_EQ(QApplication::focusWidget(), Form5->Tabs->tabBar());
}

}  // namespace
