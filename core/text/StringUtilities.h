// Free functions over NUL-terminated texts of both widths, TString values and vectors: bounded and
// end-returning copies, unit replacement and counting, integer lists in text, the ELF hash, duration
// texts, "&" accelerator marks and the Base64 text form of a QVariant. Stateless: any thread.
// Text pointers must not be null unless a routine says otherwise.
#pragma once

#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#include <QString>
#include <QVariant>

#pragma GCC visibility push(default)

// Copies
// Capacity 0 writes nothing. Otherwise at most capacity - 1 units and a NUL; zeroFill clears every
// unit after the copy up to the capacity. Returns dst.
char* Strcpy(char* dst, char const* src, unsigned capacity, bool zeroFill);
char16_t* Strcpy(char16_t* dst, char16_t const* src, unsigned capacity, bool zeroFill);
// Copies src with its NUL; returns the address of that NUL.
char* StrcpyEx(char* dst, char const* src);
char16_t* StrcpyEx(char16_t* dst, char16_t const* src);
// Appends src; returns the address of the final NUL.
char* StrcatEx(char* dst, char const* src);
char16_t* StrcatEx(char16_t* dst, char16_t const* src);
// min(count, capacity - 1) units of src, NULs included, then a NUL; returns the units copied. A
// capacity below 1 writes nothing.
int MakeString(char* dst, int capacity, char const* src, int count);
int MakeString(char16_t* dst, int capacity, char16_t const* src, int count);
// A copy in a new array (release with delete[]); null copies the empty text.
char* Strnewdup(char const* src);
char16_t* Strnewdup(char16_t const* src);

// Replacement and counting
// For each unit of set in turn, every occurrence becomes c; returns the replacements made.
int ReplaceChars(char* text, char const* set, char c);
int ReplaceChars(char16_t* text, char16_t const* set, char16_t c);
int ReplaceChar(char* text, char from, char to);
int ReplaceChar(char16_t* text, char16_t from, char16_t to);
// Reverses the units in place.
void Inverse(char* text);
void Inverse(char16_t* text);
int CountChar(char const* text, char c);
int CountChar(char16_t const* text, char16_t c);
// Non-overlapping occurrences from the start; an empty pattern counts 0.
int CountSubStrings(char const* text, char const* pattern);
int CountSubStrings(char16_t const* text, char16_t const* pattern);

// Comparison
// Exact, or ignoring case through Stricmp.
bool AreEqual(char const* a, char const* b, bool caseSensitive);
bool AreEqual(char16_t const* a, char16_t const* b, bool caseSensitive);
// strcmp / Gwcscmp, or Stricmp.
int Compare(char const* a, char const* b, bool caseSensitive);
int Compare(char16_t const* a, char16_t const* b, bool caseSensitive);
// Index of the last unit that is in set, or -1.
int FindLastOf(char const* text, char const* set);
int FindLastOf(char16_t const* text, char16_t const* set);
// The kept part of the text without the units of set at its start (flags bit 1) and at its end
// (bit 4): returns its first unit and stores its length. The text is not changed.
char const* FindTrimmedSubString(char const* text, int* length, char const* set, int flags);
char16_t const* FindTrimmedSubString(char16_t const* text, int* length, char16_t const* set, int flags);
char const* FindTrimmedSubString(char const* text, int textLength, int* length, char const* set, int flags);
char16_t const* FindTrimmedSubString(char16_t const* text, int textLength, int* length, char16_t const* set,
                                     int flags);
// Every byte in 0x20-0x7F; true for the empty text.
bool IsPureAscii(char const* text);

// Integer lists
// The unsigned decimal numbers of the text (each run of digits; everything else separates them, a
// run too large for 32 bits gives 2147483647). Returns a block from malloc_ex that the caller
// releases with free_ex, and the count through *count.
int* StringToIntVector(char const* text, int* count);
int* StringToIntVector(char16_t const* text, int* count);
// values becomes the signed decimal numbers of the text (optional "-" and digits, saturated to 32
// bits); returns their number.
int StringToIntVector(char const* text, TVector<int>& values);
int StringToIntVector(char16_t const* text, TVector<int>& values);
// The values in decimal with the separator between them; empty for count <= 0.
TString<char> StringFromIntVector(int const* values, int count, char separator);
TString<char16_t> StringFromIntVector(int const* values, int count, char16_t separator);

// Hashing and text forms
// ELF hash of the first length units (8-bit units signed, UTF-16 unsigned; folded to upper case
// without caseSensitive), modulo modulus (0 counts as 1); 0 for length <= 0.
unsigned GetHashValue(char const* text, int length, unsigned modulus, bool caseSensitive);
unsigned GetHashValue(char16_t const* text, int length, unsigned modulus, bool caseSensitive);
// "0 ms", "1.2 s", "1 mn 1 s", "1 h 0 s": durations of 10 s and more rounded to whole seconds.
// out holds at least kMillisecondsTextCapacity units. A negative duration gets a leading "-".
constexpr int kMillisecondsTextCapacity = 64;
void StringFromMilliseconds(char* out, int milliseconds);
void StringFromMilliseconds(char16_t* out, int milliseconds);
QString StringFromMilliseconds(int milliseconds);
// Every "&" doubled.
QString CopyWithEscapedAmpersand(QString const& text);
// Single "&" marks removed, "&&" kept as one "&".
QString RemoveAmpersandSmart(QString const& text);

// The variant's QDataStream form (stream version Qt 5.6, whatever Qt runs) in Base64.
TString<char> AStringFromVariant(QVariant const& value);
// The variant back from that text. Only plain value types are built (numbers, bool, QChar, QString,
// QByteArray, QStringList, dates and times, QUrl, QUuid, points, sizes, rectangles, lines); any
// other type, an empty or damaged text gives an invalid variant.
QVariant QVariantFromString(char const* text);

#pragma GCC visibility pop
