// The call interface of the "Midi" wrapper library, the one object that links RtMidi and JACK, so
// that a start maps neither before a MIDI service is first asked for. Its one export
// "GetMidiWrapperFunctions" gives the port layer a table of the calls it makes on RtMidi's port
// objects and on JACK. No call throws: what RtMidi reports goes to the object's error callback, or,
// while an object is being made, to the callback given to its maker. Thread-safe as RtMidi is: one
// object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// RtMidi's report: its error type (RtMidiError::Type, from 0 for a warning) and text.
typedef void (*TMidiWrapperErrorCallback)(int type, std::string const& text, void* user);
// A message read on an input, on RtMidi's thread (RtMidiIn's callback).
typedef void (*TMidiWrapperReadCallback)(double delta, std::vector<unsigned char>* message, void* user);

struct TMidiWrapperFunctions
{
  // An RtMidiIn (input) or RtMidiOut on the ALSA sequencer or JACK under the client name, with the
  // error callback set; null when it cannot be made (reported to the callback).
  void* (*makePorts)(bool input, bool jack, char const* client, TMidiWrapperErrorCallback errors, void* user);
  void (*freePorts)(void* ports, bool input);
  void (*setErrorCallback)(void* ports, bool input, TMidiWrapperErrorCallback errors, void* user);
  unsigned int (*portCount)(void* ports, bool input);
  std::string (*portName)(void* ports, bool input, unsigned int index);
  void (*openPort)(void* ports, bool input, unsigned int index, char const* portName);
  bool (*isPortOpen)(void* ports, bool input);
  void (*closePort)(void* ports, bool input);
  // Inputs only.
  void (*ignoreTypes)(void* ports, bool sysex, bool time, bool sense);
  void (*setReadCallback)(void* ports, TMidiWrapperReadCallback read, void* user);
  // Outputs only.
  void (*sendMessage)(void* ports, unsigned char const* bytes, size_t count);
  // True when a JACK server answers a client of the name (none is started).
  bool (*jackServerAnswers)(char const* client);
  // Where JACK's own error and information lines go instead of the standard error.
  void (*setJackMessageHandler)(void (*handler)(char const* text));
};

extern "C"
{
  typedef TMidiWrapperFunctions const* (*TGetMidiWrapperFunctions)();
}
