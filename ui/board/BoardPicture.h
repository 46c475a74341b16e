// Pictures of the shown board for handouts: PNG or SVG files and the clipboard, all drawn by
// BoardPainter at a chosen size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "ui/board/BoardPainter.h"

class BoardPanel;
class VcfMarks;

namespace BoardPicture {
inline constexpr int kDefaultSize = 600;
inline constexpr int kLargestSize = 4000;

QImage Image(const BoardPanel& panel, int size, const BoardPictureStyle& style,
             const VcfMarks* line = nullptr);
QByteArray Svg(const BoardPanel& panel, int size, const BoardPictureStyle& style,
               const VcfMarks* line = nullptr);
// By the name's ending: ".svg" writes SVG, anything else PNG. False when the file cannot be
// written.
bool Save(const QString& path, const BoardPanel& panel, int size, const BoardPictureStyle& style,
          const VcfMarks* line = nullptr);
void CopyToClipboard(const BoardPanel& panel, int size, const BoardPictureStyle& style,
                     const VcfMarks* line = nullptr);
}  // namespace BoardPicture
