// The board pictures one process paints with, loaded or drawn once and kept by device size.
// Images rather than pixmaps: the cache outlives the application object.
#pragma once

#include <QImage>
#include <map>
#include <utility>

class BoardArtCache {
public:
    static BoardArtCache& Instance();

    // The texture tile at the given device pixel ratio (logical size stays 50 x 200).
    const QImage& Texture(bool analysis, qreal dpr);
    // A stone for a cell of `cell` logical pixels, `cell` * dpr device pixels square. Null when
    // that is below the smallest stone.
    const QImage& Stone(int cell, int colour, qreal dpr);

private:
    BoardArtCache() = default;
    std::map<std::pair<int, int>, QImage> m_textures;  // (analysis, dpr x 100)
    std::map<std::pair<int, int>, QImage> m_stones;    // (device size, colour)
    QImage m_none;
};
