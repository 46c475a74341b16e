// Draws the lobby picture, the login banner and the application icon as PNG files into the
// folder given; the committed files under res/app/ were made with it: `vorel_app_art res/app`.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

// Paints three kinds of picture entirely in code and saves them as five PNG files. Lobby, Banner
// and Icon each create an image, lay the wood ground first, then the grid lines, then the stones;
// the lobby and the banner put their text on last. The helpers save and restore the painter, so
// pens, brushes and clips set inside them do not leak into the caller's drawing. Nothing is
// random, so positions and colours are the same on each run.
const QColor kWoodLight(236, 196, 128);
const QColor kWoodDark(196, 146, 80);
const QColor kInk(40, 28, 16);

// The gradient runs from corner to corner of r, so the light tone lies at the top left, the side
// from which DrawStone lights its stones.
void FillWood(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kWoodLight);
    g.setColorAt(1, kWoodDark);
    p.fillRect(r, g);
    // Fine grain: long, slightly wavy strokes.
    p.save();
    p.setClipRect(r);
    for (int i = 0; i < 60; ++i) {
        // Spreads the strokes without a random generator. On a height of 300, i = 1 lies 11.1
        // pixels down; i = 27 wraps round (999 % 997 = 2) and starts a second pass 0.6 pixels
        // below the first, which gives pairs of close lines.
        const double y = r.top() + (i * 37 % 997) / 997.0 * r.height();
        QPainterPath grain;
        grain.moveTo(r.left(), y);
        for (double x = r.left(); x <= r.right(); x += 20)
            grain.lineTo(x, y + 2.0 * std::sin((x + i * 13) / 45.0));
        // An alpha of 28 out of 255 keeps each stroke faint; the grain shows mainly where strokes
        // run close together.
        p.setPen(QPen(QColor(150, 100, 50, 28), 1.0));
        p.drawPath(grain);
    }
    p.restore();
}

void DrawStone(QPainter& p, QPointF c, double radius, bool black) {
    p.save();
    p.setPen(Qt::NoPen);
    // The shadow goes down first, shifted right and down, so that the stone drawn over it leaves
    // only a thin crescent visible.
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(c + QPointF(radius * 0.12, radius * 0.16), radius, radius);
    // The highlight sits up and to the left of the centre. The far rim is about 1.53 radii away
    // from it, beyond the gradient's 1.4, so it takes the last and darkest colour.
    QRadialGradient g(c - QPointF(radius * 0.35, radius * 0.4), radius * 1.4);
    if (black) {
        g.setColorAt(0, QColor(110, 110, 110));
        g.setColorAt(0.35, QColor(30, 30, 30));
        g.setColorAt(1, QColor(5, 5, 5));
    } else {
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(0.6, QColor(232, 232, 226));
        g.setColorAt(1, QColor(176, 176, 170));
    }
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
    p.restore();
}

// A corner of a board: `lines` x `lines` points with spacing `step` from `origin`.
void DrawGrid(QPainter& p, QPointF origin, int lines, double step) {
    p.save();
    p.setPen(QPen(kInk, 1.2));
    // There is one gap fewer than there are lines: 15 lines at step 26 span 364.
    const double span = (lines - 1) * step;
    for (int i = 0; i < lines; ++i) {
        p.drawLine(QPointF(origin.x(), origin.y() + i * step),
                   QPointF(origin.x() + span, origin.y() + i * step));
        p.drawLine(QPointF(origin.x() + i * step, origin.y()),
                   QPointF(origin.x() + i * step, origin.y() + span));
    }
    p.setBrush(kInk);
    // Star points are zero-based and those outside the grid are skipped, so the banner's six lines
    // show only (3, 3).
    for (QPoint star : {QPoint(3, 3), QPoint(7, 7), QPoint(3, 11), QPoint(11, 3), QPoint(11, 11)})
        if (star.x() < lines && star.y() < lines)
            p.drawEllipse(QPointF(origin.x() + star.x() * step, origin.y() + star.y() * step), 3,
                          3);
    p.restore();
}

QFont Font(int pixels, bool bold) {
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    // A size in pixels, unlike one in points, does not depend on the screen's resolution, and it
    // grows with the painter's scale.
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// At `scale` times its 571 x 300 pixels, for screens and windows that show it larger.
QImage Lobby(int scale) {
    QImage img(571 * scale, 300 * scale, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates stay in the 571 x 300 system whatever the scale; at 2 the same
    // calls fill 1142 x 600 with sharp shapes and text.
    p.scale(scale, scale);
    FillWood(p, QRectF(0, 0, 571, 300));

    // The board on the right, running off the picture's edges.
    const double step = 26;
    const QPointF origin(290, 20);
    DrawGrid(p, origin, 15, step);
    auto at = [&](int x, int y) { return QPointF(origin.x() + x * step, origin.y() + y * step); };
    // Black has just made five in a row on the diagonal; white tried to block.
    const QPoint blacks[] = {{3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {5, 6}, {8, 3}};
    const QPoint whites[] = {{2, 1}, {8, 7}, {4, 5}, {6, 3}, {5, 2}, {7, 4}};
    // A radius of 0.46 steps keeps neighbours apart: at step 26 it is 11.96, and the shadow
    // reaches 13.87 below the centre, just short of the next stone's edge at 14.04.
    for (QPoint w : whites) DrawStone(p, at(w.x(), w.y()), step * 0.46, false);
    for (QPoint b : blacks) DrawStone(p, at(b.x(), b.y()), step * 0.46, true);
    p.setPen(QPen(QColor(200, 30, 30, 200), 3, Qt::SolidLine, Qt::RoundCap));
    // The end points repeat the first and fifth black stones, so moving the row means changing
    // this line too.
    p.drawLine(at(3, 2), at(7, 6));

    // A soft panel behind the title on the left.
    QLinearGradient fade(0, 0, 300, 0);
    // The panel fades out before the text needs it no more: alpha falls from 225 to 170 at x = 240
    // and to 0 at x = 300, so the last 20 pixels of the rectangle add nothing.
    fade.setColorAt(0, QColor(255, 248, 235, 225));
    fade.setColorAt(0.8, QColor(255, 248, 235, 170));
    fade.setColorAt(1, QColor(255, 248, 235, 0));
    p.fillRect(QRectF(0, 0, 320, 300), fade);

    p.setPen(QColor(120, 40, 20));
    p.setFont(Font(64, true));
    p.drawText(QRectF(28, 52, 270, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vorel"));
    p.setPen(kInk);
    p.setFont(Font(26, false));
    p.drawText(QRectF(32, 136, 270, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("连珠网络教室"));
    p.setPen(QColor(90, 70, 50));
    p.setFont(Font(15, false));
    p.drawText(QRectF(34, 184, 260, 60), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("上课、研讨、自习与录制\n一个窗口里完成"));
    p.setPen(QPen(QColor(120, 40, 20), 2));
    p.drawLine(QPointF(34, 178), QPointF(214, 178));
    p.end();
    return img;
}

QImage Banner() {
    QImage img(320, 64, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    FillWood(p, img.rect());
    DrawGrid(p, QPointF(200, 8), 6, 16);
    // Stones are given in pixels here and must sit on the grid's crossings: 216 is 200 + 16 and 24
    // is 8 + 16, the point (1, 1).
    DrawStone(p, QPointF(216, 24), 7, true);
    DrawStone(p, QPointF(232, 40), 7, false);
    DrawStone(p, QPointF(248, 24), 7, true);
    DrawStone(p, QPointF(232, 24), 7, true);
    p.setPen(QColor(120, 40, 20));
    p.setFont(Font(30, true));
    p.drawText(QRectF(14, 0, 180, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vorel"));
    p.setPen(kInk);
    p.setFont(Font(13, false));
    p.drawText(QRectF(110, 0, 90, 64), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("登录教室"));
    p.end();
    return img;
}

QImage Icon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded shape must be
    // see-through.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QPainterPath rounded;
    rounded.addRoundedRect(r, size * 0.16, size * 0.16);
    p.setClipPath(rounded);
    FillWood(p, r);
    const double step = size / 4.0;
    // Widths follow the size but never drop below one pixel: 1.2 at size 48 and 6.4 at 256.
    p.setPen(QPen(kInk, std::max(1.0, size / 40.0)));
    for (int i = 1; i <= 3; ++i) {
        p.drawLine(QPointF(r.left(), i * step), QPointF(r.right(), i * step));
        p.drawLine(QPointF(i * step, r.top()), QPointF(i * step, r.bottom()));
    }
    DrawStone(p, QPointF(step, step), step * 0.44, true);
    DrawStone(p, QPointF(2 * step, 2 * step), step * 0.44, true);
    DrawStone(p, QPointF(3 * step, 3 * step), step * 0.44, true);
    DrawStone(p, QPointF(3 * step, step), step * 0.44, false);
    DrawStone(p, QPointF(step, 3 * step), step * 0.44, false);
    // The border is centred on the clip's edge, so with clipping on its outer half would be cut
    // away.
    p.setClipping(false);
    p.setPen(QPen(QColor(110, 70, 30), std::max(1.0, size / 32.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded);
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, since Qt removes its own options, such as
    // -platform, from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorel_app_art <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // The first failed save skips the rest, and files already written stay. QImage::save does not
    // create the folder, so a missing one ends here with exit code 1.
    const bool ok = Lobby(1).save(dir.filePath(QStringLiteral("lobby.png")), "PNG") &&
                    Lobby(2).save(dir.filePath(QStringLiteral("lobby@2x.png")), "PNG") &&
                    Banner().save(dir.filePath(QStringLiteral("login_banner.png")), "PNG") &&
                    Icon(48).save(dir.filePath(QStringLiteral("about_icon.png")), "PNG") &&
                    Icon(256).save(dir.filePath(QStringLiteral("app_icon.png")), "PNG");
    if (!ok) std::fprintf(stderr, "cannot write the pictures\n");
    return ok ? 0 : 1;
}
