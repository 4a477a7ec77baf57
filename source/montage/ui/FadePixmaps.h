// The pixmaps of the generated fade icons ("@fade_in_..." and "@fade_out_..." names), drawn from the
// fade-shape curves. Main thread.
#pragma once

#include <QPixmap>
#include <QPolygonF>
#include <QString>

// The curve of the named fade in a square of the size: "@fade_in_" or "@fade_out_", the shape's
// identifier ("linear", "sinus", "square_root", "sinusoid", "log", "exp", "exp_plus"; others are
// linear) and an optional complement "_ea", "_ep" or "_mid". 4 * size - 15 points at a quarter pixel
// apart from x = 2, running 2 pixels inside the edges, 0 at the bottom and 1 at the top; empty when
// the size leaves no room inside those margins.
QPolygonF FadeShapeIconCurve(QString const& name, int size);
// A square transparent pixmap of the size with that curve in black. Null for sizes below 1.
QPixmap DrawFadeShapeIcon(QString const& name, int size);
