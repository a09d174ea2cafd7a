#include "files/RegularFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/Shown.h"

namespace files {

namespace {

using Text = language::Bilingual;

constexpr Text kNotRegular{"это %1, а не обычный файл.", "it is %1, not a regular file."};
constexpr Text kLeadsToNotRegular{"ссылка ведёт к «%1» — это %2, а не обычный файл.",
                                  "it leads to \"%1\", which is %2, not a regular file."};
constexpr Text kDevice{"устройство", "a device"};
constexpr Text kFifo{"именованный канал", "a FIFO"};
constexpr Text kSocket{"сокет", "a socket"};
constexpr Text kFolder{"папка", "a folder"};
constexpr Text kOtherKind{"файл особого рода", "a special file"};
constexpr Text kDangling{"это символьная ссылка, которая никуда не ведёт.", "it is a symbolic link that leads nowhere."};
constexpr Text kLoop{"это кольцо символьных ссылок.", "it is a loop of symbolic links."};
constexpr Text kReadOnly{"файл доступен этому пользователю только для чтения.", "it is read-only for this user."};
constexpr Text kLeadsToReadOnly{"ссылка ведёт к «%1», который этому пользователю доступен только для чтения.",
                                "it leads to \"%1\", which is read-only for this user."};
constexpr Text kOwnerNotKept{"не удалось сохранить владельца и группу файла: %1.",
                             "its owner and group could not be kept: %1."};
constexpr Text kModeNotKept{"не удалось сохранить права доступа к файлу: %1.", "its permissions could not be kept: %1."};
constexpr Text kNotEncodable{"такое имя недопустимо в кодировке системы.", "its name is not valid in the system's encoding."};
constexpr Text kNoFolder{"папки «%1» нет.", "the folder \"%1\" does not exist."};
constexpr Text kCannotCreate{"в папке «%1» нельзя создать файл: %2.", "no file can be made in the folder \"%1\": %2."};
constexpr Text kChanged{"файл изменился, пока его записывали.", "it changed while it was being written."};
constexpr Text kMissing{"такого файла нет.", "there is no such file."};
constexpr Text kSystem{"%1.", "%1."};

// The system's own words for an error, as the end of a clause.
QString why(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString kindOf(mode_t mode, language::Language lang) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return kDevice.in(lang);
    if (S_ISFIFO(mode)) return kFifo.in(lang);
    if (S_ISSOCK(mode)) return kSocket.in(lang);
    if (S_ISDIR(mode)) return kFolder.in(lang);
    return kOtherKind.in(lang);
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // The result of close(2): a write may fail only here.
    int close() {
        const int r = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

// The bytes of the name, or nothing when it would name another file: a name the system's
// encoding cannot hold comes back changed.
std::optional<QByteArray> encoded(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || QFile::decodeName(name) != path || name.contains('\0')) return std::nullopt;
    return name;
}

QString decoded(const QByteArray& name) { return shown(QFile::decodeName(name)); }

QByteArray folderOf(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

// What a name leads to.
struct Target {
    QByteArray name;   // the file that is written or read: the name, or where its links lead
    bool viaLink = false;
    std::optional<struct stat> existing;  // none: a new name
    QString problem;
};

// Follows the links of a name to the file they lead to; problem says why there is none.
Target resolve(const QByteArray& name, language::Language lang) {
    Target t;
    t.name = name;
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT) t.problem = kSystem.in(lang).arg(why(errno));
        return t;
    }
    if (S_ISLNK(st.st_mode)) {
        t.viaLink = true;
        if (::stat(name.constData(), &st) != 0) {
            const int err = errno;
            t.problem = err == ENOENT ? kDangling.in(lang) : err == ELOOP ? kLoop.in(lang) : kSystem.in(lang).arg(why(err));
            return t;
        }
        char real[PATH_MAX];
        if (!::realpath(name.constData(), real)) {
            t.problem = kSystem.in(lang).arg(why(errno));
            return t;
        }
        t.name = QByteArray(real);
    }
    t.existing = st;
    return t;
}

QString notRegular(const Target& t, language::Language lang) {
    const QString kind = kindOf(t.existing->st_mode, lang);
    return t.viaLink ? kLeadsToNotRegular.in(lang).arg(decoded(t.name), kind) : kNotRegular.in(lang).arg(kind);
}

// A new file beside the target, for the target's contents until they are complete. An existing
// target's contents are the user's alone until the owner and mode are set.
int createBeside(const Target& t, QByteArray& tempName) {
    const QByteArray folder = folderOf(t.name);
    const QByteArray base = t.name.mid(t.name.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = folder + "/." + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              t.existing ? 0600 : 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The replaced file's owner, group and permission bits on the new one; the owner first, since
// changing it clears the set-user-ID bit.
QString keepOwnerAndMode(int fd, const struct stat& was, language::Language lang) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return kSystem.in(lang).arg(why(errno));
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid) && ::fchown(fd, was.st_uid, was.st_gid) != 0)
        return kOwnerNotKept.in(lang).arg(why(errno));
    if (::fchmod(fd, was.st_mode & 07777) != 0) return kModeNotKept.in(lang).arg(why(errno));
    return {};
}

QString writeAll(int fd, const QByteArray& bytes, language::Language lang) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return kSystem.in(lang).arg(why(errno));
        }
        done += n;
    }
    if (::fsync(fd) != 0) return kSystem.in(lang).arg(why(errno));
    return {};
}

// Is the target still what it was when the write began?
bool unchanged(const Target& t) {
    struct stat st {};
    if (::lstat(t.name.constData(), &st) != 0) return errno == ENOENT && !t.existing;
    return t.existing && st.st_dev == t.existing->st_dev && st.st_ino == t.existing->st_ino;
}

QString writeTo(const Target& t, const QByteArray& bytes, QByteArray& tempName, language::Language lang) {
    Fd fd(createBeside(t, tempName));
    if (fd.get() < 0) {
        const int err = errno;
        tempName.clear();
        const QByteArray folder = folderOf(t.name);
        struct stat st {};
        if (err == ENOENT && ::stat(folder.constData(), &st) != 0) return kNoFolder.in(lang).arg(decoded(folder));
        return kCannotCreate.in(lang).arg(decoded(folder), why(err));
    }
    if (t.existing)
        if (QString problem = keepOwnerAndMode(fd.get(), *t.existing, lang); !problem.isEmpty()) return problem;
    if (QString problem = writeAll(fd.get(), bytes, lang); !problem.isEmpty()) return problem;
    if (fd.close() != 0) return kSystem.in(lang).arg(why(errno));
    if (!unchanged(t)) return kChanged.in(lang);
    if (::rename(tempName.constData(), t.name.constData()) != 0) return kSystem.in(lang).arg(why(errno));
    tempName.clear();
    // The rename itself reaches the disk with the folder.
    Fd folder(::open(folderOf(t.name).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return {};
}

}  // namespace

QString write(const QString& path, const QByteArray& bytes, language::Language lang) {
    const std::optional<QByteArray> name = encoded(path);
    if (!name) return kNotEncodable.in(lang);
    const Target t = resolve(*name, lang);
    if (!t.problem.isEmpty()) return t.problem;
    if (t.existing) {
        if (!S_ISREG(t.existing->st_mode)) return notRegular(t, lang);
        // As cp sees it: the file's own permission, not the folder's, decides.
        if (::faccessat(AT_FDCWD, t.name.constData(), W_OK, AT_EACCESS) != 0) {
            if (errno != EACCES) return kSystem.in(lang).arg(why(errno));
            return t.viaLink ? kLeadsToReadOnly.in(lang).arg(decoded(t.name)) : kReadOnly.in(lang);
        }
    }
    QByteArray tempName;
    const QString problem = writeTo(t, bytes, tempName, lang);
    if (!tempName.isEmpty()) ::unlink(tempName.constData());
    return problem;
}

Read read(const QString& path, qint64 limit, language::Language lang) {
    const auto failed = [](QString problem) { return Read{std::nullopt, std::move(problem)}; };
    const std::optional<QByteArray> name = encoded(path);
    if (!name) return failed(kNotEncodable.in(lang));
    const Target t = resolve(*name, lang);
    if (!t.problem.isEmpty()) return failed(t.problem);
    if (!t.existing) return failed(kMissing.in(lang));
    // Looked at before opening: opening some devices has effects of its own.
    if (!S_ISREG(t.existing->st_mode)) return failed(notRegular(t, lang));

    // O_NONBLOCK: should the name have become a FIFO since the look, the open must not wait.
    const Fd fd(::open(t.name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return failed(kSystem.in(lang).arg(why(errno)));
    if (!S_ISREG(st.st_mode)) {
        Target now = t;
        now.existing = st;
        return failed(notRegular(now, lang));
    }

    // To the end rather than st_size (it may change), but never past the limit.
    QByteArray bytes(qsizetype(std::min<qint64>(std::max<qint64>(st.st_size, 0), limit) + 1), Qt::Uninitialized);
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > limit) break;
            bytes.resize(qsizetype(std::min<qint64>(2 * used + 4096, limit + 1)));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed(kSystem.in(lang).arg(why(errno)));
        }
        if (got == 0) break;
        used += got;
    }
    bytes.truncate(qsizetype(used));
    return {bytes, {}};
}

}  // namespace files
