// Writes the application icon at the sizes desktops look for:
// vorel_icon_sizes SOURCE.png OUTDIR CONTEXT NAME SIZE... gives OUTDIR/SIZExSIZE/CONTEXT/NAME.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

// Reads the source once and makes each size from that full image, so losses do not add up from one
// size to the next. The first failure ends the run and leaves earlier sizes written; exit code 2
// means bad arguments, 1 a failed read or write.
int main(int argc, char** argv) {
    if (argc < 6) {
        std::fputs("usage: vorel_icon_sizes SOURCE.png OUTDIR CONTEXT NAME SIZE...\n", stderr);
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "vorel_icon_sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString context = QString::fromLocal8Bit(argv[3]);
    const QString name = QString::fromLocal8Bit(argv[4]);
    for (int i = 5; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        // Text that is not a number gives 0 and stops here too.
        if (size <= 0) return 2;
        const QString folder = QStringLiteral("%1/%2x%2/%3").arg(out).arg(size).arg(context);
        QDir().mkpath(folder);
        // A source that is not square keeps its shape: 200 x 100 at size 48 becomes 48 x 24.
        const QImage scaled =
            source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!scaled.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) return 1;
    }
    return 0;
}
