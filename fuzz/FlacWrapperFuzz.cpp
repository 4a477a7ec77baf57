// Feeds outside files to the "Flac" wrapper's get-properties and read, as the FLAC module drives them:
// whatever the bytes, a refused file leaves nothing allocated, an accepted one reports a channel count
// and resolution the reader keeps to, and reading ends (0 or a failure) without writing past the
// buffer. CI budget: 30000 runs.
#include "platform/flacwrapper/FlacWrapper.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
int s_blocks = 0;

void* Allocate(int32_t size, int32_t zeroFill)
{
  if (size <= 0)
    return nullptr;
  ++s_blocks;
  return zeroFill ? std::calloc(1, size_t(size)) : std::malloc(size_t(size));
}

void Free(void* block)
{
  if (block)
    --s_blocks;
  std::free(block);
}

// The layout of the host table the wrapper reads: four versions, four file functions, then the
// allocation functions.
struct THost
{
  int32_t versions[4] = {};
  void* files[4] = {};
  void* (*allocate)(int32_t, int32_t) = &Allocate;
  void* (*reallocate)(void*, int32_t) = nullptr;
  void (*free)(void*) = &Free;
  int32_t language = 0;
  int32_t reserved = 0;
};

// The properties record (176 bytes): the wrapper fills the plain fields at its start.
struct TProperties
{
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int64_t lengths[4] = {};
  int32_t bitRate = 0;
  int32_t streamInfo1 = 0;
  uint8_t reserved[12] = {};
  int32_t streamInfo2 = 0;
  int32_t resolution = 0;
  uint32_t flags = 0;
  uint8_t rest[104] = {};
};
static_assert(offsetof(TProperties, resolution) == 64 && sizeof(TProperties) == 176, "properties layout");

// The input as a file of its own, removed again by the guard (libFuzzer ends without running exit
// handlers).
struct TInputFile
{
  explicit TInputFile(uint8_t const* data, size_t size)
  {
    char name[] = "/tmp/FlacWrapperFuzz-XXXXXX";
    int const fd = mkstemp(name);
    if (fd < 0)
      return;
    path = name;
    ok = write(fd, data, size) == ssize_t(size);
    close(fd);
  }
  ~TInputFile()
  {
    if (!path.empty())
      unlink(path.c_str());
  }
  std::string path;
  bool ok = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  TInputFile const input(data, size);
  if (!input.ok)
    return 0;
  std::string const& path = input.path;

  TFlacWrapperFunctions const& wrapper = GetFlacWrapperFunctions();
  THost const host;
  TProperties properties;
  char** comments = nullptr;
  s_blocks = 0;
  bool const ok = wrapper.getProperties(&host, path.c_str(), &properties, &comments);
  if (!ok && (comments || s_blocks != 0))
    std::abort();
  if (comments)
  {
    for (char** c = comments; *c; ++c)
      Free(*c);
    Free(comments);
  }
  if (s_blocks != 0)
    std::abort();
  if (!ok)
    return 0;
  int32_t const bits = properties.resolution;
  if (properties.channels < 1 || properties.channels > 8 ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    std::abort();
  void* decoder = wrapper.openInput(path.c_str(), properties.channels, bits);
  if (!decoder)
    return 0;
  int32_t const frameBytes = properties.channels * bits / 8;
  // One guard byte past what the reader may fill.
  std::vector<uint8_t> buffer(size_t(frameBytes) * 700 + 1, 0xA5);
  int64_t total = 0;
  for (int round = 0; round < 10000; ++round)
  {
    int32_t const got = wrapper.read(decoder, buffer.data(), 1000, nullptr, frameBytes * 700);
    if (got < 0 || got == 0)
      break;
    if (got > 700 || buffer.back() != 0xA5)
      std::abort();
    total += got;
  }
  (void)total;
  wrapper.closeInput(decoder);
  return 0;
}
