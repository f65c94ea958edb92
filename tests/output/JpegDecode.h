#pragma once
// Decoding of JPEG file images with libjpeg, for the tests of the snapshot pictures.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>   // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jpeglib.h>

namespace jpegtest {

struct Decoded {
    int width = 0;    // 0 when the bytes are not a JPEG image
    int height = 0;
    std::vector<uint8_t> rgb;

    // Red, green, blue of a pixel.
    std::array<int, 3> at(int x, int y) const
    {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

inline void throwOnError(j_common_ptr) { throw 1; }

inline Decoded decode(const QByteArray& jpeg)
{
    Decoded d;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    err.error_exit = throwOnError;
    try {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                     static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        d.width = static_cast<int>(cinfo.output_width);
        d.height = static_cast<int>(cinfo.output_height);
        d.rgb.resize(static_cast<size_t>(d.width) * d.height * 3);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = d.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    } catch (int) {
        d = Decoded();
    }
    jpeg_destroy_decompress(&cinfo);
    return d;
}

inline Decoded decodeFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? decode(f.readAll()) : Decoded();
}

// JPEG keeps a flat area within a few steps of its colour.
inline bool near(const std::array<int, 3>& got, int r, int g, int b, int tolerance = 12)
{
    const auto close = [&](int a, int want) { return a >= want - tolerance && a <= want + tolerance; };
    return close(got[0], r) && close(got[1], g) && close(got[2], b);
}

} // namespace jpegtest
