#include "windows/Unit5.h"

#include <QBoxLayout>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>

#include "app/Forms.h"
#include "windows/Unit1.h"

using analysis::ElementSet;
using analysis::kElements;
using analysis::kStates;
using analysis::Scheme;

namespace {

constexpr QSize kClientSize(1000, 660);
constexpr int kBodyFontPx = 13;
constexpr int kBannerFontPx = 18;
constexpr double kDefaultP = 0.90;
constexpr int kPDecimals = 2;
constexpr int kResultDecimals = 5;
constexpr int kTableColumns = kElements + 1;  // the five elements and the verdict
constexpr int kTableRowPx = 24;
constexpr int kTableColumnPx = 46;
constexpr int kListRowsShown = 4;

// Colours carry the meaning a second time; marks and words carry it first.
const QColor kGoodFill(0xDD, 0xF3, 0xDD);
const QColor kBadFill(0xFB, 0xDD, 0xDA);
const QColor kGoodInk(0x1B, 0x5E, 0x20);
const QColor kBadInk(0xB0, 0x1B, 0x1B);
const QColor kCurrentFill(0xFF, 0xE0, 0x66);

const QString kWorks = QStringLiteral("✔");
const QString kFails = QStringLiteral("✘");
const QString kCurrentMark = QStringLiteral("▶");

// This window's own captions, both languages; the 38-entry set of the four windows is apart.
enum class T {
    Title, CommonP, OwnP, OwnPCheck, OwnPName, TabConducts, TabFails, Conducts, Fails, WhyPath, WhyPaths,
    WhyCut, WhyCuts, PathsTitle, CutsTitle, PathWhole, PathBroken, CutComplete, CutOpen, ElementsTitle,
    HeadElement, HeadState, HeadP, HeadImportance, Working, Failed, SchemeR, Polynomial, TableTitle,
    HeadOutput, Yes, No, TableNote, Close, SquareName, SquareWorking, SquareFailed, Bridge, Shuttle, Plant,
    Count
};
struct Text {
    T key;
    const char* russian;
    const char* english;
};
constexpr Text kTexts[] = {
    {T::Title, "Анализ", "Analysis"},
    {T::CommonP, "Надёжность элемента &p:", "Element reliability &p:"},
    {T::OwnP, "Своя p для элемента:", "Own p for element:"},
    {T::OwnPCheck, "%1", "%1"},
    {T::OwnPName, "Своя надёжность элемента %1", "Own reliability of element %1"},
    {T::TabConducts, "&%1  %2 — ✔ проходит", "&%1  %2 — ✔ conducts"},
    {T::TabFails, "&%1  %2 — ✘ нет сигнала", "&%1  %2 — ✘ fails"},
    {T::Conducts, "✔ Сигнал доходит до выхода", "✔ The signal reaches the output"},
    {T::Fails, "✘ Сигнал не доходит до выхода", "✘ No signal reaches the output"},
    {T::WhyPath, "цел путь %1", "path %1 is whole"},
    {T::WhyPaths, "целы пути %1", "paths %1 are whole"},
    {T::WhyCut, "полный разрез %1: все его элементы отказали", "cut %1 is complete: all its elements failed"},
    {T::WhyCuts, "полные разрезы %1: все их элементы отказали", "cuts %1 are complete: all their elements failed"},
    {T::PathsTitle, "Минимальные &пути", "Minimal pat&hs"},
    {T::CutsTitle, "Минимальные &разрезы", "Minimal &cuts"},
    {T::PathWhole, "✔ %1 — цел", "✔ %1 — whole"},
    {T::PathBroken, "✘ %1 — разорван: отказ %2", "✘ %1 — broken: %2 failed"},
    {T::CutComplete, "✘ %1 — полный: все отказали", "✘ %1 — complete: all failed"},
    {T::CutOpen, "✔ %1 — не полный: в работе %2", "✔ %1 — not complete: %2 working"},
    {T::ElementsTitle, "&Элементы", "&Elements"},
    {T::HeadElement, "Элемент", "Element"},
    {T::HeadState, "Состояние", "State"},
    {T::HeadP, "p", "p"},
    {T::HeadImportance, "Значимость (Бирнбаум)", "Birnbaum importance"},
    {T::Working, "✔ работает", "✔ working"},
    {T::Failed, "✘ отказ", "✘ failed"},
    {T::SchemeR, "Надёжность схемы R = %1", "Scheme reliability R = %1"},
    {T::Polynomial, "при равных p: R(p) = %1", "for equal p: R(p) = %1"},
    {T::TableTitle, "&Таблица состояний", "Structure &table"},
    {T::HeadOutput, "Выход", "Output"},
    {T::Yes, "✔ есть", "✔ yes"},
    {T::No, "✘ нет", "✘ no"},
    {T::TableNote,
     "✔ — работает, путь цел, разрез не полный;  ✘ — отказ, путь разорван, разрез полный.\n"
     "Все пути разорваны в %1 из 32 комбинаций.\n%2 — текущая комбинация, строка %3.",
     "✔ working, path whole, cut not complete;  ✘ failed, path broken, cut complete.\n"
     "Every path is cut in %1 of the 32 combinations.\n%2 marks the current combination, row %3."},
    {T::Close, "&Закрыть", "&Close"},
    {T::SquareName, "Элемент %1, %2", "Element %1, %2"},
    {T::SquareWorking, "работает", "working"},
    {T::SquareFailed, "отказ", "failed"},
    {T::Bridge, "Мостиковая схема", "Bridge scheme"},
    {T::Shuttle, "Челночная схема", "Shuttle scheme"},
    {T::Plant, "Схема 3", "Layout 3"},
};
constexpr bool inKeyOrder() {
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (kTexts[i].key != static_cast<T>(i)) return false;
    return std::size(kTexts) == static_cast<std::size_t>(T::Count);
}
static_assert(inKeyOrder(), "one entry per text, in the order of T");

QString text(T key, language::Language lang) {
    const Text& t = kTexts[static_cast<int>(key)];
    return QString::fromUtf8(lang == language::Russian ? t.russian : t.english);
}

QString withoutMnemonic(QString s) { return s.remove(QLatin1Char('&')); }

QString schemeName(Scheme s, language::Language lang) {
    switch (s) {
    case Scheme::Bridge: return text(T::Bridge, lang);
    case Scheme::Shuttle: return text(T::Shuttle, lang);
    case Scheme::Plant: return text(T::Plant, lang);
    }
    return {};
}

QString elementList(ElementSet s) {
    QStringList parts;
    for (int e : analysis::members(s)) parts << QString::number(e);
    return parts.join(QStringLiteral(", "));
}
QString braced(ElementSet s) { return QLatin1Char('{') + elementList(s) + QLatin1Char('}'); }
QString bracedAll(const std::vector<ElementSet>& sets) {
    QStringList parts;
    for (ElementSet s : sets) parts << braced(s);
    return parts.join(QStringLiteral(", "));
}

QString superscript(int n) {
    static const char16_t digits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString s;
    for (QChar c : QString::number(n)) s += QChar(digits[c.digitValue()]);
    return s;
}

// "2p² + 2p³ − 5p⁴ + 2p⁵"
QString polynomialText(const std::array<long, kElements + 1>& c) {
    QString s;
    for (int k = 0; k <= kElements; ++k) {
        if (c[k] == 0) continue;
        const long mag = c[k] < 0 ? -c[k] : c[k];
        if (s.isEmpty())
            s += c[k] < 0 ? QStringLiteral("−") : QString();
        else
            s += c[k] < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
        if (mag != 1 || k == 0) s += QString::number(mag);
        if (k > 0) s += QStringLiteral("p") + (k > 1 ? superscript(k) : QString());
    }
    return s.isEmpty() ? QStringLiteral("0") : s;
}

// The Tahoma the program carries draws "й" without its breve; this window is mostly running
// Russian text read from across a classroom, so it takes a face with complete Cyrillic.
// The face is resolved only when text is first laid out, so building the window costs no
// font look-up at start-up.
QFont windowFont(int px) {
    QFont f = toolkit::tahoma(px);
    f.setFamilies({QStringLiteral("DejaVu Sans"), f.family()});
    f.setPixelSize(px);
    return f;
}
QFont bodyFont() { return windowFont(kBodyFontPx); }
QFont boldFont(int px) {
    QFont f = windowFont(px);
    f.setBold(true);
    return f;
}

QTableWidgetItem* cell(const QString& s = {}) {
    auto* item = new QTableWidgetItem(s);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

void setCell(QTableWidgetItem* item, const QString& s, const QColor& fill, const QColor& ink) {
    if (item->text() != s) item->setText(s);
    if (item->background().color() != fill) item->setBackground(fill);
    if (item->foreground().color() != ink) item->setForeground(ink);
}

void setListRow(QListWidgetItem* item, const QString& s, bool good) {
    if (item->text() != s) item->setText(s);
    const QColor fill = good ? kGoodFill : kBadFill;
    if (item->background().color() != fill) {
        item->setBackground(fill);
        item->setForeground(good ? kGoodInk : kBadInk);
    }
}

QLabel* title(QWidget* buddy) {
    auto* l = new QLabel();
    l->setFont(boldFont(kBodyFontPx));
    l->setBuddy(buddy);
    return l;
}

}  // namespace

TForm5::TForm5() : toolkit::Form(QStringLiteral("Анализ"), kClientSize, Border::Dialog), lang_(language::current()) {
    setObjectName(QStringLiteral("Form5"));
    // The contents are built when the window is first shown: nothing of it is needed before,
    // and building it would lengthen the program's start-up.
    Analysis1 = Form1->findChild<QAction*>(QStringLiteral("Analysis1"));
    if (Analysis1) connect(Analysis1, &QAction::triggered, this, [this] { Show(); });
    connect(Form1, &TForm1::elementsChanged, this, [this] { refresh(); });
    language::onChanged(this, [this](language::Language lang) { retranslate(lang); });
    retranslate(lang_);
}

void TForm5::setVisible(bool visible) {
    if (visible) ensureBuilt();
    toolkit::Form::setVisible(visible);
}

void TForm5::ensureBuilt() {
    if (built_) return;
    built_ = true;
    setFont(bodyFont());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 10, 12, 10);
    root->setSpacing(8);

    auto* reliabilityBox = new QWidget(this);
    buildReliabilityControls(reliabilityBox);
    root->addWidget(reliabilityBox);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    for (int i = 0; i < 3; ++i) {
        Views[i].scheme = analysis::kSchemes[i];
        buildView(Views[i]);
        Tabs->addTab(Views[i].page, QString());
    }
    root->addWidget(Tabs, 1);

    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(false);
    connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    root->addLayout(bottom);

    retranslate(lang_);
}

void TForm5::buildReliabilityControls(QWidget* box) {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto spin = [box](const char* name) {
        auto* s = new QDoubleSpinBox(box);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0.0, 1.0);
        s->setDecimals(kPDecimals);
        s->setSingleStep(0.01);
        s->setValue(kDefaultP);
        s->setLocale(QLocale::c());  // one decimal point in both languages
        s->setKeyboardTracking(false);
        return s;
    };
    CommonPLabel = new QLabel(box);
    CommonPLabel->setFont(boldFont(kBodyFontPx));
    CommonP = spin("CommonP");
    CommonPLabel->setBuddy(CommonP);
    row->addWidget(CommonPLabel);
    row->addWidget(CommonP);
    row->addSpacing(24);
    OwnPLabel = new QLabel(box);
    row->addWidget(OwnPLabel);
    for (int i = 0; i < kElements; ++i) {
        OwnPCheck[i] = new QCheckBox(box);
        OwnPCheck[i]->setObjectName(QStringLiteral("OwnPCheck%1").arg(i + 1));
        OwnP[i] = spin("OwnP");
        OwnP[i]->setObjectName(QStringLiteral("OwnP%1").arg(i + 1));
        OwnP[i]->setEnabled(false);
        row->addSpacing(6);
        row->addWidget(OwnPCheck[i]);
        row->addWidget(OwnP[i]);
        connect(OwnPCheck[i], &QCheckBox::toggled, this, [this, i](bool own) {
            OwnP[i]->setEnabled(own);
            refreshReliability();
        });
        connect(OwnP[i], &QDoubleSpinBox::valueChanged, this, [this] { refreshReliability(); });
    }
    row->addStretch(1);
    connect(CommonP, &QDoubleSpinBox::valueChanged, this, [this] { refreshReliability(); });
}

void TForm5::buildView(SchemeView& v) {
    v.result = analysis::analyse(analysis::graphOf(v.scheme));
    v.page = new QWidget();
    auto* grid = new QGridLayout(v.page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);

    v.Verdict = new QLabel(v.page);
    v.Verdict->setFont(boldFont(kBannerFontPx));
    v.Verdict->setWordWrap(true);
    v.Verdict->setMargin(8);
    v.Verdict->setAutoFillBackground(true);
    v.Verdict->setFocusPolicy(Qt::TabFocus);  // a screen reader user reaches the verdict first
    grid->addWidget(v.Verdict, 0, 0, 1, 3);

    auto list = [&](std::size_t rows) {
        auto* l = new QListWidget(v.page);
        for (std::size_t i = 0; i < rows; ++i) l->addItem(QString());
        l->setFixedHeight(kListRowsShown * (kTableRowPx + 2) + 6);
        l->setSpacing(1);
        return l;
    };
    v.Paths = list(v.result.paths.size());
    v.PathsTitle = title(v.Paths);
    v.Cuts = list(v.result.cuts.size());
    v.CutsTitle = title(v.Cuts);
    grid->addWidget(v.PathsTitle, 1, 0);
    grid->addWidget(v.Paths, 2, 0);
    grid->addWidget(v.CutsTitle, 1, 1);
    grid->addWidget(v.Cuts, 2, 1);

    v.Elements = new QTableWidget(kElements, 4, v.page);
    v.Elements->verticalHeader()->hide();
    v.Elements->setTabKeyNavigation(false);  // arrows move between cells, Tab leaves the table
    v.Elements->verticalHeader()->setDefaultSectionSize(kTableRowPx);
    v.Elements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v.Elements->setSelectionBehavior(QAbstractItemView::SelectRows);
    v.Elements->setSelectionMode(QAbstractItemView::SingleSelection);
    v.Elements->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.Elements->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.Elements->horizontalHeader()->setFont(boldFont(kBodyFontPx - 1));
    v.Elements->horizontalHeader()->setHighlightSections(false);
    for (int r = 0; r < kElements; ++r)
        for (int c = 0; c < 4; ++c) v.Elements->setItem(r, c, cell(c == 0 ? QString::number(r + 1) : QString()));
    // Sized to contents only once filled: measuring after every item costs start-up time.
    v.Elements->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v.Elements->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v.Elements->setFixedHeight(v.Elements->horizontalHeader()->sizeHint().height() + kElements * kTableRowPx + 4);
    v.ElementsTitle = title(v.Elements);
    grid->addWidget(v.ElementsTitle, 3, 0, 1, 2);
    grid->addWidget(v.Elements, 4, 0, 1, 2);

    v.Reliability = new QLabel(v.page);
    v.Reliability->setFont(boldFont(kBodyFontPx + 2));
    v.Reliability->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    grid->addWidget(v.Reliability, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);

    v.Table = new QTableWidget(kStates, kTableColumns, v.page);
    v.Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v.Table->setTabKeyNavigation(false);
    v.Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    v.Table->setSelectionMode(QAbstractItemView::SingleSelection);
    v.Table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.Table->verticalHeader()->setDefaultSectionSize(kTableRowPx);
    v.Table->verticalHeader()->setMinimumWidth(44);
    v.Table->horizontalHeader()->setHighlightSections(false);
    v.Table->horizontalHeader()->setFont(boldFont(kBodyFontPx - 1));
    v.Table->verticalHeader()->setHighlightSections(false);
    for (int c = 0; c < kElements; ++c) {
        v.Table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::number(c + 1)));
        v.Table->setColumnWidth(c, kTableColumnPx - 8);
    }
    v.Table->setHorizontalHeaderItem(kElements, new QTableWidgetItem());
    v.Table->horizontalHeader()->setSectionResizeMode(kElements, QHeaderView::Stretch);
    for (int w = 0; w < kStates; ++w) {
        const ElementSet working = ElementSet(w);
        const int r = rowOf(working);
        v.Table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(r + 1)));
        for (int c = 0; c < kTableColumns; ++c) v.Table->setItem(r, c, cell());
        for (int e = 1; e <= kElements; ++e) {
            const bool works = analysis::contains(working, e);
            setCell(v.Table->item(r, e - 1), works ? kWorks : kFails, works ? kGoodFill : kBadFill,
                    works ? kGoodInk : kBadInk);
        }
    }
    v.Table->setFixedWidth(44 + kElements * (kTableColumnPx - 8) + 84 + v.Table->verticalScrollBar()->sizeHint().width() + 4);
    v.TableTitle = title(v.Table);
    v.TableNote = new QLabel(v.page);
    v.TableNote->setWordWrap(true);
    grid->addWidget(v.TableTitle, 1, 2);
    grid->addWidget(v.Table, 2, 2, 6, 1);
    grid->addWidget(v.TableNote, 7, 0, 1, 2, Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

int TForm5::rowOf(ElementSet working) {
    int row = 0;
    for (int e = 1; e <= kElements; ++e)
        if (!analysis::contains(working, e)) row |= 1 << (kElements - e);
    return row;
}

ElementSet TForm5::working(Scheme s) { return Form1->working(s); }

analysis::Reliabilities TForm5::reliabilities() const {
    analysis::Reliabilities p;
    for (int i = 0; i < kElements; ++i) p[i] = OwnPCheck[i]->isChecked() ? OwnP[i]->value() : CommonP->value();
    return p;
}

void TForm5::refresh() {
    nameSquares();
    if (!built_) return;
    for (SchemeView& v : Views) refreshView(v);
}

void TForm5::refreshView(SchemeView& v) {
    const ElementSet working = TForm5::working(v.scheme);
    const ElementSet failed = analysis::kAllElements & ~working;
    const bool conducts = analysis::conducts(v.result.table, working);
    const auto& L = lang_;

    std::vector<ElementSet> whole, complete;
    for (std::size_t i = 0; i < v.result.paths.size(); ++i) {
        const ElementSet path = v.result.paths[i];
        const bool ok = (path & failed) == 0;
        if (ok) whole.push_back(path);
        setListRow(v.Paths->item(int(i)),
                   ok ? text(T::PathWhole, L).arg(braced(path))
                      : text(T::PathBroken, L).arg(braced(path), elementList(path & failed)),
                   ok);
    }
    for (std::size_t i = 0; i < v.result.cuts.size(); ++i) {
        const ElementSet cut = v.result.cuts[i];
        const bool all = (cut & working) == 0;
        if (all) complete.push_back(cut);
        setListRow(v.Cuts->item(int(i)),
                   all ? text(T::CutComplete, L).arg(braced(cut))
                       : text(T::CutOpen, L).arg(braced(cut), elementList(cut & working)),
                   !all);
    }

    const QString why = conducts ? text(whole.size() == 1 ? T::WhyPath : T::WhyPaths, L).arg(bracedAll(whole))
                                 : text(complete.size() == 1 ? T::WhyCut : T::WhyCuts, L).arg(bracedAll(complete));
    const QString verdict = text(conducts ? T::Conducts : T::Fails, L) + QStringLiteral(":\n") + why;
    if (v.Verdict->text() != verdict) {
        v.Verdict->setText(verdict);
        v.Verdict->setAccessibleName(verdict);
        QPalette pal = v.Verdict->palette();
        pal.setColor(QPalette::Window, conducts ? kGoodFill : kBadFill);
        pal.setColor(QPalette::WindowText, conducts ? kGoodInk : kBadInk);
        v.Verdict->setPalette(pal);
    }
    const int index = static_cast<int>(v.scheme);
    const QString tab = text(conducts ? T::TabConducts : T::TabFails, L).arg(index + 1).arg(schemeName(v.scheme, L));
    if (Tabs->tabText(index) != tab) Tabs->setTabText(index, tab);

    for (int e = 1; e <= kElements; ++e) {
        const bool works = analysis::contains(working, e);
        setCell(v.Elements->item(e - 1, 1), text(works ? T::Working : T::Failed, L), works ? kGoodFill : kBadFill,
                works ? kGoodInk : kBadInk);
    }

    // The current combination's row: marked in its header and filled, the old one restored.
    const int row = rowOf(working);
    if (row != v.currentRow) {
        QFont normal = v.Table->font(), bold = normal;
        bold.setBold(true);
        if (v.currentRow >= 0) {
            v.Table->verticalHeaderItem(v.currentRow)->setText(QString::number(v.currentRow + 1));
            for (int c = 0; c < kTableColumns; ++c) {
                QTableWidgetItem* item = v.Table->item(v.currentRow, c);
                const bool good = item->foreground().color() == kGoodInk;
                item->setBackground(good ? kGoodFill : kBadFill);
                item->setFont(normal);
            }
        }
        v.Table->verticalHeaderItem(row)->setText(kCurrentMark + QLatin1Char(' ') + QString::number(row + 1));
        for (int c = 0; c < kTableColumns; ++c) {
            v.Table->item(row, c)->setBackground(kCurrentFill);
            v.Table->item(row, c)->setFont(bold);
        }
        v.currentRow = row;
        // Centred when it has to come into view, so the rows around it show too; left alone
        // when it is in view already, so the table does not jump under the reader's eyes.
        if (!v.Table->viewport()->rect().contains(v.Table->visualItemRect(v.Table->item(row, 0))))
            v.Table->scrollToItem(v.Table->item(row, 0), QAbstractItemView::PositionAtCenter);
    }
    v.TableNote->setText(text(T::TableNote, L).arg(v.result.failing).arg(kCurrentMark).arg(row + 1));
}

void TForm5::refreshReliability() {
    if (!built_) return;
    const analysis::Reliabilities p = reliabilities();
    // An element without its own p shows the common one.
    for (int i = 0; i < kElements; ++i)
        if (!OwnPCheck[i]->isChecked()) {
            const QSignalBlocker quiet(OwnP[i]);
            OwnP[i]->setValue(CommonP->value());
        }
    for (SchemeView& v : Views) {
        for (int e = 1; e <= kElements; ++e) {
            v.Elements->item(e - 1, 2)->setText(QString::number(p[e - 1], 'f', kPDecimals));
            v.Elements->item(e - 1, 3)->setText(QString::number(analysis::birnbaum(v.result.table, p, e), 'f', kResultDecimals - 1));
        }
        v.Reliability->setText(text(T::SchemeR, lang_).arg(analysis::reliability(v.result.table, p), 0, 'f', kResultDecimals) +
                               QStringLiteral("\n") + text(T::Polynomial, lang_).arg(polynomialText(v.result.polynomial)));
    }
}

void TForm5::nameSquares() {
    for (int n = 1; n <= 46; ++n) {
        if (n == 36) continue;  // the plant overlay, not a square
        toolkit::Panel* square = Form1->Panel(n);
        const QString name = text(T::SquareName, lang_).arg(
            square->Caption(), text(square->Color() == clRed ? T::SquareFailed : T::SquareWorking, lang_));
        if (square->accessibleName() != name) square->setAccessibleName(name);
    }
}

void TForm5::retranslate(language::Language lang) {
    lang_ = lang;
    const auto& L = lang_;
    setWindowTitle(text(T::Title, L));
    if (Analysis1) Analysis1->setText(text(T::Title, L));
    if (!built_) {
        nameSquares();
        return;
    }
    CommonPLabel->setText(text(T::CommonP, L));
    CommonP->setAccessibleName(withoutMnemonic(text(T::CommonP, L)));
    OwnPLabel->setText(text(T::OwnP, L));
    for (int i = 0; i < kElements; ++i) {
        OwnPCheck[i]->setText(text(T::OwnPCheck, L).arg(i + 1));
        OwnPCheck[i]->setAccessibleName(text(T::OwnPName, L).arg(i + 1));
        OwnP[i]->setAccessibleName(text(T::OwnPName, L).arg(i + 1));
    }
    for (SchemeView& v : Views) {
        v.PathsTitle->setText(text(T::PathsTitle, L));
        v.Paths->setAccessibleName(withoutMnemonic(text(T::PathsTitle, L)));
        v.CutsTitle->setText(text(T::CutsTitle, L));
        v.Cuts->setAccessibleName(withoutMnemonic(text(T::CutsTitle, L)));
        v.ElementsTitle->setText(text(T::ElementsTitle, L));
        v.Elements->setAccessibleName(withoutMnemonic(text(T::ElementsTitle, L)));
        v.Elements->setHorizontalHeaderLabels({text(T::HeadElement, L), text(T::HeadState, L), text(T::HeadP, L),
                                               text(T::HeadImportance, L)});
        v.TableTitle->setText(text(T::TableTitle, L));
        v.Table->setAccessibleName(withoutMnemonic(text(T::TableTitle, L)));
        v.Table->horizontalHeaderItem(kElements)->setText(text(T::HeadOutput, L));
        for (int w = 0; w < kStates; ++w) {
            const bool ok = analysis::conducts(v.result.table, ElementSet(w));
            QTableWidgetItem* item = v.Table->item(rowOf(ElementSet(w)), kElements);
            item->setText(text(ok ? T::Yes : T::No, L));
            item->setForeground(ok ? kGoodInk : kBadInk);
            if (rowOf(ElementSet(w)) != v.currentRow) item->setBackground(ok ? kGoodFill : kBadFill);
        }
        v.Verdict->clear();  // the verdict is rebuilt in the new language below
    }
    CloseButton->setText(text(T::Close, L));
    refresh();
    refreshReliability();
}

void TForm5::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    toolkit::Form::keyPressEvent(e);
}
