// Renders every window offscreen into PNG files: `korvidan-screenshots DIR`.
// The run is replayed on a virtual clock so the pictures are the same every time.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "app/Forms.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/ChartPages.h"
#include "windows/Unit5.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

namespace {
bool save(QWidget* w, const QString& dir, const char* name) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The analysis window on each page of its charts, then back on the first scheme.
bool saveCharts(const QString& dir, const char* language) {
    static const char* const kPages[] = {"p", "time", "importance", "logic"};
    bool ok = true;
    Form5->Tabs->setCurrentWidget(Form5->Charts);
    for (int i = 0; i < Form5->Charts->count(); ++i) {
        Form5->Charts->setCurrentIndex(i);
        QApplication::processEvents();  // the charts lay out their new words on the next pass
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();  // no caret in the picture
        const QByteArray name = QByteArray("charts-") + kPages[i] + "-" + language + ".png";
        ok &= save(Form5, dir, name.constData());
    }
    Form5->Charts->setCurrentIndex(0);
    Form5->Tabs->setCurrentIndex(0);
    return ok;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    toolkit::VirtualClock clock;
    toolkit::Clock::setCurrent(&clock);
    toolkit::setModalRunner([](toolkit::Form&) {});
    app::createForms();
    bool ok = true;

    Form3->Show();
    ok &= save(Form3, dir, "title.png");
    Form3->Button1->click();
    ok &= save(Form1, dir, "main.png");

    // A stored combination applied and run to its end: B5 fails elements 2 and 5.
    Form1->Button10->click();
    clock.advance(8000);
    ok &= save(Form1, dir, "main-run.png");
    Form1->p1->trigger();
    Form1->Button3->click();
    clock.advance(8000);
    ok &= save(Form1, dir, "main-plant.png");
    Form1->p1->trigger();

    Form1->Button8->click();  // B3: elements 1, 3 and 5 failed
    clock.advance(8000);
    Form1->Analysis1->trigger();
    ok &= save(Form5, dir, "analysis-ru.png");
    ok &= saveCharts(dir, "ru");

    Form1->N1->trigger();
    ok &= save(Form4, dir, "options.png");
    Form4->RadioButton4->setChecked(true);
    ok &= save(Form4, dir, "options-en.png");
    Form4->Button1->click();
    ok &= save(Form5, dir, "analysis-en.png");
    ok &= saveCharts(dir, "en");
    Form5->close();
    ok &= save(Form1, dir, "main-en.png");

    Form1->heory1->trigger();
    ok &= save(Form2, dir, "theory.png");
    return ok ? 0 : 1;
}
