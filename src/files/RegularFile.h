#pragma once
// Reading and writing the program's own files (reports, results, pictures) so that only regular
// files are ever read or replaced.
//
// A write goes to a new file in the target's own folder, is flushed to the disk and only then
// renamed over the target, so a failed save leaves an earlier file as it was. It replaces a
// regular file or makes a new name in an existing folder, and nothing else: a device, a FIFO, a
// socket, a folder, a link that leads nowhere or round in a loop is refused, and so is a file the
// user may not write (as cp refuses it) even where the folder would let it be replaced. A link
// stays a link: the file it names is replaced. The replaced file keeps its owner, group and
// permission bits, or is refused where they cannot be kept (another user's file, when not root).
//
// A read never waits: it refuses anything but a regular file, and opens without blocking should
// the name become a FIFO between the look and the open.
//
// A refusal is one clause in the caller's language ending in a period, such as "it is a FIFO, not
// a regular file.", for the caller's own sentence that names the path ("Cannot open "f.json": …").
#include <QByteArray>
#include <QString>
#include <optional>

#include "language/Bilingual.h"

namespace files {

// Empty when the bytes were written, else why not.
QString write(const QString& path, const QByteArray& bytes, language::Language lang);

struct Read {
    std::optional<QByteArray> bytes;  // at most limit + 1 bytes, so a caller tells a larger file
    QString problem;                  // why there are none
};
Read read(const QString& path, qint64 limit, language::Language lang);

}  // namespace files
