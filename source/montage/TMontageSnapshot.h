// TMontageSnapshot: a view state of a montage window kept by the stored view snapshots. The least
// form: the montage views keep no state in it yet, so it is an empty group. Values.
#pragma once

class TTaggedInputStream;
class TTaggedOutputStream;

struct TMontageSnapshot
{
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False without the group.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);
};
