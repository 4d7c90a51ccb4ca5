// Draws the nine device-class icons at 16, 20, 24, 28 and 32 pixels and writes them as palette
// PNGs named <stem>_<SIZE>.png into the folder given as the only argument.
//   QT_QPA_PLATFORM=offscreen velmora_nodique_icons resources/icons

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using Motif = std::function<void(QPainter&, double)>; // draws on a 100 x 100 canvas

void cloud(QPainter& p, double) {
    p.setBrush(QColor(0x1E, 0x88, 0xE5));
    p.setPen(Qt::NoPen);
    QPainterPath path;
    path.addEllipse(QRectF(12, 40, 36, 36));
    path.addEllipse(QRectF(30, 22, 44, 44));
    path.addEllipse(QRectF(56, 40, 34, 34));
    path.addRect(QRectF(30, 56, 44, 20));
    p.drawPath(path.simplified());
    QPen wave(Qt::white, 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(36, 42, 28, 28), 45 * 16, 90 * 16);
    p.drawArc(QRectF(43, 50, 14, 14), 45 * 16, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 63), 4, 4);
}

void servers(QPainter& p, double) {
    for (int i = 0; i < 3; ++i) {
        QRectF unit(14, 12 + i * 27, 72, 22);
        p.setPen(QPen(QColor(0x45, 0x4F, 0x56), 3));
        p.setBrush(QColor(0x90, 0xA4, 0xAE));
        p.drawRoundedRect(unit, 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x43, 0xA0, 0x47));
        p.drawEllipse(QPointF(74, unit.center().y()), 4, 4);
    }
}

void monitor(QPainter& p, double) {
    p.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 4));
    p.setBrush(QColor(0x66, 0xBB, 0x6A));
    p.drawRoundedRect(QRectF(10, 14, 80, 54), 5, 5);
    p.setBrush(QColor(0x1B, 0x5E, 0x20));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(44, 68, 12, 12));
    p.drawRoundedRect(QRectF(28, 80, 44, 8), 3, 3);
}

void phone(QPainter& p, double) {
    p.setPen(QPen(QColor(0x8D, 0x6E, 0x00), 4));
    p.setBrush(QColor(0xFD, 0xD8, 0x35));
    p.drawRoundedRect(QRectF(28, 8, 44, 84), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF8, 0xE1));
    p.drawRect(QRectF(34, 18, 32, 56));
    p.setBrush(QColor(0x8D, 0x6E, 0x00));
    p.drawEllipse(QPointF(50, 83), 4, 4);
}

void screenSmile(QPainter& p, double) {
    p.setPen(QPen(QColor(0x4A, 0x14, 0x8C), 4));
    p.setBrush(QColor(0xAB, 0x47, 0xBC));
    p.drawRoundedRect(QRectF(8, 16, 84, 62), 6, 6);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPoint(QPointF(36, 38));
    p.drawPoint(QPointF(64, 38));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(32, 34, 36, 28), 200 * 16, 140 * 16);
    p.setPen(QPen(QColor(0x4A, 0x14, 0x8C), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(36, 88), QPointF(64, 88));
}

void house(QPainter& p, double) {
    QPainterPath path;
    path.moveTo(50, 10);
    path.lineTo(92, 48);
    path.lineTo(80, 48);
    path.lineTo(80, 90);
    path.lineTo(20, 90);
    path.lineTo(20, 48);
    path.lineTo(8, 48);
    path.closeSubpath();
    p.setPen(QPen(QColor(0x00, 0x4D, 0x40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0x26, 0xA6, 0x9A));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(42, 62, 16, 28));
}

void shield(QPainter& p, double) {
    QPainterPath path;
    path.moveTo(50, 8);
    path.lineTo(86, 20);
    path.cubicTo(86, 56, 72, 80, 50, 92);
    path.cubicTo(28, 80, 14, 56, 14, 20);
    path.closeSubpath();
    p.setPen(QPen(QColor(0x8E, 0x1B, 0x1B), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xE5, 0x39, 0x35));
    p.drawPath(path);
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(34, 50), QPointF(46, 62), QPointF(67, 38)}));
}

void chip(QPainter& p, double) {
    p.setPen(QPen(QColor(0x4E, 0x34, 0x2E), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        double at = 30 + i * 13.3;
        p.drawLine(QPointF(at, 8), QPointF(at, 24));
        p.drawLine(QPointF(at, 76), QPointF(at, 92));
        p.drawLine(QPointF(8, at), QPointF(24, at));
        p.drawLine(QPointF(76, at), QPointF(92, at));
    }
    p.setBrush(QColor(0x8D, 0x6E, 0x63));
    p.drawRoundedRect(QRectF(22, 22, 56, 56), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD7, 0xCC, 0xC8));
    p.drawRect(QRectF(38, 38, 24, 24));
}

void question(QPainter& p, double) {
    p.setPen(QPen(QColor(0x42, 0x42, 0x42), 4));
    p.setBrush(QColor(0x9E, 0x9E, 0x9E));
    p.drawRoundedRect(QRectF(10, 10, 80, 80), 10, 10);
    p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(36, 38);
    mark.cubicTo(36, 22, 64, 22, 64, 38);
    mark.cubicTo(64, 50, 50, 50, 50, 62);
    p.drawPath(mark);
    p.drawPoint(QPointF(50, 76));
}

// File stems of the classes, in class order (identify/CMakeLists.txt maps them to the keys).
const struct {
    const char* stem;
    Motif draw;
} kClasses[] = {
    {"networking", cloud},      {"servers", servers},    {"computing", monitor},
    {"mobile", phone},          {"entertainment", screenSmile}, {"smarthome", house},
    {"security", shield},       {"diy", chip},           {"unknown", question},
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    for (const auto& c : kClasses)
        for (int size : {16, 20, 24, 28, 32}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(size / 100.0, size / 100.0);
            c.draw(painter, size);
            painter.end();
            QImage palette = image.convertToFormat(QImage::Format_ARGB32)
                                 .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
            std::string path =
                std::string(argv[1]) + "/" + c.stem + "_" + std::to_string(size) + ".png";
            if (!palette.save(QString::fromStdString(path), "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}
