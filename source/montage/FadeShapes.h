// Fade shapes: the curve of a clip envelope's fade shape bits, and the pixmaps of the generated fade
// icons ("@fade_in_..." and "@fade_out_..." names). The curve is pure and callable from any thread;
// the pixmaps are drawn on the main thread.
#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>

// The fade-shape function of point flags at x in 0..1, clamped to 0..1: the shape code in bits 20-24
// (0 linear, 1 sinus, 2 square root, 3 sinusoid, 4 square, 5 exponential, 6 logarithmic) and the
// complement mode in bits 18-19 (0x40000 equal gain, 0x80000 equal power, 0xc0000 their mean).
float EvaluateFadeShape(std::uint32_t flags, double x);

// A square transparent pixmap of the size with the curve of the named fade: "@fade_in_" or
// "@fade_out_", the shape's identifier ("linear", "sinus", "square_root", "sinusoid", "log", "exp",
// "exp_plus"; others draw linear) and an optional complement "_ea", "_ep" or "_mid". The curve runs
// 2 pixels inside the edges, 0 at the bottom and 1 at the top, in black. Null for sizes below 1.
QPixmap GetFadePixmap(QString const& name, int size);

// The fade shapes the fade menus offer, 0 to 6 in menu order, and the shapes the audio file's fade
// in and fade out apply (main thread).
extern int const g_fadeShapes[7];
extern int g_fadeInShape;
extern int g_fadeOutShape;
// The shape's name in the menus: "Linear", "Sinus", "Square Root", "Sinusoid", "Logarithmic",
// "Exponential", "Exponential+"; empty for another value.
QString FadeShapeName(int shape);
// The pixmap name part of the shape ("linear", "sinus", ... "exp_plus"; "linear" for another value).
char const* FadeShapeIdentifier(int shape);
