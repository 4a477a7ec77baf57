// The MIDI port layer, the only code that talks to the system's MIDI service (RtMidi over the ALSA
// sequencer, else over a running JACK server, else no ports): the process's client, port lists,
// the records of open ports and the status log. Main thread, except the read callback (RtMidi's
// thread) and sending (the output handler's thread).
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>

class TMidiInputHandler;
class TMidiOutputHandler;

// Which service the client talks to; chosen once, when the client is first needed.
enum class EMidiService
{
  None,
  AlsaSequencer,
  Jack
};

// One open port, owned by its handler. The read callback ignores it until active is set, which
// happens last when opening and first when closing.
struct TMidiPortRecord
{
  // The port layer's owner of the RtMidiIn or RtMidiOut of the port.
  void* port = nullptr;
  // The index of the connected source or destination at the time of opening.
  int endpoint = -1;
  TMidiInputHandler* inputHandler = nullptr;
  TMidiOutputHandler* outputHandler = nullptr;
  std::atomic<bool> active{false};
};

// True when the client exists (made on the first call that finds a service). A failed probe is
// remembered until RescanMidiPorts, ChooseMidiService or the ALSA sequencer appearing or going.
bool EnsureMidiClient();
// The next EnsureMidiClient probes again after a failure: the user asks for the port lists.
void RescanMidiPorts();
// Start-up: probes the service on a thread of its own; the main thread takes the answer at the
// next EnsureMidiClient (waiting for it when needed) or once the probe posts it back.
void StartMidiProbeInBackground();
// Calls at once, or on the main thread after the start-up probe's answer when it is out.
void WhenMidiProbed(std::function<void()> call);
// How many probes were made in the process (each asks ALSA and, failing that, JACK).
int GetMidiProbeCount();
// Drops the client; the next EnsureMidiClient uses only the wanted service (None: the usual
// choice). For the tests that run the same ports on either service.
void ChooseMidiService(EMidiService wanted);
// Disposes of the client at quit ("EndMidi" traced with the quit diagnostics).
void EndMidi();
// Logs the status with "diagMidi" on and returns it unchanged (0 is success).
int CheckMidiStatus(int status, char const* what);

// Two parallel lists: the names shown to the user and the identifiers kept in the settings.
void ListMidiInputPorts(QStringList& names, QStringList& identifiers);
void ListMidiOutputPorts(QStringList& names, QStringList& identifiers);
// The identifier of a port of the service: its name without the ALSA "client:port" numbers, which
// change between boots.
QString GetMidiEndpointDisplayName(QString const& servicePortName);

// One word of a received message: status, then up to two data bytes; 0 for what carries no word
// (a data byte first, or system exclusive).
uint32_t MakeMidiWord(unsigned char const* bytes, size_t count);
// The bytes a word leaves as: 3 for note off/on, key pressure, control change and pitch bend, 2 for
// program change and channel pressure, none for system messages. Returns the count.
int MidiWordBytes(uint32_t word, unsigned char bytes[3]);
