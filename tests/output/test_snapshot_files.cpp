// JPEG encoding of RGB buffers (decoded again with libjpeg: size and colours within JPEG's
// tolerance), the monochrome form, the companion names and the writing of a snapshot set.
#include "JpegDecode.h"
#include "JpegWriter.h"
#include "Snapshot.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace varnelta;

namespace {

// Takes snapshots from pixel buffer to files on disk. Small synthetic RGB pictures are encoded,
// decoded again and compared by colour at points inside flat areas, because JPEG does not keep
// exact values. The tests of snapshot sets replace the real windows with a capture callback, so
// the windows asked for, their order and the files left behind can be checked together. Tests that
// write files use a temporary folder of their own, so no state passes from one test to the next.
struct Rgb {
    int r, g, b;
};

using jpegtest::decode;
using jpegtest::Decoded;
using jpegtest::decodeFile;
using testfiles::readAll;

// The tolerance is set in jpegtest::near, not here. The decoded components are printed because the
// failed condition alone would not show how far off the colour was.
void expectNear(const std::array<int, 3>& got, const Rgb& want, const char* what)
{
    EXPECT_TRUE(jpegtest::near(got, want.r, want.g, want.b))
        << what << ": " << got[0] << "," << got[1] << "," << got[2];
}

// A picture of four 32 x 24 quarters: black, yellow / red, dark grey (51, 51, 51).
TRgbImage quarters(int w = 64, int h = 48)
{
    TRgbImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // Integer halves: at 64 x 48 the right half starts at x = 32 and the bottom half at y
            // = 24, so (56, 8) is yellow and (8, 40) is red.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            const Rgb c = !bottom ? (right ? Rgb{255, 255, 0} : Rgb{0, 0, 0})
                                  : (right ? Rgb{51, 51, 51} : Rgb{255, 0, 0});
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
        }
    return img;
}

} // namespace

TEST(Jpeg, EncodedPictureDecodesToItsSizeAndColours)
{
    const TRgbImage img = quarters(64, 48);
    QByteArray jpeg;
    QString error;
    ASSERT_TRUE(encodeJpeg(img.picture(), &jpeg, &error)) << error.toStdString();
    // FF D8 is the start-of-image marker that opens a JPEG stream.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const Decoded d = decode(jpeg);
    ASSERT_EQ(d.width, 64);
    ASSERT_EQ(d.height, 48);
    // The points keep 16 rows or more from the border at y = 24 and 24 columns from the one at x =
    // 32, so colours that bleed across an edge in compression do not reach them.
    expectNear(d.at(8, 8), {0, 0, 0}, "black");
    expectNear(d.at(56, 8), {255, 255, 0}, "yellow");
    expectNear(d.at(8, 40), {255, 0, 0}, "red");
    expectNear(d.at(56, 40), {51, 51, 51}, "dark grey");
}

TEST(Jpeg, RowsWithPaddingAreReadAtTheirStride)
{
    // 3 x 2 pixels of white in rows of 16 bytes whose padding is black.
    std::vector<uint8_t> bytes(32, 0);
    // Only the first 3 x 3 = 9 bytes of each 16-byte row turn white. An encoder that took the rows
    // as packed would read pixel (2, 1) from bytes 15 to 17, and byte 15 is black padding.
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i)
            bytes[static_cast<size_t>(y) * 16 + i] = 255;
    QByteArray jpeg;
    ASSERT_TRUE(encodeJpeg({bytes.data(), 3, 2, 16}, &jpeg));
    const Decoded d = decode(jpeg);
    ASSERT_EQ(d.width, 3);
    ASSERT_EQ(d.height, 2);
    expectNear(d.at(2, 1), {255, 255, 255}, "white");
}

TEST(Jpeg, RefusesPicturesThatCannotBeEncoded)
{
    std::vector<uint8_t> px(3 * 4 * 4, 0);
    // In order: no pixels, zero width, negative height, a stride of 11 where 4 pixels need 12
    // bytes, and a width above the 65,535 that JPEG's 16-bit size fields hold. The last one's
    // stride is consistent, so the width alone must refuse it, and before a row is read, since px
    // has just 48 bytes.
    const TRgbPicture bad[] = {
        {nullptr, 4, 4, 12}, {px.data(), 0, 4, 12}, {px.data(), 4, -1, 12},
        {px.data(), 4, 4, 11}, {px.data(), 70000, 1, 210000}};
    for (const TRgbPicture& p : bad) {
        QByteArray out = "untouched";
        QString error;
        EXPECT_FALSE(encodeJpeg(p, &out, &error)) << p.width << "x" << p.height;
        EXPECT_FALSE(error.isEmpty());
        // A refusal must leave the caller's buffer as it was, not cleared or half filled.
        EXPECT_EQ(out, "untouched");
    }
}

TEST(Jpeg, FileIsWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const TRgbImage img = quarters();
    QString error;
    const QString path = dir.filePath("shot.jpg");
    ASSERT_TRUE(writeJpegFile(path, img.picture(), &error)) << error.toStdString();
    EXPECT_EQ(decodeFile(path).width, 64);
    EXPECT_FALSE(writeJpegFile(dir.filePath("missing/shot.jpg"), img.picture(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Monochrome, InvertedGreyOfTheSmallestComponent)
{
    // Each output is 255 minus the largest input component, written to all three: {10, 100, 40}
    // gives 255 - 100 = 155. Any component at 255 therefore prints black.
    const struct { Rgb in, out; } table[] = {
        {{0, 0, 0}, {255, 255, 255}},     // the black screen prints white
        {{255, 255, 255}, {0, 0, 0}},
        {{255, 255, 0}, {0, 0, 0}},       // yellow, red, green traces print black
        {{255, 0, 0}, {0, 0, 0}},
        {{0, 255, 0}, {0, 0, 0}},
        {{51, 51, 51}, {204, 204, 204}},  // the dialog's dark grey
        {{10, 100, 40}, {155, 155, 155}}, // min(245, 155, 215)
    };
    // One column per table entry, so the width and the loops over x must change with the table.
    TRgbImage img(7, 3);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 3; ++y) {
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(table[x].in.r);
            p[1] = static_cast<uint8_t>(table[x].in.g);
            p[2] = static_cast<uint8_t>(table[x].in.b);
        }
    toMonochrome(img, 2);   // row 2 is the status bar
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 2; ++y) {
            const uint8_t* p = img.pixel(x, y);
            EXPECT_EQ(p[0], table[x].out.r) << x;
            EXPECT_EQ(p[1], table[x].out.g) << x;
            EXPECT_EQ(p[2], table[x].out.b) << x;
        }
        const uint8_t* s = img.pixel(x, 2);
        // Columns 1 to 4 would be black under the inversion, so white here shows that the
        // status-bar rule overrides it.
        EXPECT_TRUE(s[0] == 255 && s[1] == 255 && s[2] == 255) << "status bar " << x;
    }
}

TEST(SnapshotNames, CompanionsInTheSameFolderWithTheirPrefix)
{
    const QString path = QStringLiteral("/data/shots/20260101120000.jpg");
    // The flags are FFT viewer, XY view, spectrogram and monochrome. The targets follow another
    // order: main, then FFT or spectrogram, then XY.
    const auto t = snapshotTargets(path, {true, true, true, false});
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].window, SnapWindow::Main);
    EXPECT_EQ(t[0].path, path);
    EXPECT_EQ(t[1].window, SnapWindow::FFT);   // the FFT viewer wins over the spectrogram
    EXPECT_EQ(t[1].path, "/data/shots/fft_20260101120000.jpg");
    EXPECT_EQ(t[2].window, SnapWindow::XY);
    EXPECT_EQ(t[2].path, "/data/shots/xy_20260101120000.jpg");
    // The monochrome flag changes no names and adds no target.
    const auto s = snapshotTargets(path, {false, false, true, true});
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[1].window, SnapWindow::Spectro);
    EXPECT_EQ(s[1].path, "/data/shots/s_20260101120000.jpg");
    EXPECT_EQ(snapshotTargets(path, {}).size(), 1);
}

namespace {

// Captures: a black 40 x 30 picture per window, optionally failing for one window.
struct FakeWindows {
    std::optional<SnapWindow> failing;
    std::vector<SnapWindow> captured;
    SnapshotCapture capture()
    {
        // The callback keeps a pointer to this object, which must outlive it. A request is
        // recorded before the failure test, so a failing window is listed too.
        return [this](SnapWindow w) -> std::optional<TRgbImage> {
            captured.push_back(w);
            if (failing && *failing == w)
                return std::nullopt;
            return TRgbImage(40, 30);
        };
    }
};

} // namespace

TEST(SnapshotFiles, OnlyTheXYViewOpenWritesTheMainPictureAndXY)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.jpg");
    FakeWindows w;
    const TOutputResult r = writeSnapshotFiles(path, {false, true, false, false}, w.capture(), 25);
    ASSERT_EQ(r.status, OutputStatus::Written) << r.error.toStdString();
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(w.captured, (std::vector<SnapWindow>{SnapWindow::Main, SnapWindow::XY}));
    EXPECT_EQ(decodeFile(path).width, 40);
    EXPECT_EQ(decodeFile(dir.filePath("xy_shot.jpg")).height, 30);
    // Exactly two files: no further companion and no visible temporary file remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(SnapshotFiles, MonochromeMainPictureHasAWhiteScreenAndStatusBar)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mono.jpg");
    const SnapshotCapture capture = [](SnapWindow) -> std::optional<TRgbImage> {
        TRgbImage img(64, 64);
        for (int y = 48; y < 64; ++y)   // a yellow status bar
            for (int x = 0; x < 64; ++x) {
                // Blue keeps its initial 0, which makes the row yellow. Yellow would invert to
                // black, so it tells the two rules apart.
                img.pixel(x, y)[0] = 255;
                img.pixel(x, y)[1] = 255;
            }
        return img;
    };
    ASSERT_TRUE(writeSnapshotFiles(path, {true, false, false, true}, capture, 48).ok());
    const Decoded main = decodeFile(path);
    ASSERT_EQ(main.width, 64);
    expectNear(main.at(20, 20), {255, 255, 255}, "screen");
    expectNear(main.at(20, 56), {255, 255, 255}, "status bar");
    // The status-bar rule is the main window's only: the FFT viewer's yellow rows print black.
    const Decoded fft = decodeFile(dir.filePath("fft_mono.jpg"));
    ASSERT_EQ(fft.width, 64);
    expectNear(fft.at(20, 56), {0, 0, 0}, "fft bottom rows");
}

TEST(SnapshotFiles, ExistingCompanionIsNeverReplacedSilently)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.jpg");
    const QString fft = dir.filePath("fft_shot.jpg");
    {
        // The inner block ends this QFile's life, which flushes and closes it before the snapshot
        // is written.
        QFile f(fft);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier picture");
    }
    FakeWindows w;
    // Without a callback to ask, an existing companion cancels the whole set before the first
    // capture, so even the main picture, whose name is free, is not written.
    TOutputResult r = writeSnapshotFiles(path, {true, false, false, false}, w.capture(), 0);
    EXPECT_EQ(r.status, OutputStatus::Cancelled);
    EXPECT_TRUE(w.captured.empty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(readAll(fft), "earlier picture");

    QStringList asked;
    // With a callback the caller decides. It receives the paths already present, here just the FFT
    // companion, and false leaves them alone.
    r = writeSnapshotFiles(path, {true, false, false, false}, w.capture(), 0,
                           [&](const QStringList& existing) {
                               asked = existing;
                               return false;
                           });
    EXPECT_EQ(r.status, OutputStatus::Cancelled);
    EXPECT_EQ(asked, QStringList{fft});
    EXPECT_EQ(readAll(fft), "earlier picture");

    r = writeSnapshotFiles(path, {true, false, false, false}, w.capture(), 0,
                           [](const QStringList&) { return true; });
    EXPECT_EQ(r.status, OutputStatus::Written);
    EXPECT_EQ(decodeFile(fft).width, 40);
}

TEST(SnapshotFiles, FirstFailureEndsTheSetAndIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.jpg");
    FakeWindows w;
    // The order is main, spectrogram, XY, so the failure falls in the middle and shows both what
    // stays and what is never begun.
    w.failing = SnapWindow::Spectro;
    const TOutputResult r = writeSnapshotFiles(path, {false, true, true, false}, w.capture(), 0);
    EXPECT_EQ(r.status, OutputStatus::WriteFailed);
    // A failure reports the path of the picture that failed, whereas success reports the main
    // path.
    EXPECT_EQ(r.path, dir.filePath("s_shot.jpg"));
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(w.captured, (std::vector<SnapWindow>{SnapWindow::Main, SnapWindow::Spectro}));
    EXPECT_EQ(decodeFile(path).width, 40);   // the picture already written stays
    EXPECT_FALSE(QFile::exists(dir.filePath("xy_shot.jpg")));

    // w still fails for the spectrogram, but this call asks for the main window only, so the error
    // comes from the missing folder.
    const TOutputResult gone = writeSnapshotFiles(dir.filePath("missing/shot.jpg"),
                                                  {false, false, false, false}, w.capture(), 0);
    EXPECT_EQ(gone.status, OutputStatus::WriteFailed);
}
