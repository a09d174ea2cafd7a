// The files the program writes and reads. Each of its three writers (the report, the results
// file, a chart picture) replaces only a regular file or makes a new name in an existing folder,
// keeps the replaced file's owner and permission bits, leaves a link a link and nothing beside
// the file; anything else is refused in one line that says what the path is, and left as it was.
// The results loader reads only regular files and never waits on a FIFO.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <grp.h>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "exercise/Results.h"
#include "files/RegularFile.h"
#include "files/Shown.h"
#include "report/Report.h"
#include "toolkit/Form.h"
#include "plot/Picture.h"
#include "windows/Export.h"

namespace {

using language::English;
using language::Russian;

// Serves as a user id and a group id alike: inChild passes it to setgid and setuid, and the chown
// helper sets both from one number.
constexpr uid_t kNobody = 65534;
// The mark of an unwritten file. A successful write is recognised by contents that differ from
// this, so no writer's output may equal it.
const QByteArray kEarlier = "earlier contents\n";

// Asks for the effective user, since that is what decides whether mknod, lchown to another user
// and setuid will succeed. Cases that need them are skipped when this is false.
bool root() { return ::geteuid() == 0; }

// The date is fixed and in UTC, so the fixture takes nothing from the clock or the local time
// zone.
exercise::Results someResults() {
    return exercise::resultsFor(*exercise::deal(1, 3), QDateTime(QDate(2025, 1, 1), QTime(8, 0), QTimeZone::utc()));
}

plot::Picture somePicture() {
    return {[](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::blue); }, QSizeF(40, 30), QStringLiteral("t"), QStringLiteral("t")};
}

// One of the program's writers, with a suffix it takes.
struct Writer {
    const char* name;
    // Given without its dot, which nameIn puts in.
    const char* suffix;
    // Returns an empty string when the file was written, otherwise the refusal in the language
    // asked for.
    std::function<QString(const QString& path, language::Language)> write;
};
// Each call builds its state, results or picture afresh, so one write cannot influence the next
// through the data it is given.
const Writer kWriters[] = {
    {"report", "json", [](const QString& p, language::Language l) { return report::writeFile(report::State{}, p, l); }},
    {"results", "json", [](const QString& p, language::Language l) { return exercise::saveFile(someResults(), p, l); }},
    {"picture", "svg", [](const QString& p, language::Language l) { return plot::save(somePicture(), p, l); }},
};

// Describes a link itself unless follow is set. A failed call is recorded by EXPECT, because
// ASSERT works only in void functions; the caller then gets a zeroed struct, whose kind matches
// none of the S_IF values.
struct stat statOf(const QString& path, bool follow = false) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    EXPECT_EQ(follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st), 0) << name.constData();
    return st;
}
// Uses lstat, so a link that leads nowhere counts as existing. The writing test relies on this
// when it decides whether a write should add a name to the folder.
bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}
mode_t kindOf(const QString& path) { return statOf(path).st_mode & S_IFMT; }
// Keeps the set-id and sticky bits along with the nine permission bits and drops the kind: a
// regular file with st_mode 0100640 gives 0640.
mode_t permissionsOf(const QString& path) { return statOf(path).st_mode & 07777; }
// The contents of a regular file (through links); nothing for anything else, which could block.
QByteArray contents(const QString& path) {
    struct stat st {};
    // The kind is checked before the open, because opening a FIFO for reading waits for a writer.
    // A missing file and an irregular one both give an empty array, so callers that need proof of
    // a write must also check for emptiness.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QString linkOf(const QString& path) {
    char target[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. The
    // target comes back as stored, relative if it was made so; a path that is not a link gives a
    // null string.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(target, n));
}
// The permissions an ordinary newly created file gets: with a mask of 022, 0666 becomes 0644.
mode_t createdMode() {
    // The mask can only be read by setting it, so it is zero until the next call puts it back. It
    // belongs to the whole process: a file made by another thread in between would be created
    // unmasked.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Every name in the folder and its subfolders, hidden ones too: what a write may leave behind.
QStringList everything(const QString& folder) {
    QStringList names;
    // Without QDir::System the listing would leave out FIFOs, sockets and device nodes, and
    // without QDir::Hidden a temporary file whose name starts with a dot.
    for (const QFileInfo& i : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        names << i.fileName();
        // Links to folders are listed but not entered, so the walk stays within the folder and
        // cannot run round a loop. A file in a subfolder appears as "real/file.json", after its
        // folder's own entry "real".
        if (i.isDir() && !i.isSymLink())
            for (const QString& inner : everything(i.filePath())) names << i.fileName() + QLatin1Char('/') + inner;
    }
    return names;
}

// A failed ASSERT here returns only from this helper; the test is marked failed but its caller
// carries on.
void makeFile(const QString& path, mode_t mode, const QByteArray& bytes = kEarlier) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.close();
    // The mode is set after creation because the mode of a new file passes through the umask,
    // while chmod sets exactly the bits given.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
// The target is stored as written, not resolved. A relative one is looked up from the link's own
// folder, so the cases can pass bare names wherever the tests are run from.
void makeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}
void makeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); }
// A socket's name stays in the folder after its socket is closed.
void makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path is a short fixed array, so a long temporary folder name fails here instead of
    // overrunning it. The strict comparison leaves room for a terminating zero, already there
    // because the address was zeroed.
    ASSERT_LT(size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // It is bind that creates the name in the file system.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}
void makeDevice(const QString& path) {
    // Making a device node takes root's privileges, which is why the cases that call this are
    // marked Who::Root or rootOnly.
    ASSERT_EQ(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
}
// Sets user and group to the same number; lchown would change a link itself and not the file it
// names.
void chown(const QString& path, uid_t user) { ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, user), 0); }

// Runs fn in a child process and returns what it returned, or why the child failed: as the user
// nobody for what only an ordinary user meets (the tests run as root), and with a generous time
// limit, so that a call that would wait for ever ends the test with a failure instead of holding it.
QString inChild(const std::function<QString()>& fn, bool asNobody = false) {
    // Carries the answer from the child to the parent. After the fork memory is no longer shared,
    // so what fn changes in captured variables, or records as a gtest failure, is lost; only its
    // returned text and its effects on files remain.
    int out[2];
    if (::pipe(out) != 0) return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::alarm(20);
        // The order matters: groups and the group id go first, because after setuid the process no
        // longer has the right to change them. If a step fails the child exits with 3 and never
        // runs fn with root's rights.
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        const QByteArray answer = fn().toUtf8();
        ::_exit(::write(out[1], answer.constData(), size_t(answer.size())) == answer.size() ? 0 : 4);
    }
    ::close(out[1]);
    QByteArray answer;
    char buffer[4096];
    // Ends when the last write end is closed, which is why the parent has closed its own copy
    // above. Reading comes before waitpid: a child with an answer larger than the pipe's buffer
    // would otherwise block in write while the parent waited for it to exit.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // SIGALRM is not handled in the child, so the alarm kills it and shows up here as the
    // terminating signal.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return QStringLiteral("the child waited");
    // The number shown is the raw wait status, not the exit code: exit code 3 appears as 768 and 4
    // as 1024. The text is never empty, so a broken child cannot pass for a successful write.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return QStringLiteral("the child failed: %1").arg(status);
    return QString::fromUtf8(answer);
}

// Anyone runs under whatever user started the tests. Root and Nobody both need the tests to run as
// root; for Nobody only the write itself is done as that user, while preparation and checks stay
// with root.
enum class Who { Anyone, Root, Nobody };

// A target prepared in the folder: the path written to, the refusal expected (none: written),
// and what must hold of the folder afterwards besides the file's kind and contents.
struct WriteCase {
    const char* what;
    Who who;
    // Creates what the case needs and returns the path to write to, without writing there itself.
    std::function<QString(const QDir&, const QString& suffix)> prepare;
    const char* refusal;  // part of the English refusal, or null when the write succeeds
    // Runs in the test's own process after the checks common to all cases; left empty when those
    // are enough.
    std::function<void(const QDir&, const QString& target)> after = {};
};

// The target's name in the prepared folder.
QString nameIn(const QDir& d, const char* base, const QString& suffix) {
    // The base may include a subfolder: "real/file" with suffix "json" gives real/file.json inside
    // d.
    return d.filePath(QString::fromLatin1(base) + QLatin1Char('.') + suffix);
}

const std::vector<WriteCase>& writeCases() {
    // Built once and used by all the writers. The functions capture nothing and receive the folder
    // and the suffix as arguments, so no case keeps state from one writer to the next.
    static const std::vector<WriteCase> cases = {
        {"a new name in an existing folder", Who::Anyone,
         [](const QDir& d, const QString& s) { return nameIn(d, "new", s); }, nullptr,
         [](const QDir&, const QString& t) {
             EXPECT_EQ(kindOf(t), mode_t(S_IFREG));
             EXPECT_EQ(permissionsOf(t), createdMode());
         }},
        {"a regular file of mode 0640", Who::Anyone,
         [](const QDir& d, const QString& s) {
             // With the common mask of 022 a newly created file would get 0644, so a writer that
             // forgets to carry the mode over is noticed.
             makeFile(nameIn(d, "old", s), 0640);
             return nameIn(d, "old", s);
         },
         nullptr, [](const QDir&, const QString& t) { EXPECT_EQ(permissionsOf(t), mode_t(0640)); }},
        {"a link to a regular file in another folder", Who::Anyone,
         [](const QDir& d, const QString& s) {
             d.mkdir(QStringLiteral("real"));
             makeFile(nameIn(d, "real/file", s), 0600);
             makeLink(QStringLiteral("real/file.") + s, nameIn(d, "link", s));
             return nameIn(d, "link", s);
         },
         nullptr,
         [](const QDir& d, const QString& t) {
             EXPECT_EQ(kindOf(t), mode_t(S_IFLNK)) << "the link stays a link";
             // The suffix is not passed to this function, so it is taken back from the target's
             // name.
             EXPECT_EQ(linkOf(t), QStringLiteral("real/file.") + QFileInfo(t).suffix());
             const QString real = d.filePath(QStringLiteral("real/file.") + QFileInfo(t).suffix());
             EXPECT_NE(contents(real), kEarlier) << "the file it names is written";
             EXPECT_EQ(permissionsOf(real), mode_t(0600));
         }},
        {"a chain of two links", Who::Anyone,
         [](const QDir& d, const QString& s) {
             makeFile(nameIn(d, "file", s), 0604);
             makeLink(QStringLiteral("file.") + s, nameIn(d, "first", s));
             makeLink(QStringLiteral("first.") + s, nameIn(d, "second", s));
             return nameIn(d, "second", s);
         },
         nullptr,
         [](const QDir& d, const QString& t) {
             const QString s = QFileInfo(t).suffix();
             EXPECT_EQ(kindOf(t), mode_t(S_IFLNK));
             // The middle link is checked as well: a writer that followed only one step would
             // replace it with a regular file and leave the last file as it was.
             EXPECT_EQ(kindOf(nameIn(d, "first", s)), mode_t(S_IFLNK));
             EXPECT_NE(contents(nameIn(d, "file", s)), kEarlier);
             EXPECT_EQ(permissionsOf(nameIn(d, "file", s)), mode_t(0604));
         }},
        {"a FIFO", Who::Anyone,
         [](const QDir& d, const QString& s) {
             // Nothing has the FIFO open for reading, so an ordinary open for writing would wait.
             // The refusal has to come from looking at the path's kind.
             makeFifo(nameIn(d, "fifo", s));
             return nameIn(d, "fifo", s);
         },
         "it is a FIFO, not a regular file.", [](const QDir&, const QString& t) { EXPECT_EQ(kindOf(t), mode_t(S_IFIFO)); }},
        {"a link to a FIFO", Who::Anyone,
         [](const QDir& d, const QString& s) {
             makeFifo(d.filePath(QStringLiteral("fifo")));
             // Through a link the refusal says "which is", speaking of the link's target, where a
             // FIFO named directly gets "it is".
             makeLink(QStringLiteral("fifo"), nameIn(d, "link", s));
             return nameIn(d, "link", s);
         },
         "which is a FIFO, not a regular file.",
         [](const QDir& d, const QString& t) {
             EXPECT_EQ(kindOf(t), mode_t(S_IFLNK));
             EXPECT_EQ(kindOf(d.filePath(QStringLiteral("fifo"))), mode_t(S_IFIFO));
         }},
        {"a socket", Who::Anyone,
         [](const QDir& d, const QString& s) {
             makeSocket(nameIn(d, "socket", s));
             return nameIn(d, "socket", s);
         },
         "it is a socket, not a regular file.", [](const QDir&, const QString& t) { EXPECT_EQ(kindOf(t), mode_t(S_IFSOCK)); }},
        {"a folder", Who::Anyone,
         [](const QDir& d, const QString& s) {
             d.mkdir(QStringLiteral("folder.") + s);
             return nameIn(d, "folder", s);
         },
         "it is a folder, not a regular file.", [](const QDir&, const QString& t) { EXPECT_EQ(kindOf(t), mode_t(S_IFDIR)); }},
        {"a link that leads nowhere", Who::Anyone,
         [](const QDir& d, const QString& s) {
             // A writer that followed this link would create the missing file, which the
             // comparison of folder listings would show as an extra name.
             makeLink(QStringLiteral("missing.") + s, nameIn(d, "dangling", s));
             return nameIn(d, "dangling", s);
         },
         "it is a symbolic link that leads nowhere."},
        {"a loop of links", Who::Anyone,
         [](const QDir& d, const QString& s) {
             // Each link names the other, so resolving either one never reaches a file.
             makeLink(QStringLiteral("b.") + s, nameIn(d, "a", s));
             makeLink(QStringLiteral("a.") + s, nameIn(d, "b", s));
             return nameIn(d, "a", s);
         },
         "it is a loop of symbolic links."},
        {"a missing folder", Who::Anyone,
         [](const QDir& d, const QString& s) { return nameIn(d, "missing/new", s); }, "the folder \""},
        {"a name the system's encoding cannot hold", Who::Anyone,
         [](const QDir& d, const QString& s) { return d.filePath(QStringLiteral("bad") + QChar(0xD800) + QLatin1Char('.') + s); },
         "its name is not valid in the system's encoding."},
        {"a device node", Who::Root,
         [](const QDir& d, const QString& s) {
             makeDevice(nameIn(d, "nul", s));
             return nameIn(d, "nul", s);
         },
         "it is a device, not a regular file.", [](const QDir&, const QString& t) { EXPECT_EQ(kindOf(t), mode_t(S_IFCHR)); }},
        {"a link to a device node", Who::Root,
         [](const QDir& d, const QString& s) {
             makeDevice(d.filePath(QStringLiteral("nul")));
             makeLink(QStringLiteral("nul"), nameIn(d, "r", s));
             return nameIn(d, "r", s);
         },
         "which is a device, not a regular file.",
         [](const QDir& d, const QString&) { EXPECT_EQ(kindOf(d.filePath(QStringLiteral("nul"))), mode_t(S_IFCHR)); }},
        {"another user's file, written by root", Who::Root,
         [](const QDir& d, const QString& s) {
             makeFile(nameIn(d, "theirs", s), 0640);
             // The writer runs as root here, so a replacement file would belong to root unless its
             // owner and group were set back; all three of owner, group and mode are checked.
             chown(nameIn(d, "theirs", s), kNobody);
             return nameIn(d, "theirs", s);
         },
         nullptr,
         [](const QDir&, const QString& t) {
             EXPECT_EQ(statOf(t).st_uid, kNobody);
             EXPECT_EQ(statOf(t).st_gid, gid_t(kNobody));
             EXPECT_EQ(permissionsOf(t), mode_t(0640));
         }},
        {"a file the user may only read, in a folder where it could be replaced", Who::Nobody,
         [](const QDir& d, const QString& s) {
             makeFile(nameIn(d, "readonly", s), 0444);
             // The file is given to nobody and its folder is open to all, so neither ownership nor
             // the folder stands in the way: a rename over it would succeed. The refusal must come
             // from the file's own mode, 0444.
             chown(nameIn(d, "readonly", s), kNobody);
             return nameIn(d, "readonly", s);
         },
         "it is read-only for this user.", [](const QDir&, const QString& t) { EXPECT_EQ(permissionsOf(t), mode_t(0444)); }},
        {"another user's file the user may write", Who::Nobody,
         [](const QDir& d, const QString& s) {
             // The file stays root's. Mode 0666 lets nobody write to it, but a replacement made by
             // nobody would belong to nobody, and an ordinary user cannot give a file to root.
             makeFile(nameIn(d, "roots", s), 0666);
             return nameIn(d, "roots", s);
         },
         "its owner and group could not be kept",
         [](const QDir&, const QString& t) {
             EXPECT_EQ(statOf(t).st_uid, uid_t(0));
             EXPECT_EQ(permissionsOf(t), mode_t(0666));
         }},
    };
    return cases;
}

}  // namespace

TEST(Writing, OnlyRegularFilesAreReplacedAndTheyKeepTheirOwnerAndMode) {
    for (const Writer& w : kWriters) {
        for (const WriteCase& c : writeCases()) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.what);
            // Cases for another user need root to set them up; as an ordinary user the first
            // kind cannot be made, and the second is the test's own user.
            if (c.who != Who::Anyone && !root()) continue;
            // A new folder for each pairing of writer and case, so names never collide and the
            // listing holds only what the case put there.
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QDir d(dir.path());
            // QTemporaryDir makes a folder only its owner can enter, so the child running as
            // nobody could not otherwise reach the target or create anything beside it.
            if (c.who == Who::Nobody) ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            const QString target = c.prepare(d, QString::fromLatin1(w.suffix));
            // These three are taken after the preparation and before the write, so any difference
            // found later comes from the writer.
            const QStringList before = everything(dir.path());
            const bool existed = exists(target);
            const QByteArray earlier = contents(target);

            // The child's changes to files are visible here although its memory is not, so the
            // checks below serve both ways of running the write.
            const QString english = c.who == Who::Nobody ? inChild([&] { return w.write(target, English); }, true) : w.write(target, English);
            if (!c.refusal) {
                EXPECT_EQ(english, QString());
                QStringList expected = before;
                // A link's name already existed, so writing through one must add nothing to the
                // listing.
                if (!existed) expected << QFileInfo(target).fileName();
                // The lists are compared in order, and an appended name would stand last instead
                // of in its place by name.
                expected.sort();
                EXPECT_EQ(everything(dir.path()), expected) << "nothing left beside the file";
                // Needed besides the next check: contents gives an empty array for a missing or
                // irregular file, which would also differ from the earlier contents.
                EXPECT_FALSE(contents(target).isEmpty());
                EXPECT_NE(contents(target), kEarlier);
            } else {
                EXPECT_TRUE(english.contains(QString::fromUtf8(c.refusal))) << english.toStdString();
                EXPECT_TRUE(english.contains(files::shown(target))) << "names the path: " << english.toStdString();
                EXPECT_FALSE(english.contains(QLatin1Char('\n')));
                EXPECT_EQ(everything(dir.path()), before) << "nothing made or removed";
                // For a FIFO, socket, folder or device both sides are empty, so it is the case's
                // own check of the kind that shows it is still there.
                EXPECT_EQ(contents(target), earlier) << "nothing changed";
                if (c.who != Who::Nobody) {
                    // A second attempt on the same target must be refused too, so the check below
                    // sees what is left after both.
                    const QString russian = w.write(target, Russian);
                    EXPECT_FALSE(russian.isEmpty());
                    EXPECT_NE(russian, english);
                    EXPECT_FALSE(russian.contains(QLatin1Char('\n')));
                }
            }
            // Calling an empty std::function would throw, and some cases leave this one out.
            if (c.after) c.after(d, target);
        }
    }
}

// ---- reading ------------------------------------------------------------------------------------

namespace {

struct ReadCase {
    const char* what;
    bool rootOnly;
    std::function<QString(const QDir&)> prepare;
    const char* refusal;  // part of the English refusal, or null when the file loads
};

// A void function, since ASSERT_EQ needs one; the cases call it first and then return the path
// themselves.
void saved(const QString& path) { ASSERT_EQ(exercise::saveFile(someResults(), path, English), QString()); }

}  // namespace

TEST(Reading, TheResultsLoaderReadsRegularFilesOnlyAndNeverWaits) {
    const ReadCase cases[] = {
        {"a results file", false, [](const QDir& d) { return saved(d.filePath(QStringLiteral("r.json"))), d.filePath(QStringLiteral("r.json")); }, nullptr},
        {"a link to a results file", false,
         [](const QDir& d) {
             saved(d.filePath(QStringLiteral("r.json")));
             makeLink(QStringLiteral("r.json"), d.filePath(QStringLiteral("link.json")));
             return d.filePath(QStringLiteral("link.json"));
         },
         nullptr},
        {"a FIFO no one writes to", false,
         [](const QDir& d) {
             makeFifo(d.filePath(QStringLiteral("f.json")));
             return d.filePath(QStringLiteral("f.json"));
         },
         "it is a FIFO, not a regular file."},
        {"a link to a FIFO", false,
         [](const QDir& d) {
             makeFifo(d.filePath(QStringLiteral("f")));
             makeLink(QStringLiteral("f"), d.filePath(QStringLiteral("f.json")));
             return d.filePath(QStringLiteral("f.json"));
         },
         "which is a FIFO, not a regular file."},
        {"a socket", false,
         [](const QDir& d) {
             makeSocket(d.filePath(QStringLiteral("s.json")));
             return d.filePath(QStringLiteral("s.json"));
         },
         "it is a socket, not a regular file."},
        {"a folder", false,
         [](const QDir& d) {
             d.mkdir(QStringLiteral("r.json"));
             return d.filePath(QStringLiteral("r.json"));
         },
         "it is a folder, not a regular file."},
        {"a link that leads nowhere", false,
         [](const QDir& d) {
             makeLink(QStringLiteral("missing"), d.filePath(QStringLiteral("r.json")));
             return d.filePath(QStringLiteral("r.json"));
         },
         "it is a symbolic link that leads nowhere."},
        {"a loop of links", false,
         [](const QDir& d) {
             makeLink(QStringLiteral("b.json"), d.filePath(QStringLiteral("a.json")));
             makeLink(QStringLiteral("a.json"), d.filePath(QStringLiteral("b.json")));
             return d.filePath(QStringLiteral("a.json"));
         },
         "it is a loop of symbolic links."},
        {"no such file", false, [](const QDir& d) { return d.filePath(QStringLiteral("none.json")); }, "there is no such file."},
        {"a device", true,
         [](const QDir& d) {
             makeDevice(d.filePath(QStringLiteral("nul.json")));
             return d.filePath(QStringLiteral("nul.json"));
         },
         "it is a device, not a regular file."},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && !root()) continue;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = c.prepare(QDir(dir.path()));
        // In a child: a load that waits on the FIFO would hold the test.
        const QString answer = inChild([&] {
            const exercise::Outcome<exercise::Results> r = exercise::loadFile(path, English);
            // The outcome cannot leave the child as an object, so it is turned into text: a fixed
            // word for success, the loader's message for a refusal.
            return r ? QStringLiteral("loaded") : r.error;
        });
        if (!c.refusal) {
            EXPECT_EQ(answer, QStringLiteral("loaded"));
        } else {
            // The fixed beginning also rules out inChild's own messages, so a load that hung or
            // crashed fails here and is printed.
            EXPECT_TRUE(answer.startsWith(QStringLiteral("Cannot open \"") + path + QStringLiteral("\": "))) << answer.toStdString();
            EXPECT_TRUE(answer.contains(QString::fromUtf8(c.refusal))) << answer.toStdString();
        }
    }
}

// ---- one line -----------------------------------------------------------------------------------

TEST(Shown, InputIsQuotedOnOneLineWithItsControlCharactersEscaped) {
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("r.pdf"), QStringLiteral("r.pdf")},
        {QStringLiteral("Иванова Анна, 日本"), QStringLiteral("Иванова Анна, 日本")},
        {QStringLiteral("a\nb\r\tc"), QStringLiteral("a\\nb\\r\\tc")},
        {QStringLiteral("\x1b[31mred"), QStringLiteral("\\x1b[31mred")},
        {QString(QChar(0x7F)) + QChar(0x85), QStringLiteral("\\x7f\\x85")},
        {QString(QChar(0x2028)) + QChar(0x2029), QStringLiteral("\\u2028\\u2029")},
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00), QStringLiteral("x\\ud800y\\udc00")},
        {QStringLiteral("emoji \U0001F600"), QStringLiteral("emoji \U0001F600")},  // a surrogate pair stays
        {QStringLiteral("%1 and %2"), QStringLiteral("%1 and %2")},
    };
    for (const auto& c : cases) EXPECT_EQ(files::shown(c.text), c.shown) << c.text.toStdString();
}

// ---- picture names ------------------------------------------------------------------------------

TEST(PictureNames, APictureIsWrittenOnlyUnderTheSuffixOfItsFormat) {
    const struct {
        const char* name;
        const char* refusal;  // null: written, as the format below
        // Null for a refused name, which leaves nothing to examine.
        const char* format;
    } cases[] = {
        {"chart.png", nullptr, "png"},  {"chart.PnG", nullptr, "png"},  {"chart", nullptr, "png"},
        {"chart.svg", nullptr, "svg"},  {"chart.SVG", nullptr, "svg"},  {"chart.jpg", "can only end in .png or .svg", nullptr},
        {"chart.pdf", "can only end in .png or .svg", nullptr},         {"chart.svg.gz", "can only end in .png or .svg", nullptr},
        {"chart.png.bmp", "can only end in .png or .svg", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const QString problem = plot::save(somePicture(), path, English);
        if (c.refusal) {
            EXPECT_TRUE(problem.contains(QString::fromLatin1(c.refusal))) << problem.toStdString();
            // The names here need no escaping, so the plain path is looked for.
            EXPECT_TRUE(problem.contains(path));
            EXPECT_NE(plot::save(somePicture(), path, Russian), problem);
            EXPECT_TRUE(everything(dir.path()).isEmpty());
        } else {
            EXPECT_EQ(problem, QString());
            // Read from exactly the path given, so "chart" also shows that a name without a suffix
            // is written as PNG under that very name, with nothing added.
            const QByteArray bytes = contents(path);
            // Compares two truths, so it checks both ways: a PNG must begin with the signature and
            // an SVG must not. The next line does the same for the svg tag.
            EXPECT_EQ(QByteArray(c.format) == "png", bytes.startsWith("\x89PNG\r\n")) << "PNG bytes under a PNG name only";
            EXPECT_EQ(QByteArray(c.format) == "svg", bytes.contains("<svg")) << "SVG under an SVG name only";
        }
    }
}

TEST(PictureNames, TheSaveDialogsNameTakesTheChosenFormatsSuffix) {
    using windows::exporting::Format;
    const struct {
        const char* typed;
        Format chosen;
        // Set when the dialog offers a single format; then only that format's suffix is accepted
        // as it stands. When empty, either suffix is kept, whatever format was chosen.
        std::optional<Format> only;
        // A suffix is appended, never exchanged: chart.jpg becomes chart.jpg.png. Letter case does
        // not matter, and the dot in the folder name v1.2 does not count as a suffix.
        const char* given;
    } cases[] = {
        {"chart", Format::Png, std::nullopt, "chart.png"},
        {"chart.jpg", Format::Png, std::nullopt, "chart.jpg.png"},
        {"chart.pdf", Format::Svg, std::nullopt, "chart.pdf.svg"},
        {"chart.svg", Format::Png, std::nullopt, "chart.svg"},  // both offered: the name chooses
        {"chart.PNG", Format::Svg, std::nullopt, "chart.PNG"},
        {"chart.svg", Format::Png, Format::Png, "chart.svg.png"},  // only PNG offered
        {"chart.png", Format::Png, Format::Png, "chart.png"},
        {"v1.2/chart", Format::Svg, Format::Svg, "v1.2/chart.svg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windows::exporting::withSuffix(QString::fromLatin1(c.typed), c.chosen, c.only), QString::fromLatin1(c.given)) << c.typed;
}

TEST(PictureNames, AChartSavedUnderAnotherSuffixIsRefusedInTheErrorBox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("chart.jpg"));
    std::vector<QString> shown;
    // Collects the text that would go into the error box, so the test runs without a window.
    toolkit::setErrorSink([&](const QString& text) { shown.push_back(text); });
    // Stands in for the dialog and hands back the .jpg name whatever it is asked.
    windows::exporting::setFileChooser([&](QWidget*, const QString&, std::optional<windows::exporting::Format>) { return path; });
    // EXPECT and not ASSERT, so that a failure still reaches the two resets below.
    EXPECT_FALSE(windows::exporting::saveWithDialog(nullptr, somePicture(), std::nullopt, Russian));
    // Both functions hold references to this test's local variables, so they must be taken out
    // before the test returns; left in place, a later test would call them on destroyed objects.
    windows::exporting::setFileChooser({});
    toolkit::setErrorSink({});
    // Has to stop the test on failure, because the lines below index the first message.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(path)) << shown[0].toStdString();
    // The language handed to saveWithDialog must reach the message, so the Russian wording is
    // expected.
    EXPECT_TRUE(shown[0].contains(QStringLiteral(".png или .svg"))) << shown[0].toStdString();
    EXPECT_TRUE(everything(dir.path()).isEmpty());
}
