// The pictures the main window shows from the start, built into the program as pixels (see
// res/app/PixelArray.cpp): nothing is decoded on the way to the first window.
#pragma once

#include <QImage>

namespace AppPictures {
// The lobby picture at twice its classic size (1142 x 600).
QImage Lobby();
// The program's 48 x 48 icon: the window's and the about box's.
QImage Icon();
}  // namespace AppPictures
