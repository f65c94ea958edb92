#include "JpegWriter.h"

#include "SafeWrite.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace varnelta {

namespace {

// libjpeg reports a fatal error through error_exit, whose default ends the process; this one
// returns to encodeJpeg through the jump buffer with the library's message.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void silentOutput(j_common_ptr) {}

// The encoder state lives outside the function that calls setjmp, so nothing it changes between
// setjmp and longjmp is a local of that function.
struct Encoder {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    ~Encoder()
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

bool runEncoder(Encoder& e, const TRgbPicture& p)
{
    if (setjmp(e.err.jump) != 0)
        return false;
    jpeg_create_compress(&e.cinfo);
    jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
    e.cinfo.image_width = static_cast<JDIMENSION>(p.width);
    e.cinfo.image_height = static_cast<JDIMENSION>(p.height);
    e.cinfo.input_components = 3;
    e.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.cinfo);
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        // libjpeg takes non-const rows; it only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(p.data + static_cast<size_t>(e.cinfo.next_scanline)
                                                         * static_cast<size_t>(p.stride));
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    return true;
}

} // namespace

bool encodeJpeg(const TRgbPicture& p, QByteArray* out, QString* error)
{
    // JPEG dimensions stop at 65,500 pixels.
    if (!p.data || p.width <= 0 || p.height <= 0 || p.width > 65500 || p.height > 65500
        || p.stride < 3 * p.width) {
        if (error)
            *error = QStringLiteral("a picture of %1 x %2 pixels cannot be encoded")
                         .arg(p.width).arg(p.height);
        return false;
    }
    Encoder e;
    e.cinfo.err = jpeg_std_error(&e.err.pub);
    e.err.pub.error_exit = errorExit;
    e.err.pub.output_message = silentOutput;
    if (!runEncoder(e, p)) {
        if (error)
            *error = QStringLiteral("JPEG encoding failed: %1").arg(QString::fromLocal8Bit(e.err.message));
        return false;
    }
    *out = QByteArray(reinterpret_cast<const char*>(e.buffer), static_cast<qsizetype>(e.size));
    return true;
}

bool writeJpegFile(const QString& path, const TRgbPicture& picture, QString* error)
{
    QByteArray bytes;
    if (!encodeJpeg(picture, &bytes, error))
        return false;
    return writeFileReplacing(path, bytes, error);
}

} // namespace varnelta
