// TMidiNoteDisplay: the application's setting for how a MIDI note is shown: a number part, a key
// (note name) part and the order in which they appear. A plain value; one thread at a time.
#pragma once

#include "core/text/LevelFormatting.h"

#include <QString>

#pragma GCC visibility push(default)

class TTaggedInputStream;
class TTaggedOutputStream;

class TMidiNoteDisplay
{
public:
  // The order of the parts.
  enum EOrder : int
  {
    EKeyOnly = 0,
    ENumberOnly = 1,
    EKeyThenNumber = 2, // key (number)
    ENumberThenKey = 3  // number (key)
  };

  TMidiNoteDisplay() = default;

  bool operator==(TMidiNoteDisplay const& other) const;
  bool operator!=(TMidiNoteDisplay const& other) const { return !(*this == other); }

  // The note (clamped to 0-127) in the display's order; an unknown order gives an empty text.
  QString ToString(int note) const;

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // Absent values keep their current ones; false when the section is missing.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  EMidiNoteFormat m_numberForm = EMidiNoteNumber;
  EMidiNoteFormat m_keyForm = EMidiNoteNameFromCMinus2;
  int m_order = ENumberThenKey;
};

#pragma GCC visibility pop
