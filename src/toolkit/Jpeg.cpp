/*
 * Decodes a JPEG held in memory into a QImage, one row at a time, writing straight into the
 * image's own buffer. libjpeg reports a fatal error through a callback that must not return, so
 * the callback formats the message and jumps back into decodeJpeg. There the decompressor is
 * destroyed and a null image is returned.
 */
#include "toolkit/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace toolkit {

namespace {
// pub must stay the first member: cinfo->err points at it, and onError casts that pointer back to
// the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}  // warnings (corrupt data recovered) are not errors
}  // namespace

QImage decodeJpeg(const QByteArray& data, QString* error) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    QImage image;  // declared before setjmp so longjmp leaves nothing half-built behind
    // Returns 0 when set and 1 when onError jumps here, so it must come before the first libjpeg
    // call that can fail.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error) *error = QString::fromLocal8Bit(err.message);
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
#if defined(JCS_EXTENSIONS) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // Straight into the layout the screen uses, so the picture needs no conversion later.
    cinfo.out_color_space = JCS_EXT_BGRX;
    const QImage::Format format = QImage::Format_RGB32;
#else
    cinfo.out_color_space = JCS_RGB;
    const QImage::Format format = QImage::Format_RGB888;
#endif
    jpeg_start_decompress(&cinfo);
    image = QImage(int(cinfo.output_width), int(cinfo.output_height), format);
    if (image.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        if (error) *error = QStringLiteral("picture too large");
        return QImage();
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // scanLine allows for QImage padding rows to four bytes: five RGB888 pixels take 15 bytes
        // in a 16-byte row. jpeg_read_scanlines advances output_scanline, which ends the loop.
        JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return image;
}

}  // namespace toolkit
