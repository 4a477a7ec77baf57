#include "platform/ambrel/ColorState.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QRgba64>

namespace
{
// Every valid colour reads back as RGB, so that is the model it is stored with.
int StoredModel(QColor const& color)
{
  return color.isValid() ? int(QColor::Rgb) : int(QColor::Invalid);
}
} // namespace

void WriteState(QColor const& color, TTaggedOutputStream& stream, char const* tag, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(StoredModel(color), "mdl");
  QRgba64 const c = color.isValid() ? color.rgba64() : QRgba64::fromRgba64(0);
  stream.SetValue(int(c.red()), "r");
  stream.SetValue(int(c.green()), "g");
  stream.SetValue(int(c.blue()), "b");
  stream.SetValue(int(c.alpha()), "a");
}

bool RestoreState(QColor& color, TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  QRgba64 const current = color.isValid() ? color.rgba64() : QRgba64::fromRgba64(0);
  int const colorModel = stream.GetValue(StoredModel(color), "mdl");
  auto component = [&](char const* key, int value)
  { return quint16(qBound(0, stream.GetValue(value, key), 65535)); };
  QRgba64 const c = QRgba64::fromRgba64(component("r", current.red()), component("g", current.green()),
                                        component("b", current.blue()), component("a", current.alpha()));
  if (colorModel == int(QColor::Invalid))
  {
    color = QColor();
    return true;
  }
  // Every colour reads back as its RGB value, so what is read writes and reads back the same.
  color = QColor::fromRgba64(c);
  return true;
}
