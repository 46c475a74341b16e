// Writes the board pictures (textures and stones) as PNG files into the folder given; the
// committed files under res/board/ were made with it: `vorel_board_art res/board`.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "ui/board/BoardArt.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorel_board_art <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    auto save = [&](const QImage& img, const QString& resourcePath) {
        const QString file = dir.filePath(resourcePath.section('/', -1));
        if (!img.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return false;
        }
        return true;
    };
    bool ok = save(BoardArt::RenderTexture(false), BoardArt::TexturePath(false)) &&
              save(BoardArt::RenderTexture(true), BoardArt::TexturePath(true));
    for (int s = BoardArt::kMinStone; ok && s <= BoardArt::kMaxStone; ++s) {
        ok = save(BoardArt::RenderStone(s, 0), BoardArt::StonePath(s, 0)) &&
             save(BoardArt::RenderStone(s, 1), BoardArt::StonePath(s, 1));
    }
    return ok ? 0 : 1;
}
