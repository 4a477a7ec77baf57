// The entry point of "System/libAacdec.so": the decoder's functions, for the AAC codec module.
#include "platform/aacdec/AacDecoder.h"

extern "C" __attribute__((visibility("default"))) TAacDecoderFunctions const* GetAacDecoderFunctions()
{
  static TAacDecoderFunctions const functions{&AAC_GetFileProperties, &AAC_InitDecoding, &AAC_Decode,
                                              &AAC_EndDecoding};
  return &functions;
}
