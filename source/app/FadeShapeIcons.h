// Names and icons of the generated fade-shape icons, for the fade menus and clip fade editors. The
// icons are drawn when first asked for, through the application's named pixmaps. Main thread only.
#pragma once

#include <QIcon>
#include <QString>

// "@fade_in_" or "@fade_out_", the shape's name by its catalogue code (1 "sinus", 2 "square_root",
// 3 "sinusoid", 4 "log", 5 "exp", 6 "exp_plus", any other "linear"), the variant's suffix (exactly
// 0xc0000 "_mid", 0x80000 "_ep", 0x40000 "_ea", any other value none), a space and the size.
QString FadeShapeIconName(int shape, bool fadeOut, int size, int variant);
// The framework's icon of that name.
QIcon BuildFadeShapeIcon(int shape, bool fadeOut, int size, int variant);
