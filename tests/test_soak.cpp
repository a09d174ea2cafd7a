// A seeded soak: thousands of random user actions across the four windows on the virtual clock,
// with the program's invariants checked after every action. Prints its seed; set
// KORVIDAN_SOAK_SEED to replay a run and KORVIDAN_SOAK_ACTIONS to change its length.
#include <QTest>
#include <cstdio>
#include <random>

#include <QBuffer>
#include <QTemporaryDir>

#include "Fixture.h"
#include "pages/PageLoader.h"

namespace {

class Soak : public AppFixture {
protected:
    std::mt19937 rng;
    bool built = false;     // a Build since the last Clear
    // Stays true after a Clear, because Timer(16) is expected to remain enabled once there has
    // been a Build.
    bool everBuilt = false;
    // Each completed check empties these, so a check covers the drawing done since the one before;
    // the first also covers start-up.
    std::vector<toolkit::CanvasOp> formOps, boxOps;
    QTemporaryDir pages;
    QByteArray goodPage, badPage;

    void writePage(const char* name, const QByteArray& bytes) {
        QFile f(pages.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void flipPage();

    // Gives 0 to n - 1, so n must be at least 1. The choices of a run come from rng in sequence:
    // adding, removing or reordering a call changes what a seed replays.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void act(int kind);
    void checkInvariants(int step);
};

std::vector<toolkit::Button*> locked() {
    return {Form1->Button4, Form1->Button5, Form1->Button3, Form1->Button6, Form1->Button7,
            Form1->Button8, Form1->Button9, Form1->Button10};
}

// An action the windows do not permit at the moment does nothing, yet the clock still advances and
// the invariants are still checked after it.
void Soak::act(int kind) {
    const bool mainShown = Form1->isVisible();
    const bool modalOpen = Form4->isVisible() || (Form2->isVisible() && Form2->isShownModal());
    switch (kind) {
    case 0: {  // an element square: what the user can reach
        if (!mainShown || modalOpen) break;
        static const int windowSquares[] = {1, 2, 3, 4, 5, 41, 42, 43, 44, 45};
        static const int plantSquares[] = {37, 38, 39, 40, 46};
        const bool plant = !Form1->Panel36->isHidden();
        // One draw in three gives 6 to 35; the others take one of the five plant squares when
        // Panel36 is not hidden, or else one of the ten window squares.
        const int n = pick(3) == 0 ? 6 + pick(30) : plant ? plantSquares[pick(5)] : windowSquares[pick(10)];
        Form1->Panel(n)->click();
        break;
    }
    case 1:
        // Without the enabled test, built would be set even while the button is locked, and the
        // check on Button1 would expect the wrong state.
        if (mainShown && !modalOpen && Form1->Button4->isEnabled()) {
            Form1->Button4->click();
            built = everBuilt = true;
        }
        break;
    case 2:
        if (mainShown && !modalOpen) Form1->Button1->click();
        break;
    case 3:
        if (mainShown && !modalOpen && Form1->Button5->isEnabled()) {
            Form1->Button5->click();
            built = false;
        }
        break;
    case 4:
        if (mainShown && !modalOpen && Form1->applyButton(0)->isEnabled()) {
            Form1->applyButton(pick(6))->click();
            built = everBuilt = true;
        }
        break;
    case 5:
        if (mainShown && !modalOpen) (pick(2) ? Form1->TrackBar1 : Form1->TrackBar2)->setValue(pick(2) ? 1 + pick(300) : 1);
        break;
    case 6:
        if (mainShown && !modalOpen && Form1->p1->isEnabled()) Form1->p1->trigger();
        break;
    case 7:  // the options window: open, change something, close
        if (mainShown && !modalOpen) {
            // trigger() has to return while Form4 is still open, since the clicks below change and
            // close it.
            Form1->N1->trigger();
            QRadioButton* radios[] = {Form4->RadioButton1, Form4->RadioButton2, Form4->RadioButton3, Form4->RadioButton4};
            for (int i = pick(3); i > 0; --i) radios[pick(4)]->click();
            if (pick(2)) Form4->Button1->click(); else Form4->close();
        }
        break;
    case 8:  // navigation
        if (Form3->isVisible() && !modalOpen) {
            switch (pick(2)) {
            case 0: Form3->Button1->click(); break;
            case 1: Form3->Button3->click(); break;
            }
        } else if (mainShown && !modalOpen) {
            if (pick(2)) Form1->Menu1->trigger(); else Form1->heory1->trigger();
        }
        break;
    case 9:
        // modalOpen is not asked, because Form2 may itself be the modal window.
        if (Form2->isVisible()) Form2->Button1->click();
        break;
    case 10:
        if (Form2->isVisible()) flipPage();
        break;
    }
}

// A page flip with "1.bmp" good or bad at random ("2.bmp" is always good): the selector moves
// only when the load succeeds, and a failure shows exactly one error box.
void Soak::flipPage() {
    writePage("1.bmp", pick(2) ? goodPage : badPage);
    const int selector = Form2->PageSelector();
    QFile one(pages.filePath(QStringLiteral("1.bmp")));
    one.open(QIODevice::ReadOnly);
    // Only selector 1 is expected to load 1.bmp. With it and the bad page the selector stays 1 and
    // one error is added; with the good page it becomes 0. From 0 it becomes 1 whatever 1.bmp
    // holds.
    const bool willFail = selector == 1 && one.readAll() == badPage;
    const std::size_t errorsBefore = errors.size();
    Form2->Image1Click();
    ASSERT_EQ(Form2->PageSelector(), willFail ? selector : 1 - selector);
    ASSERT_EQ(errors.size(), errorsBefore + (willFail ? 1 : 0));
}

void Soak::checkInvariants(int step) {
    SCOPED_TRACE(step);
    ASSERT_NE(Form3->isVisible(), Form1->isVisible()) << "exactly one of the title and main windows";
    const auto lk = locked();
    for (toolkit::Button* b : lk) ASSERT_EQ(b->isEnabled(), lk[0]->isEnabled()) << b->objectName().toStdString();
    ASSERT_EQ(Form1->p1->isEnabled(), lk[0]->isEnabled());
    ASSERT_EQ(Form1->Button1->isEnabled(), built);
    ASSERT_EQ(Form1->Timer(16).Enabled(), everBuilt);
    // Checked one way only: above 58 the buttons must be enabled, at 58 or below they may be in
    // either state.
    if (everBuilt && Form1->RunTickCounter > 58) {
        ASSERT_TRUE(lk[0]->isEnabled());
    }
    const QString caption = Form1->Button1->text();
    // Both languages pass because the options clicks in act() can switch the language during the
    // run.
    ASSERT_TRUE(caption == "Пауза" || caption == "Старт" || caption == "Pause" || caption == "Start");
    ASSERT_EQ(terminations, 0);
    // Form lines may run from x -2 to 1015 and y 0 to 614, box lines from x -2 to 384 and y 0 to
    // 432.
    for (const auto& [ops, w, h] : {std::tuple{&formOps, 1000, 615}, std::tuple{&boxOps, 369, 433}}) {
        for (const auto& op : *ops) {
            if (op.kind != toolkit::CanvasOp::Line) continue;
            for (QPoint p : {op.from, op.to}) {
                ASSERT_GE(p.x(), -2);
                ASSERT_GE(p.y(), 0);
                ASSERT_LE(p.x(), w + 15);  // leads end a few pixels past the surface edge, clipped
                ASSERT_LT(p.y(), h);
            }
        }
        ops->clear();
    }
}

TEST_F(Soak, RandomActionsKeepTheInvariants) {
    const QByteArray seedEnv = qgetenv("KORVIDAN_SOAK_SEED");
    // Text that is not a number reads as 0, which here means seed 0 and for the count below no
    // actions at all.
    const unsigned seed = seedEnv.isEmpty() ? std::random_device{}() : seedEnv.toUInt();
    const QByteArray countEnv = qgetenv("KORVIDAN_SOAK_ACTIONS");
    const int actions = countEnv.isEmpty() ? 10000 : countEnv.toInt();
    std::printf("soak seed %u, %d actions (replay with KORVIDAN_SOAK_SEED=%u)\n", seed, actions, seed);
    rng.seed(seed);
    ASSERT_TRUE(pages.isValid());
    QImage page(120, 80, QImage::Format_RGB32);
    page.fill(Qt::darkCyan);
    QBuffer buffer(&goodPage);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "BMP");
    badPage = goodPage.left(goodPage.size() / 2);  // truncated in the pixel data
    writePage("2.bmp", goodPage);
    pages::setProgramDirOverride(pages.path());
    Form1->Canvas().setRecorder(&formOps);
    Form1->PaintBox1->canvas().setRecorder(&boxOps);
    startUp();
    for (int i = 0; i < actions; ++i) {
        act(pick(11));
        advance(pick(4) == 0 ? pick(3000) : pick(150));
        checkInvariants(i);
        // A failed ASSERT returns only from the function it stands in, so the loop has to ask;
        // break, not return, lets the clean-up below run.
        if (HasFatalFailure()) {
            std::printf("failed at action %d of seed %u\n", i, seed);
            break;
        }
    }
    // The recorders point at members of this fixture, so they are detached before it is destroyed.
    Form1->Canvas().setRecorder(nullptr);
    Form1->PaintBox1->canvas().setRecorder(nullptr);
    pages::setProgramDirOverride(QString());
}

}  // namespace
