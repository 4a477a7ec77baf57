// The library's one export and the calls of its table on RtMidi and JACK.
#include "platform/midiwrapper/MidiWrapper.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <memory>

namespace
{
// Error types cross the table as plain ints, so a renumbered enum would still compile but arrive
// under the wrong kind; this pins the values 0 and 10.
static_assert(RtMidiError::WARNING == 0 && RtMidiError::THREAD_ERROR == 10,
              "the port layer names the error types in RtMidi's order");

// The handle carries no type of its own, so input must be the value given to MakePorts. The
// pointer goes to its concrete class first and then to the shared base, because a cast from void
// straight to the base would apply no base-class offset.
RtMidi* Ports(void* ports, bool input)
{
  return input ? static_cast<RtMidi*>(static_cast<RtMidiIn*>(ports))
               : static_cast<RtMidi*>(static_cast<RtMidiOut*>(ports));
}

// RtMidi's own callback type takes its enum; the table's takes an int.
struct TErrorForward
{
  TMidiWrapperErrorCallback errors = nullptr;
  void* user = nullptr;
};

// RtMidi passes back the port object's TErrorForward as user; the caller's own pointer is unpacked
// from it. With no callback set the report is dropped.
void ForwardError(RtMidiError::Type type, std::string const& text, void* user)
{
  auto const* forward = static_cast<TErrorForward const*>(user);
  if (forward && forward->errors)
    forward->errors(int(type), text, forward->user);
}

// Each port object keeps where its reports go beside it: RtMidi only holds the pointer.
template<class TPorts> struct TWithErrors : TPorts
{
  TWithErrors(RtMidi::Api api, std::string const& client) : TPorts(api, client) {}
  TErrorForward forward;
};
using TInputs = TWithErrors<RtMidiIn>;
using TOutputs = TWithErrors<RtMidiOut>;

TErrorForward* ForwardOf(void* ports, bool input)
{
  return input ? &static_cast<TInputs*>(ports)->forward : &static_cast<TOutputs*>(ports)->forward;
}

// The forward is filled before RtMidi gets its address. It lies inside the port object, so that
// address holds until FreePorts.
void SetErrorCallback(void* ports, bool input, TMidiWrapperErrorCallback errors, void* user)
{
  TErrorForward* const forward = ForwardOf(ports, input);
  forward->errors = errors;
  forward->user = user;
  Ports(ports, input)->setErrorCallback(&ForwardError, forward);
}

// RtMidi throws its errors as long as no callback is set, so a failing constructor is caught here
// and reported to errors directly; the caller then gets null.
void* MakePorts(bool input, bool jack, char const* client, TMidiWrapperErrorCallback errors, void* user)
{
  RtMidi::Api const api = jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
  try
  {
    void* ports =
        input ? static_cast<void*>(new TInputs(api, client)) : static_cast<void*>(new TOutputs(api, client));
    SetErrorCallback(ports, input, errors, user);
    return ports;
  }
  catch (RtMidiError const& error)
  {
    if (errors)
      errors(int(error.getType()), error.getMessage(), user);
  }
  catch (...)
  {
    // Other exceptions, such as a failed allocation, carry no RtMidi type and are reported as
    // MEMORY_ERROR.
    if (errors)
      errors(int(RtMidiError::MEMORY_ERROR), "The MIDI ports cannot be made", user);
  }
  return nullptr;
}

void FreePorts(void* ports, bool input)
{
  // The delete needs the type that MakePorts created, since a void pointer would run no
  // destructor.
  if (input)
    delete static_cast<TInputs*>(ports);
  else
    delete static_cast<TOutputs*>(ports);
}

unsigned int PortCount(void* ports, bool input)
{
  return Ports(ports, input)->getPortCount();
}

std::string PortName(void* ports, bool input, unsigned int index)
{
  return Ports(ports, input)->getPortName(index);
}

void OpenPort(void* ports, bool input, unsigned int index, char const* portName)
{
  Ports(ports, input)->openPort(index, portName);
}

bool IsPortOpen(void* ports, bool input)
{
  return Ports(ports, input)->isPortOpen();
}

void ClosePort(void* ports, bool input)
{
  Ports(ports, input)->closePort();
}

// A true flag drops that kind of message before it reaches the read callback.
void IgnoreTypes(void* ports, bool sysex, bool time, bool sense)
{
  static_cast<TInputs*>(ports)->ignoreTypes(sysex, time, sense);
}

void SetReadCallback(void* ports, TMidiWrapperReadCallback read, void* user)
{
  static_cast<TInputs*>(ports)->setCallback(read, user);
}

void SendMessage(void* ports, unsigned char const* bytes, size_t count)
{
  static_cast<TOutputs*>(ports)->sendMessage(bytes, count);
}

bool JackServerAnswers(char const* client)
{
  jack_status_t status{};
  // JackNoStartServer makes the open fail instead of launching a server. A name already in use
  // does not count as a failure, because JackUseExactName is not asked for.
  jack_client_t* const opened = jack_client_open(client, JackNoStartServer, &status);
  if (!opened)
    return false;
  jack_client_close(opened);
  return true;
}

void SetJackMessageHandler(void (*handler)(char const* text))
{
  // JACK keeps these handlers per process, not per client, and the handler cannot tell errors from
  // information.
  jack_set_error_function(handler);
  jack_set_info_function(handler);
}

// The entries are matched by position, so their order must follow the members of
// TMidiWrapperFunctions.
TMidiWrapperFunctions const kFunctions = {&MakePorts,
                                          &FreePorts,
                                          &SetErrorCallback,
                                          &PortCount,
                                          &PortName,
                                          &OpenPort,
                                          &IsPortOpen,
                                          &ClosePort,
                                          &IgnoreTypes,
                                          &SetReadCallback,
                                          &SendMessage,
                                          &JackServerAnswers,
                                          &SetJackMessageHandler};
} // namespace

// The name stays unmangled for lookup by text. The table is static: the caller never frees it and
// may use it only while the library stays loaded.
extern "C" __attribute__((visibility("default"))) TMidiWrapperFunctions const* GetMidiWrapperFunctions()
{
  return &kFunctions;
}
