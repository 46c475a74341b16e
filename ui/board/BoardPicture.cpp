// Board pictures. The size is clamped so that a picture always has a board in it and never
// takes more memory than a large screen does.
#include "ui/board/BoardPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>

#include "platform/io/SaveFile.h"

namespace {

// Renders the shown board through BoardPainter::PaintPicture into a raster image or an SVG
// document. Image and Svg each clamp the size themselves, so Save and CopyToClipboard pass theirs
// on unchecked: 100 becomes 200 and 5000 becomes 4000. Save encodes the whole picture in memory
// before it opens the target file, so a failed encoding leaves the disk untouched.
int Clamped(int size) {
    return std::clamp(size, BoardPainter::kSmallestPicture, BoardPicture::kLargestSize);
}

}  // namespace

QImage BoardPicture::Image(const BoardPanel& panel, int size, const BoardPictureStyle& style,
                           const VcfMarks* line) {
    size = Clamped(size);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    BoardPainter::PaintPicture(p, panel, size, style, line);
    return image;
}

QByteArray BoardPicture::Svg(const BoardPanel& panel, int size, const BoardPictureStyle& style,
                             const VcfMarks* line) {
    size = Clamped(size);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    {
        // The painter must end before the buffer is read: QSvgGenerator writes out its document
        // when painting ends, so without this block the returned bytes would be incomplete.
        QPainter p(&svg);
        BoardPainter::PaintPicture(p, panel, size, style, line);
    }
    return buffer.data();
}

bool BoardPicture::Save(const QString& path, const BoardPanel& panel, int size,
                        const BoardPictureStyle& style, const VcfMarks* line) {
    QByteArray bytes;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        bytes = Svg(panel, size, style, line);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!Image(panel, size, style, line).save(&buffer, "PNG")) return false;
    }
    // QSaveFile writes to a temporary file, so a file already at the path keeps its content until
    // the commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // A short write and the -1 of a failed one both end here.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

void BoardPicture::CopyToClipboard(const BoardPanel& panel, int size,
                                   const BoardPictureStyle& style, const VcfMarks* line) {
    QGuiApplication::clipboard()->setImage(Image(panel, size, style, line));
}
