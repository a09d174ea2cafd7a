/*
 * Builds one PDF holding a sheet of tasks for each learner and, after them, an answer key. A
 * learner's seed follows from the first seed, and request.deal turns it into tasks twice: once in
 * answerKey and once in Sheets::document. It must therefore give the same tasks for the same seed,
 * or the key would not fit the sheets. A task becomes a figure in two steps: taskFigure measures
 * the cells and fixes the height, and a stored function paints them when the pages are laid out.
 * The finished bytes go to files::write.
 */
#include "handout/Worksheets.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "exercise/ExerciseTexts.h"
#include "files/RegularFile.h"
#include "handout/MoodleQuiz.h"
#include "plot/ReadingFace.h"
#include "report/Document.h"

namespace handout {

namespace {

using exercise::Elements;
using exercise::LessonExercise;
using exercise::texts::X;
using Text = language::Bilingual;

constexpr Text kSheetTitle{"Рабочий лист: %1", "Worksheet: %1"};
constexpr Text kSheetSeed{"Серия № %1", "Series seed %1"};
constexpr Text kNameLine{"Ученик: ______________________________   Группа: ____________",
                         "Learner: ______________________________   Group: ____________"};
constexpr Text kSheetHint{"Для каждой структуры отметьте, доходит ли сигнал до выхода; если нет — отметьте элементы "
                          "полного минимального разреза.",
                          "For each structure tick whether the signal reaches the output; if it does not, tick the "
                          "elements of a complete minimal cut."};
constexpr Text kKeyTitle{"Ключ ответов", "Answer key"};
constexpr Text kKeyHint{"Верен любой полный минимальный разрез; приведены первые из них.",
                        "Any complete minimal cut is right; the first of them are given."};
constexpr Text kHeadSeed{"Серия", "Seed"};
constexpr Text kHeadTask{"№", "No."};
constexpr Text kOr{" или ", " or "};

// A task's figure, in its own units: the structures side by side, each with its boxes under it.
constexpr double kSheetWidth = 600;
constexpr int kMostColumns = 3;
constexpr double kCellPad = 8;
constexpr double kMostPictureHeight = 150;
constexpr int kTextPx = 10;
constexpr double kLine = 15;
constexpr double kBox = 9;
// The complete cuts the key lists per structure.
constexpr std::size_t kKeyCuts = 3;

struct Cell {
    // Points into the lesson, and copies of the cell kept by the paint function share that
    // pointer. The lesson must therefore live until the pages are painted; worksheetsPdf holds a
    // reference to it throughout the report::pdf call.
    const structure::Structure* structure;
    plot::Picture picture;
    QSizeF pictureSize;       // as placed
    std::vector<int> offered;  // the failed elements it uses: boxes for the cut
};

// Boxes with their labels from left to right after a lead text, wrapping within the width; the
// height they took.
double boxes(QPainter* p, QPointF at, double width, const QStringList& labels, const QString& lead = {}) {
    // A null painter means measure only. taskFigure measures first and paints later through this
    // same code, so the wrapping agrees as long as both calls get the same width, labels and lead.
    // The font is fixed here for measuring, and the caller must have set the same one on the
    // painter.
    const QFontMetricsF m(plot::readingFont(kTextPx));
    double x = 0, y = 0;
    if (!lead.isEmpty()) {
        x = m.horizontalAdvance(lead) + 6;
        if (p) p->drawText(QRectF(at.x(), at.y(), x, kLine), Qt::AlignLeft | Qt::AlignVCenter, lead);
    }
    for (const QString& label : labels) {
        // Box, gap, text and the space before the next box. A label 20 wide takes 9 + 4 + 20 + 10
        // = 43, so in a width of 184 without a lead four of them fit (172) and the fifth would
        // reach 215 and wraps.
        const double w = kBox + 4 + m.horizontalAdvance(label) + 10;
        // The test x > 0 keeps a label wider than the whole line from leaving an empty line above
        // it: at the start of a line it is placed as it is.
        if (x > 0 && x + w > width) {
            x = 0;
            y += kLine;
        }
        if (p) {
            p->drawRect(QRectF(at.x() + x, at.y() + y + (kLine - kBox) / 2, kBox, kBox));
            p->drawText(QRectF(at.x() + x + kBox + 4, at.y() + y, w, kLine), Qt::AlignLeft | Qt::AlignVCenter, label);
        }
        x += w;
    }
    // Nothing to show takes no height; otherwise y is the top of the last line, and its own height
    // is added.
    return labels.isEmpty() && lead.isEmpty() ? 0 : y + kLine;
}

class Sheets {
public:
    Sheets(const LessonExercise& ex, const WorksheetRequest& r) : ex_(ex), r_(r) {}

    QString tr(const Text& t) const { return t.in(r_.lang); }
    QString tr(X key) const { return exercise::texts::text(key, r_.lang); }

    // Lays out the structures in a grid under a heading line. The heights found here must match
    // the steps of the paint function below, since the figure's size is settled before anything is
    // drawn.
    report::Figure taskFigure(const Elements& failed, int task, int tasks) const {
        const language::Language lang = r_.lang;
        const Elements working = Elements::all(ex_.elements()) - failed;
        // Fewer structures get wider cells: two give cells 300 wide, three give 200, and five give
        // three columns in two rows.
        const int columns = std::min<int>(kMostColumns, int(ex_.structures()));
        const double cellWidth = kSheetWidth / columns;
        std::vector<Cell> cells;
        for (std::size_t s = 0; s < ex_.structures(); ++s) {
            const structure::Structure& st = ex_.lesson().structures[s];
            plot::Picture picture = taskPicture(st, working, r_.lang);
            // The tighter of the two limits wins, and the cap at 1.0 on the next line keeps a
            // small drawing from being enlarged. A 400 by 200 picture in a cell 200 wide gets
            // min(184 / 400, 150 / 200) = 0.46 and is placed at 184 by 92.
            const double scale = std::min((cellWidth - 2 * kCellPad) / picture.size.width(), kMostPictureHeight / picture.size.height());
            cells.push_back({&st, picture, picture.size * std::min(scale, 1.0), (failed & ex_.uses(s)).members()});
        }
        // Each row as tall as its tallest cell.
        const auto cellHeight = [&](const Cell& c) {
            // The name, the picture, one line for each of the two verdict boxes, the cut's boxes
            // and the padding. A picture 92 high with one line of cut boxes gives 15 + 92 + 30 +
            // 15 + 8 = 160, and 145 when there are no cut boxes. A new line in the painting needs
            // its height added here, or rows would overlap.
            return kLine + c.pictureSize.height() + 2 * kLine + boxes(nullptr, {}, cellWidth - 2 * kCellPad, cutLabels(c), cutLead(c, lang)) + kCellPad;
        };
        std::vector<double> rows;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Opens a new row at every columns-th cell, so cell i belongs to rows[i / columns];
            // the painting relies on the same rule.
            if (i % std::size_t(columns) == 0) rows.push_back(0);
            rows.back() = std::max(rows.back(), cellHeight(cells[i]));
        }
        const QString head = exercise::texts::text(X::TaskTitle, r_.lang).arg(task).arg(tasks) + QStringLiteral(". ") +
                             exercise::texts::combinationText(ex_.lesson(), failed, r_.lang);
        // A large lesson's failed elements, named, run over several lines.
        const double headHeight = std::max(kLine, QFontMetricsF(plot::readingFont(kTextPx))
                                                      .boundingRect(QRectF(0, 0, kSheetWidth, 1e6), Qt::TextWordWrap, head)
                                                      .height());
        double height = headHeight;
        for (double h : rows) height += h;
        // Painted when the pages are laid out, after this has gone: everything it needs is copied.
        const auto paint = [lang, cells, rows, columns, cellWidth, head, headHeight](QPainter& p, QSizeF) {
            p.save();
            p.setFont(plot::readingFont(kTextPx));
            p.setPen(Qt::black);
            p.drawText(QRectF(0, 0, kSheetWidth, headHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, head);
            double top = headHeight;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const Cell& c = cells[i];
                const double left = double(i % std::size_t(columns)) * cellWidth + kCellPad;
                const double width = cellWidth - 2 * kCellPad;
                double y = top;
                p.setFont(plot::readingFont(kTextPx));
                p.setPen(Qt::black);
                p.drawText(QRectF(left, y, width, kLine), Qt::AlignLeft | Qt::AlignVCenter,
                           exercise::texts::structureName(*c.structure, lang));
                y += kLine;
                // The picture paints in its own units, so the painter is moved and scaled around
                // it and then put back. Without the restore, the boxes below would be shifted and
                // shrunk with it.
                p.save();
                p.translate(left, y);
                p.scale(c.pictureSize.width() / c.picture.size.width(), c.pictureSize.height() / c.picture.size.height());
                c.picture.paint(p, QRectF(QPointF(0, 0), c.picture.size));
                p.restore();
                y += c.pictureSize.height();
                p.setFont(plot::readingFont(kTextPx));
                p.setPen(QPen(Qt::black, 0.8));
                p.setBrush(Qt::NoBrush);
                // A single label without a lead starts at x = 0 and cannot wrap, so each verdict
                // takes exactly one line, as cellHeight assumes.
                boxes(&p, {left, y}, width, {exercise::texts::text(X::Conducts, lang)});
                boxes(&p, {left, y + kLine}, width, {exercise::texts::text(X::Fails, lang)});
                y += 2 * kLine;
                boxes(&p, {left, y}, width, cutLabels(c), cutLead(c, lang));
                // Moves down only after the last cell of a full row. A last row that is not full
                // needs no step, as nothing follows it.
                if ((i + 1) % std::size_t(columns) == 0) top += rows[i / std::size_t(columns)];
            }
            p.restore();
        };
        return report::Figure{QSizeF(kSheetWidth, height), paint, head, {}, head, 0};
    }

    // The cut's boxes: one per failed element the structure uses, none when it uses none.
    static QStringList cutLabels(const Cell& c) {
        QStringList labels;
        for (int e : c.offered) labels << QString::number(e);
        return labels;
    }
    // Empty together with the labels, so boxes() returns 0 and the cell keeps no room for a cut.
    static QString cutLead(const Cell& c, language::Language lang) {
        return c.offered.empty() ? QString() : exercise::texts::text(X::CutLabel, lang);
    }

    // The sheets come from a fresh deal for each learner, while the key table is filled from the
    // lines passed in; both use learnerSeed, which ties a sheet to its rows by the printed seed.
    report::Document document(const std::vector<KeyLine>& key) const {
        report::Document d;
        d.title = tr(kSheetTitle).arg(lessonTitle(ex_, r_.lang));
        d.runningHead = d.title;
        d.date = report::dateText(r_.created);
        d.lang = r_.lang;
        for (int i = 0; i < r_.learners; ++i) {
            const exercise::Seed seed = learnerSeed(r_.seed, i);
            const std::vector<Elements> tasks = r_.deal(seed);
            report::Section sheet;
            // The first sheet opens the document and needs no break, later ones start a new page.
            // The key below always asks for one, so that it can be handed out or held back
            // separately.
            sheet.newPage = i > 0;
            sheet.blocks.push_back(report::Heading{tr(kSheetTitle).arg(lessonTitle(ex_, r_.lang)), 1});
            sheet.blocks.push_back(report::Heading{tr(kSheetSeed).arg(exercise::seedText(seed)), 2});
            sheet.blocks.push_back(report::Paragraph{tr(kNameLine)});
            sheet.blocks.push_back(report::Paragraph{tr(kSheetHint), report::Tone::Plain, true});
            for (std::size_t t = 0; t < tasks.size(); ++t)
                sheet.blocks.push_back(taskFigure(tasks[t], int(t) + 1, int(tasks.size())));
            d.sections.push_back(std::move(sheet));
        }
        report::Section keySection;
        keySection.newPage = true;
        keySection.blocks.push_back(report::Heading{tr(kKeyTitle), 1});
        keySection.blocks.push_back(report::Paragraph{tr(kKeyHint), report::Tone::Plain, true});
        report::Table table;
        table.compact = true;
        // What the three fixed columns leave, 0.62 of the width, is divided equally: about 0.207
        // each for three structures. These numbers repeat the widths on the next line and have to
        // change with them.
        const double rest = 1.0 - 0.12 - 0.06 - 0.2;
        table.columns = {{tr(kHeadSeed), 0.12}, {tr(kHeadTask), 0.06, true}, {tr(X::HeadFailed), 0.2}};
        for (std::size_t s = 0; s < ex_.structures(); ++s)
            table.columns.push_back({exercise::texts::structureName(ex_.lesson().structures[s], r_.lang), rest / double(ex_.structures())});
        for (const KeyLine& line : key) {
            std::vector<report::Cell> row{{exercise::seedText(line.seed)}, {QString::number(line.task)},
                                          {exercise::texts::elementNumbers(line.failed)}};
            // The cells must follow the order of the columns: seed, task and failed elements, then
            // the structures in lesson order, which is the order answerKey fills conducts and cuts
            // in.
            for (std::size_t s = 0; s < line.conducts.size(); ++s) {
                QStringList cuts;
                for (const Elements& c : line.cuts[s]) cuts << exercise::bracedElements(c);
                row.push_back({line.conducts[s] ? tr(X::AnswerConducts) : tr(X::AnswerFails).arg(cuts.join(tr(kOr)))});
            }
            table.rows.push_back(std::move(row));
        }
        keySection.blocks.push_back(std::move(table));
        d.sections.push_back(std::move(keySection));
        return d;
    }

private:
    const LessonExercise& ex_;
    const WorksheetRequest& r_;
};

}  // namespace

// The learner counts from 0, so the first one gets the seed as given. From 100, learner 2 gets
// 102, and that same sheet can be had again by asking for one learner from seed 102.
exercise::Seed learnerSeed(exercise::Seed first, int learner) { return first + exercise::Seed(learner); }

// One line per learner and task, in the order of the sheets, with tasks numbered from 1 as
// printed.
std::vector<KeyLine> answerKey(const exercise::LessonExercise& lesson, const WorksheetRequest& request) {
    std::vector<KeyLine> key;
    for (int i = 0; i < request.learners; ++i) {
        const exercise::Seed seed = learnerSeed(request.seed, i);
        const std::vector<Elements> tasks = request.deal(seed);
        for (std::size_t t = 0; t < tasks.size(); ++t) {
            KeyLine line{seed, int(t) + 1, tasks[t], {}, {}};
            const Elements working = Elements::all(lesson.elements()) - tasks[t];
            for (std::size_t s = 0; s < lesson.structures(); ++s) {
                line.conducts.push_back(lesson.conducts(s, tasks[t]));
                // A conducting structure gets an empty list instead of none, so cuts and conducts
                // stay equally long and document() can index both with the same s.
                line.cuts.push_back(line.conducts.back() ? std::vector<Elements>{}
                                                         : lesson.engine(s).completeCuts(working, kKeyCuts).first);
            }
            key.push_back(std::move(line));
        }
    }
    return key;
}

QByteArray worksheetsPdf(const exercise::LessonExercise& lesson, const WorksheetRequest& request) {
    const std::vector<KeyLine> key = answerKey(lesson, request);
    // The key is worked out before the layout starts. The request's creation time goes both into
    // the printed date and to report::pdf.
    return report::pdf(Sheets(lesson, request).document(key), request.created);
}

QString writeWorksheets(const exercise::LessonExercise& lesson, const WorksheetRequest& request, const QString& path,
                        language::Language messages) {
    const QByteArray bytes = worksheetsPdf(lesson, request);
    // Empty bytes are taken as a failed layout. Returning here, before files::write, leaves an
    // earlier file at the path untouched instead of replacing it with an empty one.
    if (bytes.isEmpty()) return messages == language::English ? QStringLiteral("The pages could not be laid out.")
                                                              : QStringLiteral("Страницы не удалось сверстать.");
    return files::write(path, bytes, messages);
}

}  // namespace handout
