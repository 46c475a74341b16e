// Drawing of the wood textures and the stones; pure QtGui so the art generator can use it.
#include "ui/board/BoardArt.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace BoardArt {
namespace {

// A fixed hash, so the committed pictures can be made again byte for byte.
double Hash(int x, int y, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffu) / 65535.0;
}

// Grain strength 0..1 at a tile position; every term has a whole number of periods across the
// tile so that tiles join without a seam.
double Grain(double u, double v) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double w = u / kTextureWidth;
    const double t = v / kTextureHeight;
    const double bend = 0.3 * std::sin(kTwoPi * t) + 0.12 * std::sin(kTwoPi * (2 * t + w));
    const double rings = 0.5 + 0.5 * std::sin(kTwoPi * (4 * w + bend));
    const double fine = 0.5 + 0.5 * std::sin(kTwoPi * (11 * w + 0.6 * bend + 2 * t));
    return 0.65 * std::pow(rings, 3.0) + 0.35 * fine * fine;
}

}  // namespace

QImage RenderTexture(bool analysis, qreal scale) {
    const int w = std::max(1, static_cast<int>(std::lround(kTextureWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(kTextureHeight * scale)));
    QImage img(w, h, QImage::Format_RGB32);
    // Warm wood for the shared game; a pale grey wood while analysing, so the grey grid shows.
    const double base[3] = {analysis ? 214.0 : 226.0, analysis ? 216.0 : 188.0,
                            analysis ? 212.0 : 124.0};
    const double dark[3] = {analysis ? 22.0 : 30.0, analysis ? 22.0 : 32.0,
                            analysis ? 20.0 : 30.0};
    for (int py = 0; py < h; ++py) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
        for (int px = 0; px < w; ++px) {
            const double u = (px + 0.5) / scale;
            const double v = (py + 0.5) / scale;
            const double g = Grain(u, v);
            const int cx = static_cast<int>(u) % kTextureWidth;
            const int cy = static_cast<int>(v) % kTextureHeight;
            const double speck = (Hash(cx, cy, 1) - 0.5) * 8.0;
            int c[3];
            for (int k = 0; k < 3; ++k) {
                c[k] = std::clamp(static_cast<int>(std::lround(base[k] - dark[k] * g + speck)), 0,
                                  255);
            }
            line[px] = qRgb(c[0], c[1], c[2]);
        }
    }
    return img;
}

QImage RenderStone(int size, int colour) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF disc(0.5, 0.5, s - 1.0, s - 1.0);
    // Light from the upper left, as on a real board.
    QRadialGradient g(QPointF(s * 0.36, s * 0.32), s * 0.62, QPointF(s * 0.33, s * 0.28));
    if (colour == 0) {
        g.setColorAt(0.0, QColor(118, 118, 122));
        g.setColorAt(0.35, QColor(46, 46, 50));
        g.setColorAt(1.0, QColor(8, 8, 10));
        p.setPen(QPen(QColor(0, 0, 0), 1.0));
    } else {
        g.setColorAt(0.0, QColor(255, 255, 255));
        g.setColorAt(0.55, QColor(236, 236, 232));
        g.setColorAt(1.0, QColor(188, 188, 182));
        p.setPen(QPen(QColor(96, 96, 92), 1.0));
    }
    p.setBrush(g);
    p.drawEllipse(disc);
    return img;
}

QString TexturePath(bool analysis) {
    return analysis ? QStringLiteral(":/board/texture_analysis.png")
                    : QStringLiteral(":/board/texture.png");
}

QString StonePath(int size, int colour) {
    return QStringLiteral(":/board/%1_%2.png")
        .arg(colour == 0 ? QStringLiteral("black") : QStringLiteral("white"))
        .arg(size);
}

}  // namespace BoardArt
