#include "report/View.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include "report/ReportTexts.h"
#include "toolkit/Form.h"

namespace report {

namespace {

// The dialog's filters with the suffix each one gives a name typed without one.
struct Filter {
    W name;
    const char* suffix;
};
constexpr Filter kFilters[] = {
    {W::FilterPdf, "pdf"}, {W::FilterHtml, "html"}, {W::FilterPng, "png"}, {W::FilterSvg, "svg"}, {W::FilterJson, "json"}};

std::function<QString()> g_saveChooser;
std::function<bool(QPrinter&)> g_printChooser;

}  // namespace

void setSaveChooser(std::function<QString()> chooser) { g_saveChooser = std::move(chooser); }
void setPrintChooser(std::function<bool(QPrinter&)> chooser) { g_printChooser = std::move(chooser); }

bool saveWithDialog(QWidget* parent, const State& s) {
    if (g_saveChooser) {
        const QString path = g_saveChooser();
        return !path.isEmpty() && saveTo(s, path);
    }
    QStringList filters;
    for (const Filter& f : kFilters) filters << text(f.name, s.lang);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const QString name = QStringLiteral("korvidan-report-%1.%2").arg(s.created.toString(QStringLiteral("yyyy-MM-dd")),
                                                                     QLatin1String(kFilters[0].suffix));
    QFileDialog dialog(parent, text(W::SaveTitle, s.lang), QDir(folder).filePath(name));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QLatin1String(kFilters[0].suffix));
    // Another form chosen: the name typed so far takes its suffix, so the file is what was chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& chosen) {
        const qsizetype i = filters.indexOf(chosen);
        if (i < 0) return;
        const QString suffix = QLatin1String(kFilters[i].suffix);
        dialog.setDefaultSuffix(suffix);
        const QStringList typed = dialog.selectedFiles();
        if (!typed.isEmpty() && formatOf(typed.constFirst()))
            dialog.selectFile(QFileInfo(typed.constFirst()).completeBaseName() + QLatin1Char('.') + suffix);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return saveTo(s, dialog.selectedFiles().constFirst());
}

bool saveTo(const State& s, const QString& path) {
    const QString problem = writeFile(s, path);
    if (!problem.isEmpty()) toolkit::ErrorBox(problem);
    return problem.isEmpty();
}

bool printWithDialog(QWidget* parent, const State& s) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(text(W::Title, s.lang));
    if (g_printChooser) {
        if (!g_printChooser(printer)) return false;
    } else {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
    }
    if (printPages(s, printer)) return true;
    toolkit::ErrorBox(text(W::PrintFailed, s.lang));
    return false;
}

}  // namespace report
