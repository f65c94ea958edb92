#pragma once
// JPEG encoding of a picture held as plain RGB bytes (libjpeg-turbo with its default settings),
// for the snapshot pictures. The windows turn their captures into this form; nothing here knows
// an image class.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace varnelta {

// A picture of width x height pixels, 3 bytes per pixel (red, green, blue), rows top to bottom,
// each row starting stride bytes after the previous one (stride >= 3 x width).
struct TRgbPicture {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Encodes the picture as a baseline JPEG file image (the library's defaults: quality 75, 4:2:0).
// False with the reason in *error for an empty or inconsistent picture or an encoder failure.
bool encodeJpeg(const TRgbPicture& picture, QByteArray* out, QString* error = nullptr);

// Encodes and writes the picture to a temporary file renamed over path: a failure leaves any
// previous file of that name whole.
bool writeJpegFile(const QString& path, const TRgbPicture& picture, QString* error = nullptr);

} // namespace varnelta
