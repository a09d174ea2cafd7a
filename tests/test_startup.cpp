// Start-up as the program does it: the title window first, the windows behind it once the title
// window has been painted (or as soon as a title command needs them); the application icon read
// only when the window system asks for it.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QTemporaryDir>
#include <QtEndian>

#include "Fixture.h"
#include "app/Icon.h"
#include "app/Prefetch.h"

namespace {

class TitleFirst : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        app::destroyForms();
        app::createForms(app::Build::HiddenAfterTitlePaint);
    }
    static bool hiddenFormsBuilt() { return Form1 && Form2 && Form4 && Form5; }
};

TEST_F(TitleFirst, TheOtherWindowsFollowTheTitleWindowsFirstPaint) {
    ASSERT_NE(Form3, nullptr);
    EXPECT_FALSE(Form1 || Form2 || Form4 || Form5);
    startUp();
    // The window system shows and paints the window, then the queued building runs: a few
    // rounds of the event loop, none of them waiting.
    for (int round = 0; round < 10 && !hiddenFormsBuilt(); ++round) QCoreApplication::processEvents();
    ASSERT_TRUE(hiddenFormsBuilt());
    for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form4),
                       static_cast<QWidget*>(Form5)})
        EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(toolkit::Application::MainForm(), Form3);
    // Built once: later paints change nothing.
    TForm1* const main = Form1;
    Form3->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(Form1, main);
    // And wired: the title, the main window and the options window answer each other.
    Form3->Button1->click();
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form3->isVisible());
    Form1->N1->trigger();
    ASSERT_EQ(modalShown.size(), 1u);
    EXPECT_EQ(modalShown[0], Form4);
    Form4->RadioButton4->click();  // English
    EXPECT_EQ(Form3->Button1->text(), QStringLiteral("Next"));
}

// A title command that comes before the first paint builds the windows it needs first.
TEST_F(TitleFirst, ATitleCommandBeforeTheFirstPaintBuildsTheWindowsItNeeds) {
    struct Case {
        const char* what;
        std::function<void()> click;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"Далее", [] { Form3->Button1->click(); }, [] { return Form1->isVisible() && !Form3->isVisible(); }},
        {"Теория", [] { Form3->Button3->click(); }, [] { return Form2->isVisible() && Form2->isShownModal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::destroyForms();
        app::createForms(app::Build::HiddenAfterTitlePaint);
        startUp();
        ASSERT_FALSE(hiddenFormsBuilt());  // no event handled yet: nothing painted
        c.click();
        ASSERT_TRUE(hiddenFormsBuilt());
        EXPECT_TRUE(c.shown());
        TForm1* const main = Form1;
        QCoreApplication::processEvents();  // the first paint, if it comes now, builds nothing more
        EXPECT_EQ(Form1, main);
    }
}

// The picture decoded while Qt starts is the one the title window shows; taken once.
TEST(Prefetch, TheTitleWindowShowsThePrefetchedPicture) {
    EXPECT_FALSE(app::takeTitlePicture().has_value());  // nothing started
    app::startPrefetch();
    app::awaitFontConfiguration();
    app::awaitFontConfiguration();  // a second wait returns at once
    const std::optional<QImage> picture = app::takeTitlePicture();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(*picture, TForm3::readTitlePicture());
    EXPECT_FALSE(app::takeTitlePicture().has_value());
    {
        TForm3 title(*picture);
        EXPECT_EQ(title.Image1->pixmap().toImage(), *picture);
        EXPECT_EQ(title.Image1->size(), QSize(800, 520));
    }
    toolkit::Application::reset();  // the title window made itself the main form
}

// ---- the application icon ----

QByteArray iconFile() {
    QFile f(QStringLiteral(":/assets/korvidan.ico"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt's own reading of the icon file's 32-bit image of a size: the reference. Compared
// premultiplied, as Qt's reader hands it over.
QImage qtReading(const QByteArray& ico, int side) {
    QBuffer buffer;
    buffer.setData(ico);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    for (int i = 0; i < reader.imageCount(); ++i) {
        const char* entry = ico.constData() + 6 + 16 * i;
        const int width = quint8(entry[0]) ? quint8(entry[0]) : 256;
        if (width != side || qFromLittleEndian<quint16>(entry + 6) != 32) continue;
        reader.jumpToImage(i);
        return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return {};
}

TEST(ApplicationIcon, OffersTheSizesUpTo128AndEachIsThe32BitImage) {
    const QIcon icon = app::applicationIcon(QStringLiteral(":/assets/korvidan.ico"));
    const QList<QSize> offered = icon.availableSizes();
    EXPECT_EQ(offered, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {128, 128}}));
    const QByteArray ico = iconFile();
    for (int side : {16, 24, 32, 48, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage reference = qtReading(ico, side);
        ASSERT_FALSE(reference.isNull());
        EXPECT_EQ(icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), reference);
    }
    // Between sizes: the next larger image, scaled down.
    EXPECT_EQ(icon.pixmap(20).size(), QSize(20, 20));
    EXPECT_EQ(icon.actualSize(QSize(1000, 1000)), QSize(256, 256));
}

TEST(ApplicationIcon, AMissingOrDamagedFileGivesAnEmptyIcon) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray ico = iconFile();
    QByteArray wrongDepth = ico;
    wrongDepth[6 + 16 * 6 + 6] = 24;  // the 16-pixel 32-bit entry claims 24 bits
    struct Case {
        const char* what;
        QByteArray bytes;  // empty: no file at all
        bool empty;
    };
    const Case cases[] = {
        {"no file", {}, true},
        {"not an icon file", QByteArray("GIF89a"), true},
        {"directory cut short", ico.left(6 + 16 * 3), false},
        {"images cut short", ico.left(ico.size() / 3), false},
        {"a depth that does not match its image", wrongDepth, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".ico"));
        if (!c.bytes.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QIcon icon = app::applicationIcon(path);
        EXPECT_EQ(icon.isNull(), c.empty);
        for (int side : {16, 48, 256}) {
            const QPixmap p = icon.pixmap(side);
            if (!p.isNull()) {
                EXPECT_LE(p.width(), side);  // whatever survives is never larger
            }
        }
    }
}

}  // namespace
