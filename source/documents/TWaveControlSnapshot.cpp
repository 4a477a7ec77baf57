#include "source/documents/TWaveControlSnapshot.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TWave.h"

void TWaveControlSnapshot::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(static_cast<long long>(cursor), "cur");
  stream.SetValue(static_cast<long long>(selectionStart), "lft");
  stream.SetValue(static_cast<long long>(selectionEnd), "rig");
  stream.SetValue(static_cast<long long>(channelMask), "chn");
  stream.SetValue(framesPerPixel, "zom");
  stream.SetValue(static_cast<long long>(scrollFrame), "scr");
}

bool TWaveControlSnapshot::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  cursor = stream.GetValue(static_cast<long long>(cursor), "cur");
  selectionStart = stream.GetValue(static_cast<long long>(selectionStart), "lft");
  selectionEnd = stream.GetValue(static_cast<long long>(selectionEnd), "rig");
  channelMask = uint64_t(stream.GetValue(static_cast<long long>(channelMask), "chn"));
  framesPerPixel = stream.GetValue(framesPerPixel, "zom");
  scrollFrame = stream.GetValue(static_cast<long long>(scrollFrame), "scr");
  return true;
}

std::unique_ptr<TWaveControlSnapshot> TakeControlSnapshot(TWave const& document)
{
  IAudioEditorPane const* pane = GetActiveEditorPane(&document);
  if (!pane)
    return nullptr;
  auto snapshot = std::make_unique<TWaveControlSnapshot>();
  if (!pane->GetControlSnapshot(*snapshot))
    return nullptr;
  return snapshot;
}

void ApplyControlSnapshot(TWaveControlSnapshot const& snapshot, TWave& document)
{
  IAudioEditorPane* pane = GetActiveEditorPane(&document);
  TWaveControlSnapshot current;
  if (!pane || !pane->GetControlSnapshot(current))
    return;
  document.SelectRange(snapshot.selectionStart, snapshot.selectionEnd, snapshot.channelMask, false, false);
  pane->ApplyControlSnapshot(snapshot);
  document.SetCursorPosition(snapshot.channelMask, snapshot.cursor, false, false, false);
  document.RepaintViews(false);
}
