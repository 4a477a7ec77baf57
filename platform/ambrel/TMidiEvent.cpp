/*
 * Supplies the shared event type and builds display names from packed MIDI words. The status
 * nibble picks the wording and whether the second data byte may be appended as a value.
 */
#include "platform/ambrel/TMidiEvent.h"

#include <QCoreApplication>

std::atomic<int> g_ignoreMidiInputs{0};

QEvent::Type TMidiEvent::Type()
{
  // The static is initialised once, even when several threads make the first call together.
  static QEvent::Type const type = QEvent::Type(QEvent::registerEventType());
  return type;
}

QString GetMidiEventName(uint32_t word, bool withValue, bool withChannel)
{
  int const status = int(word & 0xF0);
  int const channel = int(word & 0x0F);
  int const d1 = int((word >> 8) & 0x7F);
  int const d2 = int((word >> 16) & 0x7F);
  auto tr = [](char const* text) { return QCoreApplication::translate("Midi", text); };
  QString text;
  bool hasValue = true;
  switch (status)
  {
  case 0x80:
    text = tr("Note Off %1").arg(d1);
    break;
  case 0x90:
    text = tr("Note On %1").arg(d1);
    break;
  case 0xA0:
    text = tr("Aftertouch %1").arg(d1);
    break;
  case 0xB0:
    text = tr("Control Change %1").arg(d1);
    break;
  case 0xC0:
    text = tr("Program Change %1").arg(d1);
    hasValue = false;
    break;
  case 0xD0:
    text = tr("Channel Pressure %1").arg(d1);
    hasValue = false;
    break;
  case 0xE0:
    // The first byte holds the low seven bits: d1 = 0 and d2 = 64 give 8192, the centre position.
    // Both bytes are used up, so no value follows.
    text = tr("Pitch Bend %1").arg(d1 | (d2 << 7));
    hasValue = false;
    break;
  default:
    // System messages carry no channel: the whole status byte says what they are.
    return tr("System %1").arg(QString::number(word & 0xFF, 16).toUpper());
  }
  if (withValue && hasValue)
    text += QStringLiteral(" = %1").arg(d2);
  if (withChannel)
    text += tr(", Ch %1").arg(channel + 1);
  return text;
}
