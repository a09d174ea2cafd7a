// The theory window: the page flip between the two page files, the pages the program ships
// beside its executable, the error boxes of a failed load, hostile page files, how pages of other
// sizes are drawn, and the bitmap checks.
#include <QCoreApplication>
#include <QBuffer>
#include <QImageReader>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "Fixture.h"
#include "pages/PageLoader.h"

namespace {

// The colour grab() shows where a page smaller than the window leaves it uncovered.
const QRgb kFace = qRgb(0xF0, 0xF0, 0xF0);
// One text for every content error, without a path or detail. Errors from opening or reading name
// the file instead, and the precise cause of a bad bitmap is found only in the reason that
// validateBmp returns.
const QString kNotValid = QStringLiteral("Bitmap image is not valid");

// ---- hand-made bitmap files: every header field set explicitly ----

struct BmpSpec {
    int width = 4, height = 3;  // a negative height stores the rows top-down
    int bitCount = 24;
    // 12 makes makeBmp write the short core layout; every other value gets the 40-byte field
    // layout, padded with zeros up to this size.
    quint32 headerSize = 40;
    // With a 40-byte header, 3 also makes makeBmp reserve 12 bytes for three masks between the
    // header and the colour table.
    quint32 compression = 0;
    quint32 colorsUsed = 0;       // 0: the full colour table for bit counts up to 8
    std::vector<quint32> masks{};  // red, green, blue[, alpha], stored from offset 54
    quint16 planes = 1;
    // Set it only to misplace the pixels. makeBmp writes the value to the header as given, even
    // when it points into the colour table.
    int pixelOffset = -1;         // -1: right after the headers and the colour table
    quint8 fill = 0x00;           // every pixel byte
};

// Stores the low 16 bits with the low byte first, whatever the host's byte order. The array must
// already reach past at + 1.
void put16(QByteArray& b, int at, quint32 v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
// Negative sizes arrive here as their two's complement: -3 becomes 0xFFFFFFFD and is stored as FD
// FF FF FF.
void put32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// Turns a spec into file bytes without judging it, so a wrong field reaches the file as it stands.
// The default spec gives 14 + 40 header bytes and three rows of 12, 90 bytes in all.
QByteArray makeBmp(const BmpSpec& s) {
    const bool core = s.headerSize == 12;
    const int rows = std::abs(s.height);
    // A count above what the bit depth allows is honoured: 17 at 4 bits really gets 17 entries, so
    // that the count alone is wrong and not the file's length as well.
    const int colors = s.bitCount <= 8 ? (s.colorsUsed ? int(s.colorsUsed) : 1 << s.bitCount) : 0;
    const int entry = core ? 3 : 4;
    // The three masks follow a 40-byte header as a separate block, so the table then starts at 14
    // + 40 + 12 = 66. The longer headers hold the masks inside themselves and need no extra room.
    const int tableAt = 14 + int(s.headerSize) + (s.headerSize == 40 && s.compression == 3 ? 12 : 0);
    const int offset = s.pixelOffset >= 0 ? s.pixelOffset : tableAt + colors * entry;
    // Rows are padded to whole groups of four bytes: 4 pixels at 1 bit give (4 + 31) / 32 * 4 = 4.
    // A negative width counts as 0 here, which keeps the array size from going negative, while the
    // header still receives the real value.
    const int rowBytes = (std::max(s.width, 0) * s.bitCount + 31) / 32 * 4;
    // The larger of the two positions is used because an explicit offset may lie before the end of
    // the headers, and the header writes below need their bytes to exist. The whole array starts
    // as the fill byte; headers and table are then written over it.
    QByteArray b(std::max(offset, tableAt) + rowBytes * rows, char(s.fill));
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, quint32(b.size()));
    put32(b, 6, 0);
    put32(b, 10, quint32(offset));
    put32(b, 14, s.headerSize);
    // Clears the fill byte from the rest of the info header and from the masks, so fields not set
    // below read as zero. It starts at 18 to keep the header size just stored at 14.
    std::memset(b.data() + 18, 0, size_t(tableAt - 18));
    // The core header has 16-bit sizes and no place for compression, colours used or masks, so
    // those spec fields have no effect on its header.
    if (core) {
        put16(b, 18, quint32(s.width));
        put16(b, 20, quint32(s.height));
        put16(b, 22, s.planes);
        put16(b, 24, quint32(s.bitCount));
    } else {
        put32(b, 18, quint32(s.width));
        put32(b, 22, quint32(s.height));
        put16(b, 26, s.planes);
        put16(b, 28, quint32(s.bitCount));
        put32(b, 30, s.compression);
        put32(b, 46, s.colorsUsed);
        // Offset 54 is right after a 40-byte header and also the place of the masks inside the
        // longer ones, so one loop serves both.
        for (size_t i = 0; i < s.masks.size(); ++i) put32(b, 54 + int(i) * 4, s.masks[i]);
    }
    // Stops before an entry that would run into the pixels. With the offset at 1054 and the table
    // at 54, 250 of 256 entries fit. Entry 1 gets the bytes 40, 120, 200; larger sums wrap to a
    // byte, and the fourth byte of an entry stays 0.
    for (int i = 0; i < colors && tableAt + (i + 1) * entry <= offset; ++i)
        for (int k = 0; k < entry; ++k) b[tableAt + i * entry + k] = char(k == 3 ? 0 : i * 40 + k * 80);
    return b;
}

QByteArray bmpOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

QImage solid(QSize size, QRgb colour) {
    QImage img(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    img.fill(colour);
    return img;
}

// ---- the window, with the program directory pointed at a temporary folder ----

class Theory : public AppFixture {
protected:
    // The override is set before the window is shown and before any click, so a test finds just
    // the page files it writes itself. A failed ASSERT here makes GoogleTest skip the test body
    // but still run TearDown.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        pages::setProgramDirOverride(dir.path());
        Form2->Show();
    }
    // The override outlives the fixture object. Left in place, it would send later tests to a
    // folder that is deleted together with dir.
    void TearDown() override {
        pages::setProgramDirOverride({});
        AppFixture::TearDown();
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The file is flushed and closed when f goes out of scope, so a click right after this call
    // reads complete bytes. A failed ASSERT leaves this helper alone, and the calling test goes
    // on.
    void write(const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writePage(const char* name, const QImage& image) { write(name, bmpOf(image)); }
    // Sends the click straight to Image1, whatever lies above it. The default point is the middle
    // of the 800 by 600 picture, well away from Button1.
    void clickPicture(QPoint at = QPoint(400, 300)) { QTest::mouseClick(Form2->Image1, Qt::LeftButton, {}, at); }
    // Renders the window with its child widgets, so it shows what is really drawn, while Picture()
    // gives just the image that was loaded.
    QImage window() const { return Form2->grab().toImage(); }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder.
    QTemporaryDir dir;
};

// The colour every page file of these tests shows at its top-left corner.
const QRgb kPage2 = qRgb(200, 30, 30);
const QRgb kPage1 = qRgb(30, 30, 200);

TEST_F(Theory, StartsOnTheEmbeddedTheoryPage) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/assets/theory.bmp")));
    const QImage& page = Form2->Image1->Picture();
    EXPECT_EQ(page.size(), QSize(800, 600));
    // The near-white page background, outside both panels.
    EXPECT_EQ(window().pixel(3, 3), qRgb(246, 246, 250));
    // The selector names the file the next click tries: 0 stands for "2.bmp", 1 for "1.bmp". It
    // moves only when a load succeeds.
    EXPECT_EQ(Form2->PageSelector(), 0);
}

TEST_F(Theory, ClicksAlternateTwoThenOneAndOnlyLeftClicksOnThePictureCount) {
    writePage("2.bmp", solid({800, 600}, kPage2));
    writePage("1.bmp", solid({800, 600}, kPage1));
    QTest::mouseClick(Form2->Image1, Qt::RightButton, {}, QPoint(400, 300));
    EXPECT_EQ(Form2->PageSelector(), 0);
    // The selector listed is the one after the click, so it already points at the other file:
    // showing "2.bmp" leaves 1.
    const struct { QRgb shown; int selector; } expected[] = {{kPage2, 1}, {kPage1, 0}, {kPage2, 1}};
    for (const auto& e : expected) {
        clickPicture();
        EXPECT_EQ(Form2->Image1->Picture().pixel(0, 0), e.shown);
        EXPECT_EQ(window().pixel(400, 300), e.shown);
        EXPECT_EQ(Form2->PageSelector(), e.selector);
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Form2->isVisible());
}

TEST_F(Theory, WithoutTwoBmpEveryClickFailsAndOneBmpIsNeverTried) {
    // A good "1.bmp" is present on purpose. If a failed click moved the selector on, the second
    // click would load this file and fewer than three errors would be counted.
    writePage("1.bmp", solid({800, 600}, kPage1));
    const QImage before = Form2->Image1->Picture();
    for (int i = 0; i < 3; ++i) clickPicture();
    ASSERT_EQ(errors.size(), 3u);
    for (const QString& e : errors)
        EXPECT_EQ(e, QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("2.bmp")));
    EXPECT_EQ(Form2->PageSelector(), 0);
    EXPECT_EQ(Form2->Image1->Picture(), before);
    EXPECT_EQ(terminations, 0);
}

TEST_F(Theory, PagesComeFromTheExecutablesDirectoryNotTheWorkingDirectory) {
    // Drops the fixture's override, so the real lookup of the program's directory is under test.
    pages::setProgramDirOverride({});
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    // A valid page in the working directory is the bait: a lookup by relative name would load it
    // and report no error.
    QFile f(elsewhere.filePath(QStringLiteral("2.bmp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmpOf(solid({10, 10}, kPage2)));
    f.close();
    clickPicture();
    // Put back before the assertions, since a failing ASSERT returns at once and the folder is
    // deleted on return.
    QDir::setCurrent(oldCwd);
    // The test binary's directory has no page files: the load fails there, naming that path.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QCoreApplication::applicationDirPath() + QStringLiteral("/2.bmp"))) << errors[0].toStdString();
    EXPECT_EQ(Form2->PageSelector(), 0);
}

// Each bad "1.bmp" is met after a good "2.bmp" was shown: the error must leave that page and
// selector 1, and the next click must try the same file again.
struct BadPage {
    const char* name;
    // Called once the good "2.bmp" has been shown, with a path where nothing exists yet.
    std::function<void(const QString& path)> make;  // creates the bad file at path
    QString expected;                                // "%1" stands for the file's full path
};

TEST_F(Theory, BadPageFilesShowAnErrorAndChangeNothing) {
    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(qRgb(1, 2, 3));
    const QByteArray good = bmpOf(big);
    // Returns a maker that holds its own copy of the bytes, to be run later when its table row
    // comes up.
    auto bytes = [](QByteArray b) {
        return [b](const QString& p) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(b);
        };
    };
    // Puts a symbolic link at the page's path, so the loader has to judge what the link leads to
    // and not the link itself.
    auto link = [](const char* target) {
        return [t = QString::fromLatin1(target)](const QString& p) { ASSERT_TRUE(QFile::link(t, p)); };
    };
    // The file name will say .bmp while the content carries a PNG signature, so this row shows
    // that the content decides.
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        big.save(&b, "PNG");
    }
    // A million pixels square, with no pixel data behind the header.
    QByteArray huge = makeBmp({.width = 1, .height = 1});
    // Offsets 18 and 22 are width and height. The 58-byte file now claims 10^12 pixels, about 3 TB
    // at 24 bits, a product that does not fit in 32 bits.
    put32(huge, 18, 1000000);
    put32(huge, 22, 1000000);

    // Some rows could hang a careless loader: opening a FIFO for reading waits for a writer, and
    // /dev/zero never ends. /proc/self/mem counts as a regular file, so it opens, but reading it
    // from address 0 fails, which reaches the separate "Cannot read" text.
    const std::vector<BadPage> cases = {
        {"missing", [](const QString&) {}, "Cannot open file \"%1\". No such file or directory"},
        {"a directory", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         "Cannot open file \"%1\". Is a directory"},
        {"a symbolic link loop", [](const QString& p) { ASSERT_TRUE(QFile::link(p, p)); },
         "Cannot open file \"%1\". Too many levels of symbolic links"},
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
         "Cannot open file \"%1\". Not a regular file"},
        {"a device", link("/dev/zero"), "Cannot open file \"%1\". Not a regular file"},
        {"a file whose reading fails", link("/proc/self/mem"), "Cannot read file \"%1\". Input/output error"},
        {"empty", bytes({}), kNotValid},
        {"truncated in the pixel data", bytes(good.left(good.size() / 2)), kNotValid},
        {"truncated by one byte", bytes(good.chopped(1)), kNotValid},
        {"a PNG renamed", bytes(png), kNotValid},
        {"text", bytes("BM but not a bitmap at all"), kNotValid},
        {"enormous dimensions", bytes(huge), kNotValid},
        {"run-length compressed", bytes(makeBmp({.bitCount = 8, .compression = 1})), kNotValid},
    };
    for (const BadPage& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per row, so nothing that one row creates can disturb the next.
        QTemporaryDir d;
        ASSERT_TRUE(d.isValid());
        pages::setProgramDirOverride(d.path());
        const QString bad = d.filePath(QStringLiteral("1.bmp"));
        {
            QFile f(d.filePath(QStringLiteral("2.bmp")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bmpOf(solid({800, 600}, kPage2)));
        }
        clickPicture();
        ASSERT_EQ(Form2->PageSelector(), 1);
        c.make(bad);
        // From here on, the list counts just the two clicks on the bad file.
        errors.clear();
        clickPicture();
        // The second click proves that the selector stayed at 1. Had it moved to 0, this click
        // would load "2.bmp" and add no error.
        clickPicture();
        ASSERT_EQ(errors.size(), 2u);
        // Calling arg() on a text without a place marker prints a Qt warning, so the fixed text is
        // used as it is.
        const QString expected = c.expected.contains(QStringLiteral("%1")) ? c.expected.arg(bad) : c.expected;
        EXPECT_EQ(errors[0], expected);
        EXPECT_EQ(errors[1], expected);
        EXPECT_EQ(Form2->PageSelector(), 1);
        EXPECT_EQ(window().pixel(400, 300), kPage2);
        EXPECT_TRUE(Form2->isVisible());
        // Back to selector 0 for the next case.
        QFile::remove(bad);
        // QFile::remove takes away files, links and the FIFO but not a directory, which is left to
        // this call. For the other rows nothing is there any more and it does nothing.
        QDir(bad).removeRecursively();
        // QFile::copy refuses to overwrite, so the bad file must be gone first. The good copy lets
        // the next click succeed and bring the selector back to 0.
        ASSERT_TRUE(QFile::copy(d.filePath(QStringLiteral("2.bmp")), bad));
        clickPicture();
        ASSERT_EQ(Form2->PageSelector(), 0);
    }
    EXPECT_EQ(terminations, 0);
}

TEST_F(Theory, UnreadablePermissionsAreReportedWithTheSystemsReason) {
    // Permission bits do not stop root, so the load would succeed and the expected error would not
    // come.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    writePage("2.bmp", solid({10, 10}, kPage2));
    // The temporary folder can still be deleted afterwards, because removing a file depends on the
    // rights of its directory, not its own.
    ASSERT_EQ(::chmod(QFile::encodeName(path("2.bmp")).constData(), 0), 0);
    clickPicture();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path("2.bmp")));
}

TEST_F(Theory, ASymlinkedPageLoads) {
    // The real file lies in another folder under another name, so the page can be reached only by
    // following the link.
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    const QString real = store.filePath(QStringLiteral("page.bmp"));
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmpOf(solid({800, 600}, kPage2)));
    f.close();
    ASSERT_TRUE(QFile::link(real, path("2.bmp")));
    clickPicture();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Form2->Image1->Picture().pixel(0, 0), kPage2);
}

// ---- the pages the program ships ----

// The pages made by the build beside build/korvidan, the directory the program reads them from.
QString shipped(const char* name) { return QDir(QStringLiteral(KORVIDAN_PROGRAM_DIR)).filePath(QString::fromLatin1(name)); }

TEST(ShippedPages, LieBesideTheBuiltProgramAsValidPages) {
    // The lambda runs at once and gives an empty array if the resource cannot be opened.
    // decodePage then yields no image, and the ASSERT below stops the test.
    const QImage theory = pages::decodePage([] {
        QFile f(QStringLiteral(":/assets/theory.bmp"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }()).image;
    ASSERT_FALSE(theory.isNull());
    for (const char* name : {"1.bmp", "2.bmp"}) {
        SCOPED_TRACE(name);
        QFile f(shipped(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << shipped(name).toStdString();
        const QByteArray bytes = f.readAll();
        const pages::BmpCheck check = pages::validateBmp(bytes);
        ASSERT_TRUE(check.valid) << check.reason;
        EXPECT_EQ(check.size, QSize(800, 600));
        // 24 bits per pixel, uncompressed, as the theory page.
        EXPECT_EQ(quint8(bytes[28]), 24);
        // Bytes 28 and 30 are the low bytes of the bit count and the compression field; the cast
        // keeps a signed char from turning negative.
        EXPECT_EQ(quint8(bytes[30]), 0);
        // QImage's comparison also fails when the pixel formats differ, so both sides are
        // converted to RGB32 below and the pixels alone decide.
        const pages::LoadResult page = pages::loadPage(shipped(name));
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        // "1.bmp" is the embedded theory page again; "2.bmp" a page of its own.
        if (name[0] == '1')
            EXPECT_EQ(page.image.convertToFormat(QImage::Format_RGB32), theory.convertToFormat(QImage::Format_RGB32));
        else
            EXPECT_NE(page.image.convertToFormat(QImage::Format_RGB32), theory.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(Theory, ClicksAlternateBetweenTheShippedPages) {
    pages::setProgramDirOverride(QStringLiteral(KORVIDAN_PROGRAM_DIR));
    // The expected pictures come from the same loader the window uses, so this test checks which
    // file is shown and when, not the decoding.
    const QImage two = pages::loadPage(shipped("2.bmp")).image;
    const QImage one = pages::loadPage(shipped("1.bmp")).image;
    // Two null images compare equal, so without these checks the comparisons below could pass with
    // nothing loaded.
    ASSERT_FALSE(two.isNull());
    ASSERT_FALSE(one.isNull());
    const QImage theory = Form2->Image1->Picture();
    for (const QImage& expected : {two, one, two, one}) {
        clickPicture();
        EXPECT_EQ(Form2->Image1->Picture(), expected);
    }
    // "1.bmp" brings the theory page back.
    EXPECT_EQ(Form2->Image1->Picture().convertToFormat(QImage::Format_RGB32), theory.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(errors.empty());
}

// A copy of the shipped pages with one of them taken away: every click names the missing file,
// and nothing else changes.
TEST_F(Theory, WithAShippedPageTakenAwayTheClickIsRefused) {
    // Works on copies, so that removing and renaming pages leaves the built program's own files
    // alone.
    for (const char* name : {"1.bmp", "2.bmp"}) ASSERT_TRUE(QFile::copy(shipped(name), path(name)));
    ASSERT_TRUE(QFile::remove(path("2.bmp")));
    clickPicture();
    clickPicture();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("2.bmp")));
    EXPECT_EQ(Form2->PageSelector(), 0);

    // Now the opposite case: "2.bmp" is back and "1.bmp" is away, so the first click succeeds and
    // the second must fail with the selector held at 1.
    ASSERT_TRUE(QFile::copy(shipped("2.bmp"), path("2.bmp")));
    ASSERT_TRUE(QFile::rename(path("1.bmp"), path("1.bmp.away")));
    errors.clear();
    clickPicture();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Form2->PageSelector(), 1);
    const QImage shown = Form2->Image1->Picture();
    clickPicture();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path("1.bmp")));
    EXPECT_EQ(Form2->PageSelector(), 1);
    EXPECT_EQ(Form2->Image1->Picture(), shown);
}

// The installed program is started as bin/korvidan, a link to the executable that lies beside
// its pages: the program's directory is the executable's, the link resolved. Run here with this
// test program started through a link of its own.
TEST(ProgramDir, IsTheExecutablesThroughASymbolicLink) {
    // This test runs in two processes. The child, marked by the variable, prints its program
    // directory and returns here; the parent starts it and reads the output.
    if (qEnvironmentVariableIsSet("KORVIDAN_SAY_PROGRAM_DIR")) {
        std::printf("program-dir=%s\n", qPrintable(pages::programDir()));
        return;
    }
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString link = elsewhere.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), link));
    QProcess child;
    // Starts from the inherited environment, so that settings the test program needs to run, such
    // as library paths, reach the child too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVIDAN_SAY_PROGRAM_DIR"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The filter limits the child to this test. The variable matters as much: without it, the
    // child would start a child of its own, and so on without end.
    child.start(link, {QStringLiteral("--gtest_filter=ProgramDir.IsTheExecutablesThroughASymbolicLink")});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    // The expected text shows that programDir() ends in a slash. The line break after it rules out
    // a longer path that merely begins the same way.
    EXPECT_TRUE(out.contains(QStringLiteral("program-dir=%1/\n").arg(QCoreApplication::applicationDirPath())))
        << out.toStdString();
    EXPECT_FALSE(out.contains(elsewhere.path())) << out.toStdString();
}

// ---- pages of other sizes ----

TEST_F(Theory, PagesAreDrawnAtTheirOwnSizeUnderTheButton) {
    // A page whose every pixel tells where it is: cut off means (799,599) shows page (799,599).
    QImage big(1000, 700, QImage::Format_RGB32);
    // Red and green repeat every 256 pixels, and blue tells the repeats apart. Pixel (799,599)
    // gets red 31, green 87 and blue 3 * 16 + 2 = 50, so a scaled or shifted page would show other
    // values at the points checked.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    writePage("2.bmp", big);
    writePage("1.bmp", solid({300, 200}, kPage1));
    const QPoint buttonCentre = Form2->Button1->geometry().center();
    EXPECT_EQ(Form2->Button1->geometry(), QRect(717, 8, 75, 25));

    clickPicture();
    QImage shot = window();
    EXPECT_EQ(shot.size(), QSize(800, 600));
    for (QPoint p : {QPoint(0, 0), QPoint(799, 599), QPoint(400, 300), QPoint(799, 0), QPoint(0, 599)})
        EXPECT_EQ(shot.pixel(p), big.pixel(p)) << p.x() << "," << p.y();
    // At this point the button must hide the page.
    EXPECT_NE(shot.pixel(buttonCentre), big.pixel(buttonCentre));

    clickPicture();
    shot = window();
    EXPECT_EQ(shot.pixel(0, 0), kPage1);
    // The last pixel inside the 300 by 200 page; (300,0) and (0,200) below are the first ones
    // outside it. The window colour there also shows that nothing of the larger page is left
    // behind.
    EXPECT_EQ(shot.pixel(299, 199), kPage1);
    for (QPoint p : {QPoint(300, 0), QPoint(0, 200), QPoint(799, 599), QPoint(500, 400)})
        EXPECT_EQ(shot.pixel(p), kFace) << p.x() << "," << p.y();
    // The button still lies on top; a click there closes the window and loads nothing.
    EXPECT_EQ(Form2->childAt(buttonCentre), Form2->Button1);
    // Sent to the native window rather than to Image1, so Qt itself picks the widget under the
    // point, as for a real click. clickPicture would bypass the button.
    QTest::mouseClick(Form2->windowHandle(), Qt::LeftButton, {}, buttonCentre);
    EXPECT_FALSE(Form2->isVisible());
    // Two page flips had brought the selector back to 0. A click that reached the picture would
    // have loaded "2.bmp" and left 1.
    EXPECT_EQ(Form2->PageSelector(), 0);
    EXPECT_TRUE(errors.empty());
}

// ---- closing and reopening, the language ----

TEST_F(Theory, ReopeningFromTheMenuKeepsPageAndSelector) {
    // SetUp has already shown the window, and the menu entry has to be what opens it here.
    Form2->Hide();
    writePage("2.bmp", solid({800, 600}, kPage2));
    writePage("1.bmp", solid({800, 600}, kPage1));
    goToMain();
    Form1->heory1->trigger();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form2->isShownModal());
    clickPicture();
    Form2->Button1->click();
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    Form1->heory1->trigger();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_EQ(window().pixel(400, 300), kPage2);
    // The selector also survived the closing: still 1, so this click brings "1.bmp" and not
    // "2.bmp" again.
    clickPicture();
    EXPECT_EQ(window().pixel(400, 300), kPage1);
    EXPECT_TRUE(modalShown.empty());
    EXPECT_EQ(terminations, 0);
}

TEST_F(Theory, InEnglishTheButtonReadsExitAndStillOnlyCloses) {
    // Sets the state without a click, so the caption has to follow the checked button and not the
    // mouse.
    Form4->RadioButton4->setChecked(true);
    EXPECT_EQ(Form2->Button1->text(), QStringLiteral("Exit"));
    Form2->Button1->click();
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(terminations, 0);
    // The theory window is closed by now, so this also shows that a hidden window gets its new
    // caption.
    Form4->RadioButton3->setChecked(true);
    EXPECT_EQ(Form2->Button1->text(), QStringLiteral("Выход"));
}

// ---- the bitmap checks on their own ----

struct Variant {
    const char* name;
    BmpSpec spec;
    const char* refusal;  // nullptr: a valid bitmap
};

TEST(ValidateBmp, AcceptsTheBitmapKindsItShouldAndRefusesTheRest) {
    const std::vector<quint32> rgb565 = {0xF800, 0x07E0, 0x001F};
    // The order is that of the file: red, green, blue, then alpha.
    const std::vector<quint32> argb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    // Each row names only the fields that differ from the valid 4 by 3, 24-bit default. In the
    // mask rows, 0xF100 has bits 12 to 15 and bit 8 set with a gap between, 0x0FE0 shares bit 11
    // with 0xF800, and 0xFF800000 shares bit 23 with red. Seven colours allow the indices 0 to 6,
    // so fill 6 passes and fill 7 is refused.
    const std::vector<Variant> variants = {
        {"24-bit", {}, nullptr},
        {"24-bit top-down", {.height = -3}, nullptr},
        {"core header 24-bit", {.headerSize = 12}, nullptr},
        {"core header 8-bit", {.bitCount = 8, .headerSize = 12}, nullptr},
        {"1-bit", {.bitCount = 1}, nullptr},
        {"4-bit", {.bitCount = 4}, nullptr},
        {"8-bit", {.bitCount = 8}, nullptr},
        {"8-bit, short colour table used in range", {.bitCount = 8, .colorsUsed = 7, .fill = 6}, nullptr},
        {"16-bit", {.bitCount = 16}, nullptr},
        {"16-bit 565 bit fields", {.bitCount = 16, .compression = 3, .masks = rgb565}, nullptr},
        {"32-bit", {.bitCount = 32}, nullptr},
        {"32-bit v4 bit fields", {.bitCount = 32, .headerSize = 108, .compression = 3, .masks = argb}, nullptr},
        {"32-bit v5 bit fields", {.bitCount = 32, .headerSize = 124, .compression = 3, .masks = argb}, nullptr},
        {"8-bit v5", {.bitCount = 8, .headerSize = 124}, nullptr},

        {"unknown header size", {.headerSize = 64}, "unknown info header size"},
        {"two planes", {.planes = 2}, "planes is not 1"},
        {"2-bit", {.bitCount = 2}, "unknown bit count"},
        {"16-bit core header", {.bitCount = 16, .headerSize = 12}, "bit count not allowed with the core header"},
        {"zero width", {.width = 0}, "empty or negative size"},
        {"negative width", {.width = -4}, "empty or negative size"},
        {"zero height", {.height = 0}, "empty or negative size"},
        {"side over the cap", {.width = pages::kMaxSidePx + 1, .height = 1}, "dimensions too large"},
        {"RLE8", {.bitCount = 8, .compression = 1}, "run-length compression is not accepted"},
        {"RLE4", {.bitCount = 4, .compression = 2}, "run-length compression is not accepted"},
        {"JPEG inside", {.compression = 4}, "unknown compression"},
        {"bit fields at 24 bits", {.compression = 3, .masks = rgb565}, "bit fields need 16 or 32 bits"},
        {"empty mask", {.bitCount = 16, .compression = 3, .masks = {0xF800, 0, 0x1F}}, "empty colour mask"},
        {"mask with a gap", {.bitCount = 16, .compression = 3, .masks = {0xF100, 0x07E0, 0x1F}},
         "colour mask not one run of bits inside the pixel"},
        {"mask wider than the pixel", {.bitCount = 16, .compression = 3, .masks = {0xF0000, 0x07E0, 0x1F}},
         "colour mask not one run of bits inside the pixel"},
        {"overlapping masks", {.bitCount = 16, .compression = 3, .masks = {0xF800, 0x0FE0, 0x1F}},
         "colour masks overlap"},
        {"alpha over red", {.bitCount = 32, .headerSize = 124, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF800000}},
         "colour masks overlap"},
        {"colour table too long", {.bitCount = 4, .colorsUsed = 17}, "colour table larger than the bit count allows"},
        {"pixels start inside the colour table", {.bitCount = 8, .pixelOffset = 54 + 1000}, "pixel data overlaps the headers"},
        {"index past the colour table", {.bitCount = 8, .colorsUsed = 7, .fill = 7},
         "pixel with a colour index past the colour table"},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const QByteArray file = makeBmp(v.spec);
        const pages::BmpCheck check = pages::validateBmp(file);
        if (!v.refusal) {
            EXPECT_TRUE(check.valid) << check.reason;
            // What the check accepts must also decode, or the two would disagree about which files
            // are pages.
            const pages::LoadResult page = pages::decodePage(file);
            EXPECT_TRUE(page.error.isEmpty());
            // A negative height only tells the row order, so the decoded picture has the absolute
            // value.
            EXPECT_EQ(page.image.size(), QSize(v.spec.width, std::abs(v.spec.height)));
        } else {
            EXPECT_FALSE(check.valid);
            EXPECT_STREQ(check.reason, v.refusal);
            // The detailed reason stops at validateBmp; decodePage answers each refusal with the
            // same general text.
            EXPECT_EQ(pages::decodePage(file).error, kNotValid);
        }
    }
}

// A picture that would take more memory than Qt's image allocation limit is refused by the
// decoder, not drawn: lowered here so that a small file exceeds it.
TEST(ValidateBmp, APictureOverQtsAllocationLimitIsNotValid) {
    const int before = QImageReader::allocationLimit();
    // The limit is 1,048,576 bytes. 600 * 600 pixels at 4 bytes each need 1,440,000 once decoded.
    QImageReader::setAllocationLimit(1);  // MiB
    const QByteArray file = makeBmp({.width = 600, .height = 600});  // 1.08 MB of pixels, 1.44 MB decoded
    // The allocation limit plays no part in this check, so the refusal below has to come from the
    // decoder.
    EXPECT_TRUE(pages::validateBmp(file).valid);
    const pages::LoadResult page = pages::decodePage(file);
    // The limit holds for the whole process, so it is restored before any expectation is tested.
    QImageReader::setAllocationLimit(before);
    EXPECT_TRUE(page.image.isNull());
    EXPECT_EQ(page.error, kNotValid);
    EXPECT_TRUE(pages::decodePage(file).error.isEmpty());  // the same file within the usual limit
}

TEST(ValidateBmp, RefusesEveryProperPrefixOfAValidFile) {
    // Three layouts, so that the cuts fall into each kind of region: plain headers and pixels, a
    // colour table, and a long header with masks. The files are 90, 78 and 186 bytes long.
    for (const BmpSpec& spec : {BmpSpec{}, BmpSpec{.bitCount = 8, .colorsUsed = 3},
                                BmpSpec{.bitCount = 32, .headerSize = 124, .compression = 3,
                                        .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}}) {
        const QByteArray file = makeBmp(spec);
        ASSERT_TRUE(pages::validateBmp(file).valid);
        // Starts with the empty file and ends one byte short of the full one, so a single missing
        // pixel byte must be noticed too.
        for (qsizetype n = 0; n < file.size(); ++n)
            EXPECT_FALSE(pages::validateBmp(file.left(n)).valid) << "prefix of " << n << " bytes";
    }
}

TEST(ValidateBmp, TopDownAndBottomUpRowsDecodeTheSamePicture) {
    // Row 0 of the file holds bright pixels, the other rows dark ones.
    for (int height : {3, -3}) {
        QByteArray file = makeBmp({.height = height});
        // Four pixels of 3 bytes fill 12 bytes exactly, so the row has no padding and the next row
        // is not touched.
        const int rowBytes = 12;
        std::memset(file.data() + 54, 0xFF, rowBytes);
        const QImage img = pages::decodePage(file).image;
        ASSERT_FALSE(img.isNull());
        // With a positive height the first stored row is the bottom one, row 2 of 3; with a
        // negative height it is the top one, row 0. Row 1 is the middle either way and must stay
        // dark.
        const int brightRow = height > 0 ? 2 : 0;
        EXPECT_EQ(img.pixel(0, brightRow), qRgb(255, 255, 255)) << height;
        EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 0)) << height;
    }
}

}  // namespace
