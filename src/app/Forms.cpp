#include "app/Forms.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QSessionManager>

#include "app/Icon.h"
#include "app/Prefetch.h"
#include "app/ReportState.h"
#include "app/StartLanguage.h"
#include "app/StartupProbe.h"
#include "app/Translations.h"
#include "session/Session.h"
#include "app/Style.h"
#include "report/View.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"
#include "windows/GradingWindow.h"
#include "windows/StructureEditor.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;

namespace app {

namespace {

session::Session* g_session = nullptr;
StructureEditor* g_editor = nullptr;

void createHiddenForms();

// The only place that knows which window answers which: every window offers signals and slots.
void connectTitle() {
    // Title window: "Далее" shows the main window before the title hides; "Теория" is modal.
    // Either builds the windows behind the title first, should its first paint not have come yet.
    QObject::connect(Form3, &TForm3::nextRequested, Form3, [] {
        createHiddenForms();
        Form1->Show();
    });
    QObject::connect(Form3, &TForm3::theoryRequested, Form3, [] {
        createHiddenForms();
        Form2->ShowModal();
    });
}

void retranslateAll(language::Language lang);

void connectForms() {
    // Main window's menu and help button.
    QObject::connect(Form1, &TForm1::theoryRequested, Form2, [] { Form2->Show(); });
    QObject::connect(Form1, &TForm1::titleRequested, Form3, [] { Form3->Show(); });
    QObject::connect(Form1, &TForm1::optionsRequested, Form4, [] { Form4->ShowModal(); });
    QObject::connect(Form1, &TForm1::analysisRequested, Form5, [] { Form5->Show(); });
    // Beside the main window where the screen has room, so the schemes stay in view; else on the
    // side with more room, overlapping the main window as little as the screen allows.
    Form5->Placement = [] {
        return toolkit::besideOf(Form1->frameGeometry(), Form5->frameGeometry().size(), Form1->screen()->availableGeometry());
    };
    QObject::connect(Form1, &TForm1::exerciseRequested, Form6, [] { Form6->Show(); });
    // Grading a class is the teacher's, from the exercise window's Teacher menu.
    Form6->OpenGrading = [] { windows::showGrading(*g_session); };
    QObject::connect(Form1, &TForm1::editorRequested, Form1, [] { structureEditor()->Show(); });

    // The exercise window puts its tasks on the session and builds there; the main window runs
    // them and the analysis keeps the answers hidden while the series is open.
    // Every way out of the program asks first while the series holds answers not yet saved.
    toolkit::Application::setCloseQuery([] { return Form6->mayEnd() && (!g_editor || g_editor->mayDiscard()); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, Form6, [](QSessionManager& manager) {
        if (!manager.allowsInteraction()) return;
        const bool mayEnd = Form6->mayEnd();
        manager.release();
        if (!mayEnd) manager.cancel();
    });
    // Over the combination table, which an exercise does not use, so the schemes stay in view;
    // kept on the main window's screen.
    Form6->Placement = [] {
        const QRect main = Form1->frameGeometry();
        return toolkit::keptOnScreen(main.topLeft() + QPoint(Form1->GroupBox1->x(), 0), Form6->frameGeometry().size(),
                                     Form1->screen()->availableGeometry());
    };

    // The report of the current lesson, saved or printed from either window: the built-in one as
    // both windows show it, or the teacher's own while the analysis window explains that. It shows
    // the verdicts, so a report made while a task waits for its answer counts as seeing the answer.
    // An exam keeps the report shut with the analysis window: it holds the same answers.
    auto save = [](QWidget* from) {
        if (g_session->examLocked()) return;
        const std::optional<report::LessonState> own = lessonReportState();
        if (own ? report::saveWithDialog(from, *own) : report::saveWithDialog(from, reportState())) Form6->noteSeen();
    };
    auto print = [](QWidget* from) {
        if (g_session->examLocked()) return;
        const std::optional<report::LessonState> own = lessonReportState();
        if (own ? report::printWithDialog(from, *own) : report::printWithDialog(from, reportState())) Form6->noteSeen();
    };
    QObject::connect(Form1, &TForm1::reportRequested, Form1, [save] { save(Form1); });
    QObject::connect(Form1, &TForm1::printRequested, Form1, [print] { print(Form1); });
    QObject::connect(Form5, &TForm5::reportRequested, Form5, [save] { save(Form5); });
    QObject::connect(Form5, &TForm5::printRequested, Form5, [print] { print(Form5); });

    QObject::connect(g_session, &session::Session::examLockChanged, Form1, [](bool locked) {
        Form1->Report1->setEnabled(!locked);
        Form1->Print1->setEnabled(!locked);
    });
    QObject::connect(g_session, &session::Session::languageChanged, Form1, &retranslateAll);
}

// The language every window follows, in the order of the caption table (options, main, theory,
// title), then the analysis and exercise windows, then Qt's own dialogs.
void retranslateAll(language::Language lang) {
    Form4->retranslate(lang);
    Form1->retranslate(lang);
    Form2->retranslate(lang);
    Form3->retranslate(lang);
    Form5->retranslate(lang);
    Form6->retranslate(lang);
    if (g_editor) g_editor->retranslate(lang);
    followLanguage(lang);
}

// The windows hidden behind the title at start, in the order of the start-up sequence.
void createHiddenForms() {
    if (Form1) return;
    // Qt's dialogs speak Russian as the windows do; read after the title is on screen.
    followLanguage(language::Russian);
    Form1 = new TForm1(g_session);
    Form4 = new TForm4(g_session);
    Form2 = new TForm2();
    Form5 = new TForm5(g_session);
    Form6 = new TForm6(g_session);
    connectForms();
    // The windows were made in Russian; a language chosen before (at start) reaches them now.
    if (g_session->language() != language::Russian) retranslateAll(g_session->language());
    reportStartupComplete();
}

// Builds the hidden windows once the title window's first paint has reached the screen.
class AfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched == parent()) {
            parent()->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [] { createHiddenForms(); }, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

session::Session& programSession() { return *g_session; }

StructureEditor* structureEditor() {
    if (!g_editor) {
        g_editor = new StructureEditor();
        // Its runs go at the main window's speed, with its line width.
        g_editor->setInterval(Form1->TrackBar1->value());
        QObject::connect(Form1->TrackBar1, &QSlider::valueChanged, g_editor, [](int ms) { g_editor->setInterval(ms); });
        g_editor->setLineWidth(Form1->TrackBar2->value());
        QObject::connect(Form1->TrackBar2, &QSlider::valueChanged, g_editor, [](int px) { g_editor->setLineWidth(px); });
        if (g_session->language() != language::Russian) g_editor->retranslate(g_session->language());
        // Its lesson, once finished, is the one the analysis window can explain; play mode and
        // the analysis share that lesson's working elements.
        const auto publish = [] { g_session->setOwnLesson(g_editor->document().finishedLesson()); };
        QObject::connect(g_editor, &StructureEditor::lessonChanged, g_editor, publish);
        publish();
        QObject::connect(g_editor, &StructureEditor::workingChanged, g_editor,
                         [](const structure::Elements& w) { g_session->setOwnWorking(w); });
        QObject::connect(g_session, &session::Session::ownLessonChanged, g_editor, [] { g_editor->showWorking(g_session->ownWorking()); });
        QObject::connect(g_editor, &StructureEditor::signalBuilt, Form6, [] { Form6->noteOwnSeen(); });
        QObject::connect(g_editor, &StructureEditor::analysisRequested, g_editor, [] {
            g_session->setShowsOwnLesson(true);
            Form5->Show();
        });
    }
    return g_editor;
}

void openInEditor(const QString& path) {
    createHiddenForms();
    StructureEditor* editor = structureEditor();
    QString error;
    // A file that does not open leaves the editor's new lesson, with the reason on its status line.
    if (!editor->openFile(path, &error)) editor->Status->setText(error);
    editor->Show();
}

void installLook() {
    awaitFontConfiguration();
    installFonts();
    installStyle();
}

void createForms(Build build) {
    installLook();
    // The application icon, twelve images from 16 to 256 pixels; every window takes it.
    static const char* const MAINICON = ":/assets/korvidan.ico";
    QApplication::setWindowIcon(applicationIcon(QString::fromLatin1(MAINICON)));
    g_session = new session::Session();
    std::optional<QImage> picture = takeTitlePicture();
    Form3 = picture ? new TForm3(std::move(*picture)) : new TForm3();
    applyStartLanguage();
    connectTitle();
    if (build == Build::HiddenAfterTitlePaint)
        Form3->installEventFilter(new AfterFirstPaint(Form3));
    else
        createHiddenForms();
}

void destroyForms() {
    delete g_editor;
    g_editor = nullptr;
    delete Form6;
    delete Form5;
    delete Form2;
    delete Form4;
    delete Form1;
    delete Form3;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    delete g_session;
    g_session = nullptr;
    toolkit::Application::reset();
}

}  // namespace app
