// Build step: pictures' pixels as C++ arrays (QImage::Format_ARGB32 in the build machine's byte
// order), so that the program shows them without decoding a PNG at start-up, which with the
// image plugins it loads took longer than the rest of the start.
// Usage: vorel_pixel_array OUT.cpp NAME=IN.png..., defining kNAMEWidth, kNAMEHeight, kNAMEPixels.
#include <QFile>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vorel_pixel_array OUT.cpp NAME=IN.png...\n");
        return 2;
    }
    QByteArray out = "// Made by vorel_pixel_array at build time.\n";
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const qsizetype eq = arg.indexOf('=');
        const QByteArray name = arg.left(eq);
        const QImage image =
            QImage(QString::fromLocal8Bit(arg.mid(eq + 1))).convertToFormat(QImage::Format_ARGB32);
        if (eq <= 0 || image.isNull()) {
            std::fprintf(stderr, "vorel_pixel_array: cannot read %s\n", argv[i]);
            return 1;
        }
        out += "extern const int k" + name + "Width = " + QByteArray::number(image.width()) + ";\n";
        out +=
            "extern const int k" + name + "Height = " + QByteArray::number(image.height()) + ";\n";
        out += "alignas(16) extern const unsigned char k" + name + "Pixels[] = {\n";
        const int rowBytes = image.width() * 4;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < rowBytes; ++x) {
                out += QByteArray::number(row[x]);
                out += (x % 32 == 31) ? ",\n" : ",";
            }
        }
        out += "};\n";
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        std::fprintf(stderr, "vorel_pixel_array: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
