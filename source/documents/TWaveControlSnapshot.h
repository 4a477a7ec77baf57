// TWaveControlSnapshot: a view state of the main pane of an audio file editor window: edit cursor,
// selection, visible range, edit channels and vertical zoom, with flags that say which of them a
// kind 1 snapshot puts back. The pane's navigation history, a document edit's undo (kind 2) and the
// stored view snapshots keep it. A value with its own tagged form; the editor view makes and
// applies it. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class TTaggedInputStream;
class TTaggedOutputStream;
class TWave;
class TWaveControl;

struct TWaveControlSnapshot
{
  TWaveControlSnapshot();
  // A copy gets a unique id of its own.
  TWaveControlSnapshot(TWaveControlSnapshot const& other);
  TWaveControlSnapshot& operator=(TWaveControlSnapshot const& other);

  // A group (tag, index) with "car", "cac", "yzo", "sel", "vfr", "nam", "rvi", "rca", "rse", "con".
  void WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const;
  // False, unchanged, without the group. A missing tag keeps the field, except "con", which reads
  // as kind 1 (a stored snapshot applies what its flags say).
  bool RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index);

  // Puts the aspects (ENavigationChange) of this snapshot on the pane without recording a step.
  // Defined with the pane, so only the editor views call it.
  void ApplyTo(TWaveControl& pane, int aspects) const;

  // Every field but the unique id.
  bool operator==(TWaveControlSnapshot const& o) const;
  bool operator!=(TWaveControlSnapshot const& o) const { return !(*this == o); }

  frame_t m_cursor = 0;                 // "car"
  frame_t m_selection[2] = {0, 0};      // "sel": end < start means none
  frame_t m_visibleRange[2] = {0, 100}; // "vfr"
  int32_t m_uniqueId = 0;               // not stored
  int64_t m_channels = 0;               // "cac": the edit channels
  QString m_name;                       // "nam"
  double m_verticalZoom = 1.0;          // "yzo"
  bool m_restoreVisibleRange = false;   // "rvi"
  bool m_restoreCursor = false;         // "rca"
  bool m_restoreSelection = false;      // "rse"
  int32_t m_kind = 0; // "con": 0 navigation step, 1 applied by its flags, 2 kept with a document edit
};

// The view state of the document's first view, when that is an audio file editor window with a main
// pane (kind 2, every restore flag set); else null.
std::unique_ptr<TWaveControlSnapshot> CreateWaveGuiSnapshot(TWave const& document);
// With such a first view: its selection, visible range and cursor become the snapshot's, without
// recording a navigation step; otherwise nothing.
void ApplyWaveGuiSnapshot(TWave& document, TWaveControlSnapshot const& snapshot);
