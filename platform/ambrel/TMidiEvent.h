// TMidiEvent: one short MIDI message posted to the object an input port feeds (the message word:
// status in bits 0-7, first data byte in 8-15, second in 16-23; the reception time in ms), its
// display name, and the switch that makes every input port drop what it receives. Any thread posts;
// the receiver owns the event as usual.
#pragma once

#include <QEvent>
#include <QString>

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

class TMidiEvent : public QEvent
{
public:
  TMidiEvent(uint32_t word, uint64_t time) : QEvent(Type()), m_word(word), m_time(time) {}

  // Registered once per process.
  static QEvent::Type Type();

  uint32_t GetWord() const { return m_word; }
  uint64_t GetTime() const { return m_time; }
  int GetStatus() const { return int(m_word & 0xF0); }
  int GetChannel() const { return int(m_word & 0x0F); }
  int GetData1() const { return int((m_word >> 8) & 0xFF); }
  int GetData2() const { return int((m_word >> 16) & 0xFF); }

private:
  uint32_t m_word;
  uint64_t m_time;
};

// The kind, the note or controller number (the value for pitch bend and pressure), then with
// withValue the second data byte and with withChannel the channel 1-16: "Note On 36, Ch 1".
QString GetMidiEventName(uint32_t word, bool withValue, bool withChannel);

// Not 0: every MIDI input drops what arrives, before any device sees it.
extern std::atomic<int> g_ignoreMidiInputs;

#pragma GCC visibility pop
