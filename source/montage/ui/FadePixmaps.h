// The pixmaps of the generated fade icons ("@fade_in_..." and "@fade_out_..." names), drawn from the
// fade-shape curves. Main thread.
#pragma once

#include <QPixmap>
#include <QString>

// A square transparent pixmap of the size with the curve of the named fade: "@fade_in_" or
// "@fade_out_", the shape's identifier ("linear", "sinus", "square_root", "sinusoid", "log", "exp",
// "exp_plus"; others draw linear) and an optional complement "_ea", "_ep" or "_mid". The curve runs
// 2 pixels inside the edges, 0 at the bottom and 1 at the top, in black. Null for sizes below 1.
QPixmap GetFadePixmap(QString const& name, int size);
