// A stand-in for the "mpfh" decoder that recognises any stream and then neither takes nor gives
// anything, counting its decode calls: the callers must give up instead of feeding it for ever.
#include <cstdint>
#include <cstring>

#define STUCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
int g_decodeCalls = 0;
int g_instances = 0;
char g_instance = 0;
} // namespace

STUCK_EXPORT void GetMp3DecoderVersion(char* version, char* date)
{
  std::strcpy(version, "stuck");
  date[0] = '\0';
}

STUCK_EXPORT void* CreateMp3Decoder()
{
  ++g_instances;
  return &g_instance;
}

STUCK_EXPORT void EndMp3Decoder(void*)
{
  --g_instances;
}

STUCK_EXPORT int32_t DecodeMp3Frame(void*, uint8_t const*, int32_t, int32_t* consumed, float*, int32_t,
                                    int32_t* produced)
{
  ++g_decodeCalls;
  *consumed = 0;
  *produced = 0;
  return 0;
}

STUCK_EXPORT void SignalMp3Eof(void*) {}

STUCK_EXPORT uint8_t InitMp3Info(void*, uint8_t const*, int32_t count)
{
  return count > 0 ? 1 : 0;
}

STUCK_EXPORT void GetMp3Info(void*, int32_t* channels, int32_t* sampleRate, int32_t* bitRate,
                             uint8_t* variable)
{
  *channels = 2;
  *sampleRate = 44100;
  *bitRate = 128000;
  *variable = 0;
}

// For the tests: the decode calls since the last question, and the decoders not ended.
STUCK_EXPORT int StuckDecodeCalls()
{
  int const calls = g_decodeCalls;
  g_decodeCalls = 0;
  return calls;
}

STUCK_EXPORT int StuckOpenInstances()
{
  return g_instances;
}
