#pragma once
// The lessons the program ships: the built-in one first, then the examples in file-name order.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

#include "structure/LessonFile.h"

namespace cases {

inline std::vector<structure::Lesson> shippedLessons() {
    std::vector<structure::Lesson> out{structure::builtInLesson()};
    for (const QFileInfo& f : QDir(QStringLiteral(":/assets/lessons/examples")).entryInfoList({QStringLiteral("*.json")})) {
        QFile file(f.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.filePath().toStdString();
        const structure::LessonRead read = structure::loadLesson(file.readAll());
        EXPECT_TRUE(read) << read.error.toStdString();
        if (read) out.push_back(*read.lesson);
    }
    return out;
}

}  // namespace cases
