/*
 * Builds the main window in code and runs the signal animation on it. A click on a square only
 * tells the session, which holds the element states; its signals come back to recolour and rename
 * the squares, so the window keeps no states of its own. Squares are found by number in panels_,
 * and squareAt turns such a number into an element. buildRun wipes and redraws the surfaces, locks
 * the controls and starts the timers of the tracks the run returns; timers 10 and 16 watch for the
 * moment to unlock them. The menu must be built before the layout, which reads its height, and the
 * layout before the timers, which use its slider and buttons.
 */
#include "windows/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QPainter>

#include "report/ReportTexts.h"
#include "schemes/Wiring.h"
#include "toolkit/Keyboard.h"

namespace {

// The area below the menu bar; the menu's height is added to it when the window is sized.
constexpr QSize kClientSize(1000, 615);
constexpr int kSquareFontPx = 27;
constexpr int kOverlayPanel = 36;  // Panel36 is the plant overlay, not a square
// The highest panel number. Loops over panels_ start at 1 and step over the overlay.
constexpr int kLastPanel = 46;
const QColor kGroupBox1Grey(0xCA, 0xCA, 0xCA);
const QColor kBtnFace(0xF0, 0xF0, 0xF0);

// Index 0 is the column applied by Button3, indexes 1 to 5 those of Button6 to Button10; the same
// index serves both left-edge tables and the session's stored columns.
constexpr int kTableColumnLeft[6] = {56, 168, 248, 328, 408, 488};
constexpr int kTableRowTop[5] = {286, 341, 396, 451, 506};
constexpr int kApplyButtonLeft[6] = {51, 164, 243, 323, 403, 483};
constexpr int kApplyButtonTop = 568;
// The tracks whose timers the end-of-run watcher waits for.
constexpr int kWatchedTracks[] = {1, 2, 3, 9, 11, 12, 13, 14, 15};
// Draws with the pen as it stands, so the caller sets colour and width first.
void drawWires(toolkit::Canvas& c, schemes::Scheme s, const schemes::SquareRects& squares) {
    for (const QLine& l : schemes::wiringLines(s, squares)) {
        c.MoveTo(l.x1(), l.y1());
        c.LineTo(l.x2(), l.y2());
    }
}

// This window's texts outside the shared caption table: the analysis and exercise items and the
// squares' screen-reader names.
using OwnText = language::Bilingual;
constexpr OwnText kAnalysisItem{"Анализ", "Analysis"};
constexpr OwnText kExerciseItem{"Упражнение", "Exercise"};
constexpr OwnText kEditorItem{"Конструктор схем", "Structure editor"};
constexpr OwnText kSquareName{"Элемент %1, %2", "Element %1, %2"};
constexpr OwnText kSquareWorking{"работает", "working"};
constexpr OwnText kSquareFailed{"отказ", "failed"};

// What a square stands for: an element of a scheme, or of a column of the combination table.
struct Square {
    // Set only for a square of the combination table; the scheme then plays no part in handling a
    // click or reading the state.
    std::optional<int> column;
    schemes::Scheme scheme = schemes::Scheme::Bridge;
    // Elements count from 1, so 0 means that the panel stands for no element.
    int element = 0;
};
// Table squares are numbered in one run, column after column, so division gives the column and the
// remainder the element. With five elements to a column, the square at offset 11 is in column 2
// (11 / 5) and is element 2 (11 % 5 + 1). Other numbers are looked up in the schemes' own places.
Square squareAt(int panel) {
    if (panel >= schemes::kFirstTableSquare && panel < schemes::tableSquare(schemes::kStoredCount, 1)) {
        const int k = panel - schemes::kFirstTableSquare;
        return {k / schemes::kElements, schemes::Scheme::Bridge, k % schemes::kElements + 1};
    }
    for (schemes::Scheme scheme : schemes::kSchemes)
        for (const schemes::SquarePlace& p : schemes::placesOf(scheme))
            if (p.panel == panel) return {std::nullopt, scheme, p.element};
    // An unknown number gives element 0, which PanelClick and works() test before they ask the
    // session anything.
    return {};
}

// The pen belongs to the canvas and keeps its last setting: eraseSurfaces leaves it white and one
// pixel wide. Wiring drawn after an erase without this call would be white on white.
void setBlackWiringPen(toolkit::Canvas& c) {
    c.Pen.Color = Qt::black;
    c.Pen.Width = schemes::kWiringPenPx;
}

// Calls back whenever a watched widget's enabled state changes.
class EnabledWatch : public QObject {
public:
    // The parent owns the watch, so it needs no deleting; the callback may use the parent for as
    // long as the watch lives.
    EnabledWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

protected:
    // Qt sends EnabledChange after the state has changed, so the callback already reads the new
    // one. Returning false lets the widget handle the event as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::EnabledChange) changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

}  // namespace


TForm1::TForm1(session::Session* shared)
    : toolkit::Form(QStringLiteral("KORVIDAN"), kClientSize, Border::Single), Observing(shared), run(session().run()) {
    // The order is fixed: buildLayout places Client below the menu bar, and buildTimers connects
    // to the slider, the locked buttons and p1.
    buildMenu();
    buildLayout();
    buildTimers();
    // The tracks draw on the two surfaces, which exist only once the layout is built.
    run.setContext(tracks::RunContext{
        &Client->canvas(), &PaintBox1->canvas(), [this](int n) -> toolkit::Timer& { return Timer(n); },
        [this] { return TrackBar1->value(); }, [this] { return TrackBar2->value(); },
        [this] { return squareRects(schemes::Scheme::Plant); }});
    session().setRunner(this);
    connect(&session(), &session::Session::statesChanged, this, [this] { showStates(); });
    connect(&session(), &session::Session::tableLockChanged, this, [this](bool locked) { showTableLock(locked); });
    // The signals connected above report later changes only, so the states the session already
    // holds are shown once here.
    showStates();
    OnCloseQuery = [] { return toolkit::Application::CloseQuery(); };
    OnClose = [this] { FormClose(); };
    nameSquares();
}

TForm1::~TForm1() {
    // The session may outlive the window (the program's does not, a test's may).
    session().setRunner(nullptr);
    // The context holds pointers to this window's canvases and callbacks that capture the window,
    // so it is emptied before they are destroyed.
    run.setContext({});
}

void TForm1::buildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the bar inside the window on platforms with a global menu bar, since the layout
    // reserves room for it and reads its height.
    MainMenu1->setNativeMenuBar(false);
    Other1Menu = MainMenu1->addMenu(QStringLiteral("Обзор"));
    Other1 = Other1Menu->menuAction();
    heory1 = Other1Menu->addAction(QStringLiteral("Теория"));
    Analysis1 = Other1Menu->addAction(kAnalysisItem.in(language::Russian));
    Report1 = Other1Menu->addAction(report::text(report::W::ReportCommand, language::Russian));
    Print1 = Other1Menu->addAction(report::text(report::W::PrintCommand, language::Russian));
    Print1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Print1->setShortcutContext(Qt::WindowShortcut);
    addAction(Print1);
    Exercise1 = Other1Menu->addAction(kExerciseItem.in(language::Russian));
    Editor1 = Other1Menu->addAction(kEditorItem.in(language::Russian));
    Menu1 = Other1Menu->addAction(QStringLiteral("Управление окнами"));
    N1 = Other1Menu->addAction(QStringLiteral("Опции"));
    p1 = MainMenu1->addAction(QStringLiteral("Схема 3"));
    p1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    p1->setShortcutContext(Qt::WindowShortcut);
    addAction(p1);  // the shortcut works whether or not the menu bar has focus
    const std::pair<QAction*, const char*> names[] = {
        {Other1, "Other1"}, {heory1, "heory1"}, {Analysis1, "Analysis1"}, {Report1, "Report1"},
        {Print1, "Print1"}, {Exercise1, "Exercise1"}, {Editor1, "Editor1"}, {Menu1, "Menu1"}, {N1, "N1"}, {p1, "p1"}};
    for (auto [a, n] : names) a->setObjectName(QString::fromLatin1(n));
    connect(heory1, &QAction::triggered, this, [this] { heory1Click(); });
    connect(Analysis1, &QAction::triggered, this, &TForm1::analysisRequested);
    connect(Report1, &QAction::triggered, this, &TForm1::reportRequested);
    connect(Print1, &QAction::triggered, this, &TForm1::printRequested);
    connect(Exercise1, &QAction::triggered, this, &TForm1::exerciseRequested);
    connect(Editor1, &QAction::triggered, this, &TForm1::editorRequested);
    connect(Menu1, &QAction::triggered, this, [this] { Menu1Click(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(p1, &QAction::triggered, this, [this] { p1Click(); });
    // The bar is sized by hand from its hint because the layout needs the height before the window
    // is shown. A hint of 22 makes the window 1000 by 637, and the client area stays 1000 by 615.
    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, kClientSize.width(), menuHeight);
    setFixedSize(kClientSize.width(), kClientSize.height() + menuHeight);
}

// Siblings created later lie above earlier ones, so the order of creation here is also the
// stacking order.
void TForm1::buildLayout() {
    const int menuHeight = MainMenu1->height();
    Client = new toolkit::Surface(this, Qt::white);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setGeometry(0, menuHeight, kClientSize.width(), kClientSize.height());
    Client->OnPaint = [this] { FormPaint(); };

    const QFont squareFont = captionFont(kSquareFontPx);
    // Every square, of a scheme or of the table, is made here and entered in panels_ under its
    // number. The click passes on that number alone, and the caption is the element's number,
    // which nameSquares reads back.
    auto makeSquare = [&](int n, QWidget* parent, int left, int top, int size, int element) {
        auto* p = new toolkit::Panel(parent, QString::number(element));
        p->setObjectName(QStringLiteral("Panel%1").arg(n));
        p->setGeometry(left, top, size, size);
        p->setFont(squareFont);
        p->setColor(clLime);
        p->OnClick = [this, n] { PanelClick(n); };
        panels_[n] = p;
        return p;
    };
    auto makeSchemeSquares = [&](schemes::Scheme scheme, QWidget* parent) {
        for (const schemes::SquarePlace& s : schemes::placesOf(scheme))
            makeSquare(s.panel, parent, s.left, s.top, schemes::kSchemeSquarePx, s.element);
    };
    makeSchemeSquares(schemes::Scheme::Bridge, Client);
    makeSchemeSquares(schemes::Scheme::Shuttle, Client);

    // The plant overlay lies above the bridge and shuttle squares.
    Panel36 = new toolkit::Panel(Client);
    Panel36->setObjectName(QStringLiteral("Panel36"));
    Panel36->setGeometry(0, 24, 388, 434);
    Panel36->setColor(kBtnFace);
    Panel36->hide();
    // The overlay shares the array with the squares, which is why loops that colour or name
    // squares must skip its number.
    panels_[36] = Panel36;
    PaintBox1 = new toolkit::Surface(Panel36, Qt::white);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(schemes::kPlantSurface);
    PaintBox1->OnPaint = [this] { PaintBox1Paint(); };
    makeSchemeSquares(schemes::Scheme::Plant, Panel36);

    auto makeButton = [&](QWidget* parent, const char* name, int left, int top, int w, const char* caption) {
        auto* b = new toolkit::Button(parent, QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, top, w, 25);
        return b;
    };
    Button4 = makeButton(Client, "Button4", 32, 483, 75, "Построить");
    Button1 = makeButton(Client, "Button1", 113, 483, 75, "Пауза");
    Button5 = makeButton(Client, "Button5", 194, 483, 75, "Очистить");
    Button2 = makeButton(Client, "Button2", 275, 483, 75, "Выход");
    Button11 = makeButton(Client, "Button11", 8, 423, 75, "Help");
    Button1->setEnabled(false);
    Button11->hide();

    // The combination table's group box paints its own grey background.
    GroupBox1 = new QGroupBox(Client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(387, 6, 605, 601);
    GroupBox1->setAutoFillBackground(true);
    QPalette grey = GroupBox1->palette();
    grey.setColor(QPalette::Window, kGroupBox1Grey);
    GroupBox1->setPalette(grey);

    auto makeGroup = [&](const char* name, int left, int top, int w, int h, const char* caption) {
        auto* g = new QGroupBox(QString::fromUtf8(caption), Client);
        g->setObjectName(QString::fromLatin1(name));
        g->setGeometry(left, top, w, h);
        return g;
    };
    GroupBox2 = makeGroup("GroupBox2", 25, 523, 163, 81, "Скорость");
    GroupBox3 = makeGroup("GroupBox3", 210, 523, 159, 81, "Линия");

    auto makeLabel = [&](QWidget* parent, const char* name, int left, int top, int w, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, top, w, 13);
        toolkit::fitLabel(l);
        return l;
    };
    Label1 = makeLabel(GroupBox2, "Label1", 9, 16, 48, "Скорость");
    Label2 = makeLabel(GroupBox2, "Label2", 13, 62, 43, "Высокая");
    Label3 = makeLabel(GroupBox2, "Label3", 120, 62, 36, "Низкая");
    Label4 = makeLabel(GroupBox3, "Label4", 8, 16, 77, "Толшина линии");
    Label5 = makeLabel(GroupBox3, "Label5", 9, 62, 36, "Тонкая");
    Label6 = makeLabel(GroupBox3, "Label6", 115, 62, 41, "Толстая");

    auto makeSlider = [&](QWidget* parent, const char* name, int left, int min, int max, int pos) {
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(left, 35, 152, 21);
        // The range goes in before the value: a new slider runs from 0 to 99 and would cut a
        // larger start value down.
        s->setRange(min, max);
        s->setValue(pos);
        s->setTickPosition(QSlider::TicksBelow);
        // Aims at about ten ticks, and at least one step between them. For 1 to 300 the interval
        // is 300 / 10 = 30; for 10 to 25 it is 16 / 10 = 1.
        s->setTickInterval((max - min + 1) / 10 > 0 ? (max - min + 1) / 10 : 1);
        // For 1 to 300 the page step is 299 / 10 = 29; the lower bound of 1 keeps paging working
        // on a range shorter than ten.
        s->setPageStep(std::max(1, (max - min) / 10));
        return s;
    };
    TrackBar1 = makeSlider(GroupBox2, "TrackBar1", 8, 1, 300, tracks::kStartIntervalMs);
    TrackBar2 = makeSlider(GroupBox3, "TrackBar2", 3, 10, 25, tracks::kStartPenPx);
    // Connected after the start value is set, so the handler does not run during construction,
    // when the timer it changes does not exist yet.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });

    // ---- the combination table ----
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(3, -2, 599, 112);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2 = new QLabel(GroupBox1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(12, 144, 578, 136);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Header pictures: white is transparent, so the group box grey shows through.
    const std::pair<QLabel*, const char*> headers[] = {{Image1, ":/assets/header1.bmp"},
                                                       {Image2, ":/assets/header2.bmp"}};
    for (auto [label, path] : headers) {
        QImage img(QString::fromLatin1(path));
        // A picture that fails to load leaves its label empty and the rest of the window as it is.
        if (img.isNull()) continue;
        QPixmap pm = QPixmap::fromImage(img);
        pm.setMask(pm.createMaskFromColor(Qt::white, Qt::MaskInColor));
        label->setPixmap(pm);
    }

    constexpr int kEditLeft[5] = {32, 144, 256, 368, 480};
    constexpr int kEditTop[5] = {118, 117, 118, 118, 118};
    // Addresses of the member pointers, so that the loop fills Edit1 to Edit5 themselves.
    QLineEdit** edits[5] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    for (int i = 0; i < 5; ++i) {
        auto* e = new QLineEdit(QStringLiteral("Элемент %1").arg(i + 1), GroupBox1);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setGeometry(kEditLeft[i], kEditTop[i], 106, 21);
        *edits[i] = e;
    }
    for (int c = 0; c < 6; ++c)
        for (int e = 1; e <= 5; ++e) {
            // Elements count from 1 and the row table from 0, hence e - 1.
            auto* p = makeSquare(schemes::tableSquare(c, e), GroupBox1, kTableColumnLeft[c], kTableRowTop[e - 1],
                                 schemes::kTableSquarePx, e);
            // Table squares start disabled and take no clicks until showTableLock(false) enables
            // them.
            p->setEnabled(false);
        }

    toolkit::Button** apply[6] = {&Button3, &Button6, &Button7, &Button8, &Button9, &Button10};
    for (int c = 0; c < 6; ++c) {
        // Column 0 has the odd name Button3; from column 1 on the number is 5 + c, so column 3 is
        // Button8.
        const QByteArray name = c == 0 ? QByteArray("Button3") : "Button" + QByteArray::number(5 + c);
        *apply[c] = makeButton(GroupBox1, name.constData(), kApplyButtonLeft[c], kApplyButtonTop, 60, "Построить");
        (*apply[c])->OnClick = [this, c] { applyColumn(c); };
    }
    // Focus order inside the table: the names, then the apply buttons of B1..B5, B0 last.
    toolkit::setTabOrder({Edit1, Edit2, Edit3, Edit4, Edit5, Button6, Button7, Button8, Button9, Button10, Button3});

    Button4->OnClick = [this] { Button4Click(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button11->OnClick = [this] { Button11Click(); };
    // The window's tab order; the squares and the plant overlay take no focus.
    toolkit::setTabOrder({Button4, Button1, Button5, Button2, GroupBox1, GroupBox2, GroupBox3, Button11});
}

void TForm1::buildTimers() {
    using Handler = void (TForm1::*)();
    // Index 0 is a filler, so that a timer's number is also its index here and in timers_.
    const Handler handlers[17] = {nullptr,
                                  &TForm1::Timer1Timer,  &TForm1::Timer2Timer,  &TForm1::Timer3Timer,
                                  &TForm1::Timer4Timer,  &TForm1::Timer5Timer,  &TForm1::Timer6Timer,
                                  &TForm1::Timer7Timer,  &TForm1::Timer8Timer,  &TForm1::Timer9Timer,
                                  &TForm1::Timer10Timer, &TForm1::Timer11Timer, &TForm1::Timer12Timer,
                                  &TForm1::Timer13Timer, &TForm1::Timer14Timer, &TForm1::Timer15Timer,
                                  &TForm1::Timer16Timer};
    constexpr int kTrackInterval = 100;
    constexpr int kEndOfRunInterval = 1000;  // the toolkit's default: the definition sets none
    for (int n = 1; n <= 16; ++n) {
        timers_[n] = std::make_unique<toolkit::Timer>(n == 10 ? kEndOfRunInterval : kTrackInterval);
        // The handler is copied into the closure, since the table of handlers is gone when this
        // function returns.
        timers_[n]->OnTimer = [this, h = handlers[n]] { (this->*h)(); };
    }
    RunTickCounter.countFor(timers_[16].get());
    // Comes last because it sets conditions on all the timers made above.
    letTimersSleep();
}

// Once a run has nothing left to draw, no timer needs to wake the process. Each timer sleeps
// while its ticks would change nothing, and is woken by whatever its handler reads:
// - a track with no segment flag set only sets its interval from the speed slider and its pen
//   (which every drawing sets afresh before it draws): it sleeps until the slider moves;
// - the end-of-run watcher does nothing while a watched track's timer is on: it sleeps until
//   one of them switches;
// - the tick-count watcher only counts once the locked controls are all enabled: it sleeps
//   until one of them is disabled, and RunTickCounter counts the ticks it sleeps through.
void TForm1::letTimersSleep() {
    // Comparing the interval with the slider keeps a track awake until its own tick has taken over
    // a new speed. With the slider moved from 100 to 40 the two differ, the timer ticks once more,
    // and it may sleep when both are 40.
    for (int n : tracks::kTrackTimers)
        Timer(n).Quiet = [this, n] { return run.state(n).idle() && Timer(n).Interval() == TrackBar1->value(); };
    connect(TrackBar1, &QSlider::valueChanged, this, [this] {
        for (int n : tracks::kTrackTimers) Timer(n).wake();
    });

    Timer(10).Quiet = [this] {
        // While one watched timer is on, a tick of timer 10 would return at once, so sleeping
        // through it loses nothing.
        return std::any_of(std::begin(kWatchedTracks), std::end(kWatchedTracks), [this](int n) { return Timer(n).Enabled(); });
    };
    for (int n : kWatchedTracks) Timer(n).OnEnabledChange = [this] { Timer(10).wake(); };

    Timer(16).Quiet = [this] { return lockedControlsEnabled(); };
    auto* watch = new EnabledWatch(this, [this] { Timer(16).wake(); });
    for (toolkit::Button* b : lockedButtons()) b->installEventFilter(watch);
    // An action is not a widget and gets no EnabledChange event, so p1 is watched through its
    // signal.
    connect(p1, &QAction::enabledChanged, this, [this] { Timer(16).wake(); });
}

// Read from the live panels, in the coordinates of their parent: Client for the bridge and the
// shuttle, Panel36 for the plant. Entries are filled from index 1, by element number.
schemes::SquareRects TForm1::squareRects(schemes::Scheme scheme) const {
    schemes::SquareRects r;
    const auto squares = schemes::squaresOf(scheme);
    for (int e = 1; e <= schemes::kElements; ++e) r[e] = panels_[squares[e]]->geometry();
    return r;
}

// Must keep the column order in which buildLayout connects the buttons to applyColumn. The column
// is not checked: it has to be 0 to 5.
toolkit::Button* TForm1::applyButton(int column) const {
    toolkit::Button* const buttons[6] = {Button3, Button6, Button7, Button8, Button9, Button10};
    return buttons[column];
}

// ---- element states ----

void TForm1::PanelClick(int n) {
    // Nothing is recoloured here; showStates does that when the session reports statesChanged.
    const Square at = squareAt(n);
    if (at.element == 0) return;
    if (at.column)
        session().toggleStored(*at.column, at.element);
    else
        session().toggle(at.scheme, at.element);
}

// Whether the element of a square works, as the session holds it: a scheme's square or the
// table's.
bool TForm1::works(int panel) const {
    const Square at = squareAt(panel);
    if (at.element == 0) return true;  // not an element's square
    const session::Session& s = session();
    // The session keeps failed elements for a table column but working ones for a scheme, hence
    // the negation on one side only.
    return at.column ? !schemes::contains(s.storedFailed(*at.column), at.element) : schemes::contains(s.working(at.scheme), at.element);
}

// Red where an element has failed, lime where it works, and the screen reader told the same.
void TForm1::showStates() {
    for (int n = 1; n <= kLastPanel; ++n)
        if (n != kOverlayPanel) panels_[n]->setColor(works(n) ? clLime : clRed);
    nameSquares();
}

void TForm1::nameSquares() {
    for (int n = 1; n <= kLastPanel; ++n) {
        if (n == kOverlayPanel) continue;
        toolkit::Panel* square = panels_[n];
        // Both values go in with one arg() call, so the text of the first is not searched for %2.
        // A failed square 3 reads "Element 3, failed" in English.
        const QString name =
            kSquareName.in(language_).arg(square->Caption(), (works(n) ? kSquareWorking : kSquareFailed).in(language_));
        if (square->accessibleName() != name) square->setAccessibleName(name);
    }
}

void TForm1::retranslate(language::Language lang) {
    // Stored first: nameSquares below reads it, and so does buildRun when it sets the pause
    // button's caption.
    language_ = lang;
    windows::captions::applyTo(windows::captions::Window::Main, this, lang);
    Analysis1->setText(kAnalysisItem.in(lang));
    Report1->setText(report::text(report::W::ReportCommand, lang));
    Print1->setText(report::text(report::W::PrintCommand, lang));
    Exercise1->setText(kExerciseItem.in(lang));
    Editor1->setText(kEditorItem.in(lang));
    nameSquares();
}

void TForm1::showTableLock(bool locked) {
    // Panels 6 to 35 are the table's 30 squares, six columns of five; the schemes' squares stay as
    // they are.
    for (int n = 6; n <= 35; ++n) panels_[n]->setEnabled(!locked);
}

// ---- wiring ----

void TForm1::Paint() { Client->Repaint(); }

// The overlay covers the bridge and the shuttle, so their wiring is left out while it is up.
void TForm1::FormPaint() {
    if (!Panel36->isHidden()) return;  // its own Visible flag, whether or not the window is shown
    toolkit::Canvas& c = Canvas();
    setBlackWiringPen(c);
    for (schemes::Scheme s : {schemes::Scheme::Bridge, schemes::Scheme::Shuttle}) drawWires(c, s, squareRects(s));
}

void TForm1::PaintBox1Paint() { pbop(); }

// Serves as the plant surface's paint handler and is also called directly by clearRun, after the
// surface has been wiped.
void TForm1::pbop() {
    toolkit::Canvas& c = PaintBox1->canvas();
    setBlackWiringPen(c);
    drawWires(c, schemes::Scheme::Plant, squareRects(schemes::Scheme::Plant));
}

// The overlay's own hidden flag is the only record of which view is up, so it is read before it is
// changed.
void TForm1::p1Click() {
    const bool show = Panel36->isHidden();
    Panel36->setVisible(show);
    // The uncovered or newly shown surface repaints itself: background, then wiring.
    if (show)
        PaintBox1->Repaint();
    else
        Client->Repaint(Panel36->geometry());
}

// ---- navigation ----

void TForm1::heory1Click() { emit theoryRequested(); }

void TForm1::Menu1Click() {
    emit titleRequested();
    Hide();
}

void TForm1::N1Click() { emit optionsRequested(); }
void TForm1::Button11Click() { emit optionsRequested(); }
void TForm1::Button2Click() { Close(); }
void TForm1::FormClose() { toolkit::Application::Terminate(); }

// ---- Build, Clear, Pause, watchers ----

void TForm1::eraseSurfaces() {
    // The run must drop its record of what it has drawn together with the pixels, or the two would
    // disagree.
    run.forgetDrawn();
    // The frame is at least as large as Client, so one size does for both canvases. Starting at -1
    // and ending one past the size puts the rectangle's outline outside the surface.
    const int w = frameGeometry().width(), h = frameGeometry().height();
    for (toolkit::Canvas* c : {&Canvas(), &PaintBox1->canvas()}) {
        c->Pen.Color = Qt::white;
        c->Pen.Width = 1;
        c->Rectangle(-1, -1, w + 1, h + 1);
    }
}

// Goes through the session instead of calling buildRun directly, and gives the learner as the
// reason for the build.
void TForm1::Button4Click() { session().build(session::Reason::Learner); }

void TForm1::buildRun() {
    // Timer 16 counts from here; a count left over from an earlier run could unlock the controls
    // too early.
    RunTickCounter = 1;
    p1->setEnabled(false);
    Button5->setEnabled(false);
    // Only the tracks returned by run.build are switched on below, so a timer still on from an
    // earlier run must be stopped first.
    for (int n : tracks::kTrackTimers) Timer(n).setEnabled(false);
    Timer(16).setEnabled(true);
    eraseSurfaces();
    Paint();
    Button5->performClick();
    // Has to follow the clear, because clearRun disables this button.
    Button1->setEnabled(true);
    // The last run may have been left paused with the other caption, so the text is set afresh in
    // the current language.
    Button1->setText(language_ == language::Russian ? QStringLiteral("Пауза") : QStringLiteral("Pause"));
    using schemes::Scheme;
    for (int n : run.build(session().working(), squareRects(Scheme::Bridge), squareRects(Scheme::Shuttle)))
        Timer(n).setEnabled(true);
    // Also after the clear, since clearRun enables Button4 and Button6 to Button10. They stay
    // locked until timer 10 or timer 16 calls enableLockedControls.
    for (toolkit::Button* b : {Button3, Button6, Button7, Button8, Button9, Button10, Button4}) b->setEnabled(false);
    // If the build starts no watched track, the first tick of this timer, a second later, already
    // unlocks the controls.
    Timer(10).setEnabled(true);
    session().runBuilt(run.builtFrom());
    emit buildStarted();
}

void TForm1::Button5Click() { session().clear(); }

// Does not touch timer 10: if it is on, its next tick finds the watched tracks off and enables the
// remaining locked controls, p1 among them.
void TForm1::clearRun() {
    for (toolkit::Button* b : {Button4, Button6, Button7, Button8, Button9, Button10}) b->setEnabled(true);
    run.resetAll();
    Button1->setEnabled(false);
    for (int n : tracks::kTrackTimers) Timer(n).setEnabled(false);
    eraseSurfaces();
    // The wipe took the wiring too. Paint brings back the bridge and the shuttle through
    // FormPaint, unless the overlay is up; pbop draws the plant's straight on its canvas.
    Paint();
    pbop();
}

void TForm1::Button1Click() {
    static const QString pairs[2][2] = {{QStringLiteral("Пауза"), QStringLiteral("Старт")},
                                        {QStringLiteral("Pause"), QStringLiteral("Start")}};
    // The caption itself tells which way to flip, so both languages are tried. The else keeps a
    // caption just changed from being changed back within the same pair.
    for (const auto& pair : pairs) {
        if (Button1->text() == pair[0])
            Button1->setText(pair[1]);
        else if (Button1->text() == pair[1])
            Button1->setText(pair[0]);
    }
    for (int n : tracks::kTrackTimers) Timer(n).setEnabled(!Timer(n).Enabled());
}

// The one list behind unlocking, the test for it and the watch that wakes timer 16, so a button
// added here joins all three. buildRun and clearRun keep lists of their own.
std::array<toolkit::Button*, 8> TForm1::lockedButtons() const {
    return {Button4, Button5, Button3, Button6, Button7, Button8, Button9, Button10};
}

void TForm1::enableLockedControls() {
    for (toolkit::Button* b : lockedButtons()) b->setEnabled(true);
    p1->setEnabled(true);
}

// What enableLockedControls() would leave as it is: a control disabled only through a disabled
// parent is not one it can change.
bool TForm1::lockedControlsEnabled() const {
    // WA_ForceDisabled is set only by disabling the button itself. With isEnabled(), a disabled
    // GroupBox1 would keep timer 16 awake although its tick could change nothing.
    for (toolkit::Button* b : lockedButtons())
        if (b->testAttribute(Qt::WA_ForceDisabled)) return false;
    return p1->isEnabled();
}

// Works once per run: it switches itself off before it unlocks, and the next buildRun switches it
// on again.
void TForm1::Timer10Timer() {
    for (int n : kWatchedTracks)
        if (Timer(n).Enabled()) return;
    Timer(10).setEnabled(false);
    enableLockedControls();
}

// A fallback that unlocks by count, whether or not tracks are still running.
void TForm1::Timer16Timer() {
    constexpr qint32 kTickWatchLimit = 58;
    // Tested before the increment: the count starts at 1, so the first tick sees 1 and the 58th
    // sees 58 and unlocks. Later ticks pass the test too, until buildRun sets the count back to 1.
    if (RunTickCounter >= kTickWatchLimit) enableLockedControls();
    ++RunTickCounter;
}

// The limit is in ticks, so the wait follows the speed slider: 58 ticks take 5.8 seconds at 100 ms
// and 17.4 seconds at 300 ms. The track timers take the new interval in their own ticks.
void TForm1::TrackBar1Change() { Timer(16).setInterval(TrackBar1->value()); }

// The order matters: the old run is cleared, then the session applies the column, and the build
// comes last because buildRun reads the session's working elements.
void TForm1::applyColumn(int column) {
    Button5->performClick();
    session().apply(column);
    Button4->performClick();
}
