// The board's pictures: the two wood textures and the stones. The same drawing code made the
// committed PNGs under res/board/ and renders the sizes the resources do not hold.
#pragma once

#include <QImage>

namespace BoardArt {
constexpr int kTextureWidth = 50;
constexpr int kTextureHeight = 200;
constexpr int kMinStone = 18;
constexpr int kMaxStone = 58;

// A 50 x 200 tile that repeats without seams in both directions, rendered at `scale` device
// pixels per tile pixel.
QImage RenderTexture(bool analysis, qreal scale = 1.0);
// A stone of size x size pixels on a transparent ground; colour 0 black, 1 white.
QImage RenderStone(int size, int colour);

// Resource paths of the committed pictures.
QString TexturePath(bool analysis);
QString StonePath(int size, int colour);
}  // namespace BoardArt
