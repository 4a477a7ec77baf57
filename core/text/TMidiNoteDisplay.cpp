/*
 * Turns a MIDI note into text, and saves and restores the settings behind that text. The order
 * value picks which of the two formats are used and which one goes in parentheses. Writing and
 * restoring use the same three keys inside one group, so a key changed on one side must change on
 * the other.
 */
#include "core/text/TMidiNoteDisplay.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

bool TMidiNoteDisplay::operator==(TMidiNoteDisplay const& other) const
{
  return m_numberForm == other.m_numberForm && m_keyForm == other.m_keyForm && m_order == other.m_order;
}

QString TMidiNoteDisplay::ToString(int note) const
{
  switch (m_order)
  {
  case EKeyOnly:
    return QStringFromMidiNote(note, m_keyForm);
  case ENumberOnly:
    return QStringFromMidiNote(note, m_numberForm);
  case EKeyThenNumber:
    return QStringFromMidiNote(note, m_keyForm) + QLatin1String(" (") +
           QStringFromMidiNote(note, m_numberForm) + QLatin1Char(')');
  case ENumberThenKey:
    return QStringFromMidiNote(note, m_numberForm) + QLatin1String(" (") +
           QStringFromMidiNote(note, m_keyForm) + QLatin1Char(')');
  default:
    return QString();
  }
}

void TMidiNoteDisplay::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  // The formats are stored as numbers, so renumbering their enumerators would change the meaning
  // of saved settings.
  stream.SetValue(static_cast<int>(m_numberForm), "num", 0);
  stream.SetValue(static_cast<int>(m_keyForm), "key", 0);
  stream.SetValue(m_order, "seq", 0);
}

bool TMidiNoteDisplay::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_numberForm = static_cast<EMidiNoteFormat>(stream.GetValue(static_cast<int>(m_numberForm), "num", 0));
  m_keyForm = static_cast<EMidiNoteFormat>(stream.GetValue(static_cast<int>(m_keyForm), "key", 0));
  // A stored order outside 0 to 3 is kept as it is and makes ToString return an empty text.
  m_order = stream.GetValue(m_order, "seq", 0);
  return true;
}
