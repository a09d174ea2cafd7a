/*
 * Gets a file name for a picture and has the drawing layer write it. The path comes from an
 * installed chooser, whose answer is used as it stands, or else from the save dialog, whose answer
 * goes through withSuffix. The chooser is one for the whole process, so replacing it affects every
 * later save.
 */
#include "windows/Export.h"

#include <QFileDialog>
#include <QFileInfo>

#include "toolkit/Form.h"

namespace windows::exporting {

namespace {

FileChooser g_chooser;

const QString kPngFilter = QStringLiteral("PNG (*.png)");
const QString kSvgFilter = QStringLiteral("SVG (*.svg)");

using plot::suffixOf;

QString dialog(QWidget* parent, const QString& suggestedName, std::optional<Format> only) {
    QStringList filters;
    if (!only || *only == Format::Png) filters << kPngFilter;
    if (!only || *only == Format::Svg) filters << kSvgFilter;
    QString chosen = only && *only == Format::Svg ? kSvgFilter : kPngFilter;
    const QString path = QFileDialog::getSaveFileName(parent, QString(), suggestedName + QLatin1Char('.') + suffixOf(only.value_or(Format::Png)),
                                                      filters.join(QStringLiteral(";;")), &chosen);
    // The dialog writes the filter the user ended on back into chosen. An empty path has to pass
    // through untouched, or a cancel would turn into a file named ".png".
    return path.isEmpty() ? path : withSuffix(path, chosen == kSvgFilter ? Format::Svg : Format::Png, only);
}

}  // namespace

QString withSuffix(const QString& path, Format chosen, std::optional<Format> only) {
    const QString suffix = QFileInfo(path).suffix();
    // With only SVG offered, "a.PNG" matches nothing and becomes "a.PNG.svg"; with both offered it
    // is kept, even if the SVG filter was chosen.
    for (Format f : {Format::Png, Format::Svg})
        if ((!only || f == *only) && suffix.compare(suffixOf(f), Qt::CaseInsensitive) == 0) return path;
    return path + QLatin1Char('.') + suffixOf(chosen);
}

void setFileChooser(FileChooser chooser) { g_chooser = std::move(chooser); }

QString chooseFile(QWidget* parent, const QString& suggestedName, std::optional<Format> only) {
    return g_chooser ? g_chooser(parent, suggestedName, only) : dialog(parent, suggestedName, only);
}

bool saveWithDialog(QWidget* parent, const plot::Picture& p, std::optional<Format> only, language::Language lang) {
    const QString path = chooseFile(parent, p.fileName, only);
    if (path.isEmpty()) return false;
    const QString problem = plot::save(p, path, lang);
    if (problem.isEmpty()) return true;
    toolkit::ErrorBox(problem);
    return false;
}

}  // namespace windows::exporting
