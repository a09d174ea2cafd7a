#pragma once
// JPEG decoding that survives a damaged picture.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace toolkit {
// Decodes a JPEG with libjpeg. A damaged picture gives a null image and the reason in *error;
// libjpeg's own error handler would end the process, so ours returns instead.
QImage decodeJpeg(const QByteArray& data, QString* error = nullptr);
}
