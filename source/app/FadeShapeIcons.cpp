/*
 * Builds the name that describes a fade icon and asks the framework for the icon of that name.
 */
#include "source/app/FadeShapeIcons.h"

#include "platform/ambrel/TAmbrelImage.h"

QString FadeShapeIconName(int shape, bool fadeOut, int size, int variant)
{
  static char const* const shapes[] = {"linear", "sinus", "square_root", "sinusoid",
                                       "log",    "exp",   "exp_plus"};
  // Codes outside 1 to 6 take entry 0, which also keeps the index inside the array.
  char const* const shapeName = (shape >= 1 && shape <= 6) ? shapes[shape] : shapes[0];
  char const* suffix = "";
  if (variant == 0xc0000)
    suffix = "_mid";
  else if (variant == 0x80000)
    suffix = "_ep";
  else if (variant == 0x40000)
    suffix = "_ea";
  // Shape 5, fade out, variant 0x80000 and size 16 give "@fade_out_exp_ep 16".
  return QStringLiteral("%1%2%3 %4")
      .arg(QLatin1String(fadeOut ? "@fade_out_" : "@fade_in_"), QLatin1String(shapeName),
           QLatin1String(suffix))
      .arg(size);
}

QIcon BuildFadeShapeIcon(int shape, bool fadeOut, int size, int variant)
{
  return Icon(FadeShapeIconName(shape, fadeOut, size, variant));
}
