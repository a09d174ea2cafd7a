#pragma once
// The report as a list of sections of simple blocks, which the paged, HTML and drawing writers
// each lay out their way. A new part of the report is one more section built in document().
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

#include "report/Report.h"

namespace report {

enum class Tone { Plain, Good, Bad, Current };

struct Heading {
    QString text;
    int level;  // 1 the report's title, 2 a section, 3 a part of one
};
struct Paragraph {
    QString text;
    Tone tone = Tone::Plain;  // Good or Bad: a verdict, set off by its colour
    bool small = false;
    bool strong = false;
};
struct Cell {
    QString text;
    Tone tone = Tone::Plain;
    bool bold = false;
};
struct Column {
    QString head;
    double share;  // of the table's width
    bool centred = false;
};
struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;
    bool compact = false;
};
// A vector drawing in its own units, painted on whatever device the writer has, at the size the
// writer gives: its own, or for a figure that may grow (a chart, laid out afresh at any size) as
// tall as its page has room for, up to the tallest it allows.
struct Figure {
    QSizeF size;
    std::function<void(QPainter&, QSizeF)> paint;
    QString title;
    QString caption;      // under it; may be empty
    QString description;  // what it shows, for readers who cannot see it
    double tallest = 0;   // in its own units; 0 for a figure of one size
};
using Block = std::variant<Heading, Paragraph, Table, Figure>;

struct Section {
    std::vector<Block> blocks;
    bool newPage = false;  // starts on a page of its own
};

struct Document {
    QString title;
    QString runningHead;
    QString date;
    language::Language lang;
    std::vector<Section> sections;
};

// Builds the report of a state. The document refers to the state, which must outlive it.
Document document(const State& s);
// The date as the report shows it.
QString dateText(const QDateTime& t);
// Failed elements in a phrase: "elements 1, 3 failed", "element 1 failed", "all elements working".
QString failedPhrase(schemes::ElementSet failed, language::Language lang);
// Which stored combination was applied last, in a sentence.
QString appliedText(const State& s);

// Writers.
bool paintPages(const Document& d, QPagedPaintDevice& device);
QByteArray html(const Document& d);
// A figure alone as SVG, and as PNG at twice its size.
QByteArray svg(const Figure& f);
QByteArray png(const Figure& f);
// The pages as PDF, dated `created` in UTC whatever the time zone: the same document, the same bytes.
QByteArray pdf(const Document& d, const QDateTime& created);
// The contents in the form the path's suffix asks for, written whole or not at all; empty on
// success, else one line in `messages` (see writeFile).
QString writeReport(const QString& path, language::Language messages, const std::function<QByteArray(Format)>& contents);

}  // namespace report
