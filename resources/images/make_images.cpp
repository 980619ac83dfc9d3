// SPDX-License-Identifier: Apache-2.0
// Draws the two bitmap strips of the discovery dialog:
//   devices.png    four 16 x 16 images (0 network, 1 computer, 2 printer,
//                  3 printer marked), background (0,128,128) as the mask colour;
//   search_anim.png  seven 31 x 31 frames (0 blank, 1 at rest, 2-6 a sweep
//                  around a magnifier), background magenta as the mask colour.
// Build and run by hand when the pictures change:
//   g++ -std=c++20 -fPIC make_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_images
//   QT_QPA_PLATFORM=offscreen /tmp/make_images resources/images
#include <cmath>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

void DrawPrinter(QPainter& p, QPoint at, bool marked) {
  p.save();
  p.translate(at);
  p.setPen(QColor(40, 40, 40));
  p.setBrush(Qt::white);
  p.drawRect(4, 1, 7, 5);                  // paper in the tray
  p.setBrush(QColor(170, 170, 180));
  p.drawRect(1, 5, 13, 6);                 // body
  p.setBrush(QColor(90, 90, 100));
  p.drawRect(3, 10, 9, 3);                 // output slot
  p.setPen(Qt::NoPen);
  p.setBrush(marked ? QColor(255, 200, 0) : QColor(0, 170, 0));
  p.drawRect(11, 7, 2, 2);                 // status light
  p.restore();
}

QImage DeviceStrip() {
  QImage strip(64, 16, QImage::Format_RGB32);
  strip.fill(QColor(0, 128, 128));
  QPainter p(&strip);
  // 0: network
  p.setPen(QPen(QColor(0, 0, 160), 1));
  p.setBrush(QColor(120, 170, 255));
  p.drawEllipse(2, 2, 11, 11);
  p.drawLine(2, 7, 13, 7);
  p.drawLine(7, 2, 7, 13);
  // 1: computer
  p.setPen(QColor(40, 40, 40));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(16 + 2, 2, 11, 8);
  p.setBrush(QColor(30, 60, 140));
  p.drawRect(16 + 4, 4, 7, 4);
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(16 + 5, 11, 5, 1);
  p.drawRect(16 + 2, 13, 11, 1);
  // 2 and 3: printers
  DrawPrinter(p, QPoint(32, 0), false);
  DrawPrinter(p, QPoint(48, 0), true);
  return strip;
}

void DrawMagnifier(QPainter& p, QPointF centre) {
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(210, 235, 255));
  p.drawEllipse(centre, 5.5, 5.5);
  p.setPen(QPen(QColor(120, 70, 20), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre + QPointF(4, 4), centre + QPointF(8.5, 8.5));
}

QImage AnimationStrip() {
  QImage strip(7 * 31, 31, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (int frame = 1; frame < 7; ++frame) {
    p.save();
    p.translate(frame * 31, 0);
    // The network: three small devices on a ring.
    p.setPen(QPen(QColor(0, 90, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(15, 15), 12, 12);
    const QColor device(0, 120, 0);
    for (int i = 0; i < 3; ++i) {
      const double angle = (90 + 120 * i) * M_PI / 180.0;
      p.fillRect(QRectF(15 + 12 * std::cos(angle) - 2, 15 - 12 * std::sin(angle) - 2, 4, 4), device);
    }
    if (frame == 1) {
      DrawMagnifier(p, QPointF(13, 13));
    } else {
      // The magnifier travels round the ring, one fifth per frame.
      const double angle = (90 - 72 * (frame - 2)) * M_PI / 180.0;
      DrawMagnifier(p, QPointF(13 + 6 * std::cos(angle), 13 - 6 * std::sin(angle)));
    }
    p.restore();
  }
  return strip;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const bool ok = DeviceStrip().save(folder + "/devices.png") && AnimationStrip().save(folder + "/search_anim.png");
  return ok ? 0 : 1;
}
