// Loads the committed board pictures from the resources and fills the gaps by drawing them.
#include "ui/board/BoardArtCache.h"

#include <cmath>
#include <functional>

#include "ui/board/BoardArt.h"

// Outside any namespace: the resource lives in a static library and must be pulled in by name.
static void InitBoardResources() { Q_INIT_RESOURCE(board); }

BoardArtCache& BoardArtCache::Instance() {
    static BoardArtCache cache;
    return cache;
}

namespace {
QImage LoadOrRender(const QString& path, const std::function<QImage()>& render) {
    InitBoardResources();
    QImage img(path);
    if (img.isNull()) img = render();
    return img;
}
}  // namespace

const QImage& BoardArtCache::Texture(bool analysis, qreal dpr) {
    const int key = static_cast<int>(std::lround(dpr * 100));
    auto it = m_textures.find({analysis, key});
    if (it == m_textures.end()) {
        QImage img = key == 100 ? LoadOrRender(BoardArt::TexturePath(analysis),
                                               [&] { return BoardArt::RenderTexture(analysis); })
                                : BoardArt::RenderTexture(analysis, dpr);
        img.setDevicePixelRatio(dpr);
        it = m_textures.emplace(std::pair{analysis, key}, img).first;
    }
    return it->second;
}

const QImage& BoardArtCache::Stone(int cell, int colour, qreal dpr) {
    const int device = static_cast<int>(std::lround(cell * dpr));
    if (device < BoardArt::kMinStone) return m_none;
    colour = colour == 0 ? 0 : 1;
    auto it = m_stones.find({device, colour});
    if (it == m_stones.end()) {
        // The resources hold 18 to 58 pixels; larger cells and high-DPI screens get a stone
        // drawn at their own size instead of a blurred enlargement.
        QImage img = device <= BoardArt::kMaxStone
                         ? LoadOrRender(BoardArt::StonePath(device, colour),
                                        [&] { return BoardArt::RenderStone(device, colour); })
                         : BoardArt::RenderStone(device, colour);
        it = m_stones.emplace(std::pair{device, colour}, img).first;
    }
    return it->second;
}
