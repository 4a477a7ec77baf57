// A device on one ALSA PCM ("alsa:" + the PCM's hint name): playback and capture opened at load, at
// most 64 ports a direction, one period per block, interleaved 32-bit float. A PCM that never blocks
// (the "null" plugin) is held to real time by the clock. An under- or overrun is recovered and
// reported ("dropoutDetected"); a vanished device ends the stream ("deviceWasRemoved", "kestroStopped").
#pragma once

#include "platform/kestro/TDevice.h"

#include <alsa/asoundlib.h>

#include <vector>

namespace kestro
{
// What the stream does about an error code of a read or write.
enum class EAlsaErrorAction
{
  kRetry,   // interrupted or not ready: try again
  kRecover, // under- or overrun, or resumed from suspension: prepare again, report a dropout
  kRemoved, // the device is gone: report it and stop
  kStop     // anything else: stop
};
EAlsaErrorAction AlsaErrorAction(int error);

class TAlsaDevice final : public TDevice
{
public:
  // pcmName: ALSA's name; playback and capture: which directions the hint offers.
  TAlsaDevice(TKestroDeviceManager& manager, std::string id, std::u16string name, std::string pcmName,
              bool playback, bool capture);
  ~TAlsaDevice() override;

  bool Open(std::string& error) override;
  bool SupportsRate(int rate) override;
  bool StartStream(std::string& error) override;
  void StopStream() override;

private:
  static void Loop(TDevice* device);
  bool Configure(snd_pcm_t* pcm, unsigned channels, snd_pcm_uframes_t& period, std::string& error);
  // False when the stream has to end.
  bool HandleError(snd_pcm_t* pcm, int error, bool playback);
  void PrimePlayback();
  void Close();

  std::string const m_pcmName;
  bool const m_wantPlayback;
  bool const m_wantCapture;
  snd_pcm_t* m_playback = nullptr;
  snd_pcm_t* m_capture = nullptr;
  unsigned m_outputChannels = 0;
  unsigned m_inputChannels = 0;
  int m_period = 0;
  std::vector<float> m_in;
  std::vector<float> m_out;
};
} // namespace kestro
