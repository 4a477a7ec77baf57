/*
 * Copies a document's selection, edit channels, cursor and view snapshots into a value and passes
 * it through tagged streams. WriteState and RestoreState use the same group and the same tags, so
 * they must change together. The snapshots go through two free functions that nest a group of
 * numbered items inside the memento's own.
 */
#include "source/documents/TWaveMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/TWave.h"

#include <cstring>

char const kWaveFactoryId[] = "Wave";

TWaveMemento::TWaveMemento() : TDocMemento(kWaveFactoryId) {}

TWaveMemento::TWaveMemento(TWave const& document)
    : TDocMemento(kWaveFactoryId), selectionStart(document.GetSelectionStart()),
      selectionEnd(document.GetSelectionEnd()), editChannels(int64_t(document.GetRawEditChannels())),
      cursor(document.GetCursorPosition()), snapshots(document.GetViewSnapshots())
{
}

TWaveMemento::~TWaveMemento() = default;

TDocMemento* TWaveMemento::Clone() const
{
  return new TWaveMemento(*this);
}

bool TWaveMemento::GetClassId(int* id, char typeName[5]) const
{
  // Either output may be null when the caller wants just the other.
  if (id)
    *id = -1;
  // Five bytes: the four letters and the terminating zero.
  if (typeName)
    std::memcpy(typeName, "Wave", 5);
  return true;
}

void TWaveMemento::WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  TDocMemento::WriteState(stream, argument, tag, index);
  stream.SetValue(static_cast<long long>(selectionStart), "lft");
  stream.SetValue(static_cast<long long>(selectionEnd), "rig");
  stream.SetValue(static_cast<long long>(editChannels), "car");
  stream.SetValue(static_cast<long long>(cursor), "cch");
  WriteSnapshots(snapshots, stream, argument, "snp", 0);
}

bool TWaveMemento::RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  TDocMemento::RestoreState(stream, argument, tag, index);
  // Each field is passed as the default of its own read, which is how an absent tag keeps the old
  // value.
  selectionStart = stream.GetValue(static_cast<long long>(selectionStart), "lft");
  selectionEnd = stream.GetValue(static_cast<long long>(selectionEnd), "rig");
  editChannels = stream.GetValue(static_cast<long long>(editChannels), "car");
  cursor = stream.GetValue(static_cast<long long>(cursor), "cch");
  // The result is not needed: WriteSnapshots leaves out the group for an empty list, so a missing
  // group is a normal state and leaves the list empty.
  ReadSnapshots(snapshots, stream, argument, "snp", 0);
  return true;
}

void WriteSnapshots(QVector<TWaveControlSnapshot> const& snapshots, TTaggedOutputStream& stream,
                    long argument, char const* tag, int index)
{
  if (snapshots.isEmpty())
    return;
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(snapshots.size(), "cnt");
  for (int k = 0; k < snapshots.size(); ++k)
    snapshots[k].WriteState(stream, argument, "itm", k);
}

bool ReadSnapshots(QVector<TWaveControlSnapshot>& snapshots, TTaggedInputStream& stream, long argument,
                   char const* tag, int index)
{
  // Cleared before the group is looked up, so old snapshots are gone even when the function
  // returns false.
  snapshots.clear();
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  int const count = stream.GetValue(0, "cnt");
  // The stored count is only a bound: a damaged stream may claim far more items than it holds.
  for (int k = 0; k < count; ++k)
  {
    // A new object for each item: a tag that is absent falls back to the defaults, not to the
    // values of the item before.
    TWaveControlSnapshot snapshot;
    // With a count of 1000 and items 0 to 2 present, the loop ends at k = 3 and the three
    // snapshots read so far are kept.
    if (!snapshot.RestoreState(stream, argument, "itm", k))
      break;
    snapshots.append(snapshot);
  }
  return true;
}
