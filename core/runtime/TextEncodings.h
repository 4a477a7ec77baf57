// Binary data as printable text (the library's own printable-line encoding and Base64) and the
// checksums of the system (CRC-16/ARC, CRC-32 as in zlib, a double CRC-32, an incremental CRC-32).
// Stateless functions, callable from any thread; decoders never write beyond the sizes stated.
#pragma once

#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

// Printable-line encoding: lines of up to 60 bytes, each a length character (n + 33) followed by
// groups of four characters (33..96) for each three bytes. No separators, no NUL.
int ComputeAsciiEncodedSize(int n);
int AsciiEncode(unsigned char const* src, unsigned char* dst, int n);
// The bytes that AsciiDecode produces from the same len characters. Decoding stops at a length
// character outside 1..60 and at the end of the text; a line cut short yields its whole groups.
int ComputeAsciiDecodedSize(unsigned char const* text, int len);
// dst must hold ComputeAsciiDecodedSize(text, len) bytes, or dstSize bytes in the second form.
int AsciiDecode(unsigned char const* text, unsigned char* dst, int len);
int AsciiDecode(unsigned char const* text, unsigned char* dst, int len, int dstSize);

// Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
unsigned int ComputeBase64EncodeOutputBufferSize(unsigned int n);
unsigned int ComputeBase64DecodeOutputBufferSize(char const* text, unsigned int len);
// Writes 4 * ceil(n / 3) characters, no NUL.
unsigned int EncodeBase64(char const* data, unsigned int n, char* dst);
TString<char> EncodeBase64(char const* data, unsigned int n);
// The value's bytes in memory order.
TString<char> EncodeBase64(double value);
TString<char> EncodeBase64(float value);
// Decodes a NUL-terminated text, skipping characters outside the alphabet and "=". A last group
// of fewer than four significant characters yields nothing. The first form writes at most
// ComputeBase64DecodeOutputBufferSize(text, strlen(text)) bytes, the second at most dstSize.
unsigned int DecodeBase64(char const* text, char* dst);
unsigned int DecodeBase64(char const* text, char* dst, unsigned int dstSize);
// The decoded bytes; for a well-formed text as many as ComputeBase64DecodeOutputBufferSize gives.
TString<char> DecodeBase64(char const* text);

// Checksums; 0 for n = 0.
uint16_t ComputeCrc16(void const* data, unsigned int n);
uint32_t ComputeCrc32(void const* data, unsigned int n);
// Low half: the CRC-32 of the bytes; high half: the CRC-32 of the bytes from last to first.
uint64_t ComputeCrc32Ex(void const* data, unsigned int n);

// The CRC-32 of ComputeCrc32 over several buffers in turn.
class TOfficialCrc32
{
public:
  TOfficialCrc32() = default;
  void ComputeNextBuffer(void const* data, int n);
  // More buffers may still follow.
  uint32_t GetResult() const { return m_register ^ 0xFFFFFFFFu; }

private:
  uint32_t m_register = 0xFFFFFFFFu;
};

#pragma GCC visibility pop
