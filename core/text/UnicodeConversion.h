// Conversions between UTF-8, UTF-16 and UTF-32 code units, with strict or lenient handling of
// surrogates. Stateless; callable from any thread. Results are the conversionOK ... codes below.
#pragma once

#pragma GCC visibility push(default)

enum ConversionFlags : int
{
  strictConversion = 0,
  lenientConversion = 1
};

enum ConversionResult : int
{
  conversionOK = 0,    // the whole source was converted (or measured)
  sourceExhausted = 1, // the source ends inside a character
  targetExhausted = 2, // no room in the target for the next character
  sourceIllegal = 3    // the source is illegal at this point
};

// With a count these measure: *count becomes the number of target units the source needs (up to the
// first failing character) and nothing is written. With a null count they write into the target.
int ConvertUTF8toUTF16(unsigned char const* sourceStart, unsigned char const* sourceEnd,
                       unsigned short* targetStart, unsigned short const* targetEnd, ConversionFlags flags,
                       int* count);
int ConvertUTF16toUTF8(unsigned short const* sourceStart, unsigned short const* sourceEnd,
                       unsigned char* targetStart, unsigned char const* targetEnd, ConversionFlags flags,
                       int* count);

// Decodes bytes that ConvertUTF8toUTF16 has just measured as well-formed (result 0) into a target of
// exactly the measured size, skipping the checks already made.
void DecodeMeasuredUTF8toUTF16(unsigned char const* sourceStart, unsigned char const* sourceEnd,
                               unsigned short* targetStart, unsigned short const* targetEnd);

// Length (1 to 4) of the well-formed UTF-8 sequence at source, or 0 when illegal or cut by sourceEnd.
int isLegalUTF8Sequence(unsigned char const* source, unsigned char const* sourceEnd);

// Cursor forms: both cursors are advanced past what was converted; on a stop they rest on the
// character that failed or did not fit.
int ConvertUTF8toUTF32(unsigned char const** sourceStart, unsigned char const* sourceEnd,
                       unsigned long** targetStart, unsigned long* targetEnd, ConversionFlags flags);
int ConvertUTF32toUTF8(unsigned long const** sourceStart, unsigned long const* sourceEnd,
                       unsigned char** targetStart, unsigned char* targetEnd, ConversionFlags flags);
int ConvertUTF16toUTF32(unsigned short const** sourceStart, unsigned short const* sourceEnd,
                        unsigned long** targetStart, unsigned long* targetEnd, ConversionFlags flags);
int ConvertUTF32toUTF16(unsigned long const** sourceStart, unsigned long const* sourceEnd,
                        unsigned short** targetStart, unsigned short* targetEnd, ConversionFlags flags);

#pragma GCC visibility pop
