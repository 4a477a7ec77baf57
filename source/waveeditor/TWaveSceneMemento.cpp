/*
 * Stores the record as one tagged group and reads it back, checking zoom and frame range before
 * they replace the current values.
 */
#include "source/waveeditor/TWaveSceneMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <cmath>

bool TWaveSceneMemento::IsSoundVerticalZoom(double zoom)
{
  // Both limits are themselves accepted.
  return std::isfinite(zoom) && zoom >= kMinVerticalZoom && zoom <= kMaxVerticalZoom;
}

void TWaveSceneMemento::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  rulerFormat.WriteState(stream, "trf", 0);
  stream.SetValue(verticalZoom, "yzo");
  stream.SetValue(static_cast<long long>(first), "vis", 0);
  stream.SetValue(static_cast<long long>(last), "vis", 1);
  stream.SetValue(displayIndex, "dis");
}

bool TWaveSceneMemento::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  rulerFormat.ReadState(stream, "trf", 0);
  double const zoom = stream.GetValue(verticalZoom, "yzo");
  if (IsSoundVerticalZoom(zoom))
    verticalZoom = zoom;
  // The current values serve as defaults, and the pair is taken or refused as a whole. With 0 to
  // 44100 in place, a stored first of 50000 without a stored last fails the check and both fields
  // stay.
  frame_t const storedFirst = stream.GetValue(static_cast<long long>(first), "vis", 0);
  frame_t const storedLast = stream.GetValue(static_cast<long long>(last), "vis", 1);
  if (IsSoundRange(storedFirst, storedLast))
  {
    first = storedFirst;
    last = storedLast;
  }
  displayIndex = stream.GetValue(displayIndex, "dis");
  return true;
}
