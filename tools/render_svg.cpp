// Renders SVG sources to PNG pictures at build time:
//   render_svg IN.svg OUT.png                     at the size the SVG declares
//   render_svg IN.svg OUT.png WIDTH HEIGHT [OUT.png WIDTH HEIGHT]...
// One run renders one source at several sizes, as the icons need, for the cost of one start.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

namespace {

bool Render(QSvgRenderer& renderer, const QSize& size, const QString& strOut) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    // Quality 0 is PNG's strongest compression: the same pixels in the smallest file.
    return image.save(strOut, "PNG", 0);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3 && (argc < 5 || (argc - 2) % 3 != 0)) {
        std::fprintf(stderr,
                     "usage: render_svg IN.svg OUT.png [WIDTH HEIGHT [OUT.png WIDTH HEIGHT]...]\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_svg: cannot read %s\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        return Render(renderer, renderer.defaultSize(), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    for (int i = 2; i < argc; i += 3) {
        const QSize size(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
        if (size.isEmpty() || !Render(renderer, size, QString::fromLocal8Bit(argv[i]))) {
            std::fprintf(stderr, "render_svg: cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
