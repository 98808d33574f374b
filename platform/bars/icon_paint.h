// Painting helpers the programs share for their toolbar images and icons: the canvas and the
// pictures the programs draw alike (page, lens, marker box, circling arrow, the File commands).
#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>

#include <functional>

namespace plat::bars {

// The palette of every program's toolbar pictures.
inline const QColor kIconInk(0, 0, 0);
inline const QColor kIconPaper(255, 255, 255);
inline const QColor kIconBlue(0, 70, 170);
inline const QColor kIconGreen(0, 150, 40);
inline const QColor kIconRed(200, 20, 20);
inline const QColor kIconYellow(240, 200, 60);
inline const QColor kIconGrey(150, 150, 150);

using IconPainter = std::function<void(QPainter&)>;

// A transparent square image of `size` pixels painted by `paint`. The format matters to the
// anti-aliased edges: a premultiplied canvas gives the pixels a painted QPixmap has.
QImage paint_icon_image(int size, const IconPainter& paint, QImage::Format format = QImage::Format_ARGB32);

// A white page with an ink edge.
void icon_page(QPainter& p, int x, int y, int w, int h);
// A magnifying glass: the lens top left in the given colour, the handle to the bottom right.
void icon_magnifier(QPainter& p, const QColor& lens);
// A 6 x 6 marker box about a point, not filled.
void icon_marker_box(QPainter& p, int cx, int cy, const QColor& colour);
// An arrow running nearly once round, its head top right (redraw, restart).
void icon_circle_arrow(QPainter& p, const QColor& colour);

// The File commands' pictures, alike in every program: a written page (New), an open folder
// (Open), a disk (Save), a printer with its page (Print).
void icon_file_new(QPainter& p);
void icon_file_open(QPainter& p);
void icon_file_save(QPainter& p);
void icon_file_print(QPainter& p);

}  // namespace plat::bars
