// TAbstractMidiInputHandler: how the framework uses an open MIDI input port: it sets the object
// that gets the port's messages as TMidiEvent (with a mode, see the implementation), names messages
// and asks which device maps one. Objects have no parent; the program owns them.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

#pragma GCC visibility push(default)

class TAbstractMidiInputHandler : public QObject
{
  Q_OBJECT

public:
  TAbstractMidiInputHandler() : QObject(nullptr) {}

  virtual void SetTarget(QObject* target, int mode) = 0;
  // Only when target is the current one.
  virtual void ReleaseTarget(QObject* target) = 0;
  virtual QString GetMessageName(uint32_t word) = 0;
  virtual bool IsAvailable() = 0;
  // True, with the device's name in text, when a device maps the message.
  virtual bool FindAssignment(int channel, int status, int address, QString& text);
};

#pragma GCC visibility pop
