// midi-peer: a MIDI controller stand-in for the tests, on RtMidi's JACK API (on the ALSA sequencer
// with the second argument "alsa"). It opens the output port "out" under the client name given and
// the input port "in" under that name and "-in", prints "ready", then follows lines on its standard
// input: "send B0 07 40" sends those bytes and prints "sent", "quit" ends.
// Every word it receives is printed as "recv" and its bytes in hex, one message a line.
#include <rtmidi/RtMidi.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::mutex s_printMutex;

void Print(std::string const& line)
{
  std::lock_guard<std::mutex> const lock(s_printMutex);
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Received(double, std::vector<unsigned char>* message, void*)
{
  std::string line = "recv";
  char hex[4];
  for (unsigned char byte : *message)
  {
    std::snprintf(hex, sizeof hex, " %02X", byte);
    line += hex;
  }
  Print(line);
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: midi-peer <client name> [alsa]\n");
    return 2;
  }
  try
  {
    RtMidi::Api const api =
        argc > 2 && std::string(argv[2]) == "alsa" ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
    RtMidiOut output(api, argv[1]);
    // Two clients: the output's under the name, the input's under the name and "-in".
    RtMidiIn input(api, std::string(argv[1]) + "-in");
    input.ignoreTypes(true, true, true);
    input.setCallback(&Received, nullptr);
    output.openVirtualPort("out");
    input.openVirtualPort("in");
    Print("ready");
    std::string line;
    while (std::getline(std::cin, line))
    {
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command == "quit")
        break;
      if (command != "send")
      {
        Print("error unknown command");
        continue;
      }
      std::vector<unsigned char> bytes;
      std::string byte;
      while (words >> byte)
        bytes.push_back(static_cast<unsigned char>(std::stoul(byte, nullptr, 16)));
      output.sendMessage(&bytes);
      Print("sent");
    }
  }
  catch (RtMidiError const& error)
  {
    std::fprintf(stderr, "midi-peer: %s\n", error.getMessage().c_str());
    return 1;
  }
  return 0;
}
