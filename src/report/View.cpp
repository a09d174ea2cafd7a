/*
 * Takes a report from the user's request to a file or a printer. The public functions for State
 * and LessonState wrap their writer or printer in a lambda and pass it to saveWith or printWith,
 * so both kinds of report share one dialog flow. Either flow asks a chooser function instead of
 * the dialog when one is set. Cancelling returns false silently, while a failed write or print
 * also returns false but shows the error box first.
 */
#include "report/View.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include "report/LessonSections.h"
#include "report/ReportTexts.h"
#include "toolkit/Form.h"

namespace report {

namespace {

// The dialog's filters with the suffix each one gives a name typed without one.
struct Filter {
    W name;
    const char* suffix;
};
// The order matters: the first row gives the suggested name and the initial suffix, and a filter's
// position in the dialog's list is used as an index into this table.
constexpr Filter kFilters[] = {
    {W::FilterPdf, "pdf"}, {W::FilterHtml, "html"}, {W::FilterPng, "png"}, {W::FilterSvg, "svg"}, {W::FilterJson, "json"}};

// Both choosers start empty, which means the real dialogs, and they serve State and LessonState
// alike.
std::function<QString()> g_saveChooser;
std::function<bool(QPrinter&)> g_printChooser;

}  // namespace

void setSaveChooser(std::function<QString()> chooser) { g_saveChooser = std::move(chooser); }
void setPrintChooser(std::function<bool(QPrinter&)> chooser) { g_printChooser = std::move(chooser); }

namespace {

// A report written by `write`, which gives the one line of a failure; the error box shows it.
using Write = std::function<QString(const QString& path)>;

bool saveTo(const Write& write, const QString& path) {
    const QString problem = write(path);
    if (!problem.isEmpty()) toolkit::ErrorBox(problem);
    return problem.isEmpty();
}

bool saveWith(QWidget* parent, language::Language lang, const QDateTime& created, const Write& write) {
    // A chooser's path is used exactly as given: no suffix is added and no overwrite question is
    // asked.
    if (g_saveChooser) {
        const QString path = g_saveChooser();
        return !path.isEmpty() && saveTo(write, path);
    }
    QStringList filters;
    for (const Filter& f : kFilters) filters << text(f.name, lang);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be unknown or name a folder that does not exist, so the home
    // folder stands in.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const QString name = QStringLiteral("korvidan-report-%1.%2").arg(created.toString(QStringLiteral("yyyy-MM-dd")),
                                                                     QLatin1String(kFilters[0].suffix));
    QFileDialog dialog(parent, text(W::SaveTitle, lang), QDir(folder).filePath(name));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QLatin1String(kFilters[0].suffix));
    // Another form chosen: the name typed so far takes its suffix, so the file is what was chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& chosen) {
        // The signal carries the filter's text, so the five filter texts must differ within a
        // language for this lookup to find the right row.
        const qsizetype i = filters.indexOf(chosen);
        if (i < 0) return;
        const QString suffix = QLatin1String(kFilters[i].suffix);
        dialog.setDefaultSuffix(suffix);
        const QStringList typed = dialog.selectedFiles();
        // Only a suffix that formatOf knows is replaced: with HTML chosen, plan.v2.pdf becomes
        // plan.v2.html, since completeBaseName cuts at the last dot alone.
        if (!typed.isEmpty() && formatOf(typed.constFirst()))
            dialog.selectFile(QFileInfo(typed.constFirst()).completeBaseName() + QLatin1Char('.') + suffix);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return saveTo(write, dialog.selectedFiles().constFirst());
}

bool printWith(QWidget* parent, language::Language lang, const QString& title, const std::function<bool(QPrinter&)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    // Layout and name are set before the dialog opens, so the user starts from the report's page
    // and can still change it.
    printer.setPageLayout(pageLayout());
    printer.setDocName(title);
    if (g_printChooser) {
        if (!g_printChooser(printer)) return false;
    } else {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    if (print(printer)) return true;
    toolkit::ErrorBox(text(W::PrintFailed, lang));
    return false;
}

}  // namespace

// The lambda may hold s by reference because saveWith finishes with it before returning.
bool saveWithDialog(QWidget* parent, const State& s) {
    return saveWith(parent, s.lang, s.created, [&s](const QString& path) { return writeFile(s, path); });
}

bool saveWithDialog(QWidget* parent, const LessonState& s) {
    const language::Language lang = s.request.lang;
    return saveWith(parent, lang, s.request.created, [&s, lang](const QString& path) { return writeFile(s, path, lang); });
}

bool saveTo(const State& s, const QString& path) {
    // A lambda converts to Write but not to State, so this calls the helper above and not itself.
    return saveTo([&s](const QString& to) { return writeFile(s, to); }, path);
}

bool printWithDialog(QWidget* parent, const State& s) {
    return printWith(parent, s.lang, text(W::Title, s.lang), [&s](QPrinter& printer) { return printPages(s, printer); });
}

bool printWithDialog(QWidget* parent, const LessonState& s) {
    return printWith(parent, s.request.lang, s.lesson.title, [&s](QPrinter& printer) { return printPages(s, printer); });
}

}  // namespace report
