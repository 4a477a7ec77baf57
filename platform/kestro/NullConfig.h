// The settings of the null device, read from "null.conf" beside kestro.so or from the file named by
// KESTRO_NULL_CONFIG. One setting a line, "key = value" or a fault "at N kind [value]"; "#" starts a
// comment. A bad line is left out
// with a warning and its setting keeps the default. Pure text handling, no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TNullFault
{
  enum EKind
  {
    kStopped,          // the device stops ("kestroStopped")
    kBlockSizeChanged, // the block size becomes value ("blockSizeChanged")
    kReset,            // "deviceWasReset"
    kDropout,          // "dropoutDetected"
    kOverlong          // the block takes value ms longer than its period
  };
  int64_t block = 0;
  EKind kind = kStopped;
  int value = 0;
};

struct TNullConfig
{
  enum EInput
  {
    kSilentInput,
    kPatternInput, // ((k (c + 1)) mod 65536 - 32768) / 32768 at frame k of channel c
    kFileInput     // raw native float samples, interleaved by input channel, then silence
  };

  // Paced by the monotonic clock; otherwise blocks run only through KestroNullPump.
  bool clockPaced = true;
  int sampleRate = 44100;
  int blockSize = 512;
  int inputs = 2;
  int outputs = 2;
  EInput input = kSilentInput;
  std::string inputFile;
  // Raw native float samples of every output channel, interleaved; empty: not captured.
  std::string captureFile;
  // Rates the device refuses (all others from 8000 to 384000 Hz are taken).
  std::vector<int> refusedRates;
  // Further test devices: "null:fail" (cannot be loaded), "null:noports", "null:silent" (no blocks),
  // "null:generic" (a generic low-latency driver, which hosts refuse to load).
  bool failDevice = false;
  bool noPortsDevice = false;
  bool silentDevice = false;
  bool genericDevice = false;
  // Sorted by block.
  std::vector<TNullFault> faults;
};

// Applies every good line of text to config; one warning per bad line ("line N: ...").
void ReadNullConfig(std::string const& text, TNullConfig& config, std::vector<std::string>& warnings);
