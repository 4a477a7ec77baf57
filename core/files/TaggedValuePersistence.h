// The one tagged-stream form of the common value types (Qt texts, bytes, variants, dates, string
// lists and maps, rectangles, sizes, points), of TSerializedData and of file names stored with a
// relative copy. Readers restore the stream's current group and lookup cache. One thread per stream.
#pragma once

#include "core/runtime/TVector.h"
#include "core/text/TStringEx.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

class TFileName;
class TFileNameList;
class TObject;
class TTaggedInputStream;
class TTaggedOutputStream;

// An opaque block with its version information.
class TSerializedData
{
public:
  // Group (tag, index): "Ver", "myv", "id" (16 bytes, RFC 4122 order), "byt".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, unchanged, when the group is absent. Otherwise members missing from the group keep
  // their values, except the bytes, which are cleared; true when bytes were stored.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  bool operator==(TSerializedData const& other) const;
  bool operator!=(TSerializedData const& other) const { return !(*this == other); }

  int m_version = 12;
  int m_ownVersion = 0;
  QByteArray m_bytes;
  QUuid m_id;
};

// Generic hooks through which the containers store their elements. A restore reads with the
// present value as default and returns true (TObject: its own RestoreState's result).
template<>
CORE_EXPORT void WriteState<bool>(bool const& value, TTaggedOutputStream& stream, long context,
                                  char const* tag, int index);
template<>
CORE_EXPORT bool RestoreState<bool>(bool& value, TTaggedInputStream& stream, long context, char const* tag,
                                    int index);
template<>
CORE_EXPORT void WriteState<int>(int const& value, TTaggedOutputStream& stream, long context, char const* tag,
                                 int index);
template<>
CORE_EXPORT bool RestoreState<int>(int& value, TTaggedInputStream& stream, long context, char const* tag,
                                   int index);
template<>
CORE_EXPORT void WriteState<double>(double const& value, TTaggedOutputStream& stream, long context,
                                    char const* tag, int index);
template<>
CORE_EXPORT bool RestoreState<double>(double& value, TTaggedInputStream& stream, long context,
                                      char const* tag, int index);
template<>
CORE_EXPORT void WriteState<TObject>(TObject const& value, TTaggedOutputStream& stream, long context,
                                     char const* tag, int index);
template<>
CORE_EXPORT bool RestoreState<TObject>(TObject& value, TTaggedInputStream& stream, long context,
                                       char const* tag, int index);
template<>
CORE_EXPORT void WriteState<TSerializedData>(TSerializedData const& value, TTaggedOutputStream& stream,
                                             long context, char const* tag, int index);
template<>
CORE_EXPORT bool RestoreState<TSerializedData>(TSerializedData& value, TTaggedInputStream& stream,
                                               long context, char const* tag, int index);

// A value: the text in UTF-8. An absent tag keeps the string; true.
void WriteState_QString(QString const& value, TTaggedOutputStream& stream, long context, char const* tag,
                        int index);
bool RestoreState_QString(QString& value, TTaggedInputStream& stream, long context, char const* tag,
                          int index);

// A binary value. An absent tag or an empty block clears the array; false.
void WriteState_QByteArray(QByteArray const& value, TTaggedOutputStream& stream, long context,
                           char const* tag, int index);
bool RestoreState_QByteArray(QByteArray& value, TTaggedInputStream& stream, long context, char const* tag,
                             int index);
void WriteStateBA(QByteArray const& value, TTaggedOutputStream& stream, long context, char const* tag,
                  int index);
bool RestoreStateBA(QByteArray& value, TTaggedInputStream& stream, long context, char const* tag, int index);

// Binary streams: a binary value holding the variant's data-stream form; XML: a group holding
// that form in Base64 under "s". Only the plain value types the system stores are read back
// (QVariantFromString decides): any other type gives an invalid variant, so stored bytes never
// choose what gets built. An absent tag clears the variant; false (true on a converted XML stream).
void WriteState_QVariant(QVariant const& value, TTaggedOutputStream& stream, long context, char const* tag,
                         int index);
bool RestoreState_QVariant(QVariant& value, TTaggedInputStream& stream, long context, char const* tag,
                           int index);

// A binary value holding the date's data-stream form. An absent or unreadable value keeps the
// date; false.
void WriteState(QDateTime const& value, TTaggedOutputStream& stream, long context, char const* tag,
                int index);
bool RestoreState(QDateTime& value, TTaggedInputStream& stream, long context, char const* tag, int index);

// A group: "num", then the texts "s", "s1", "s2" ... An absent group keeps the list; false.
void WriteState(QStringList const& value, TTaggedOutputStream& stream, long context, char const* tag,
                int index);
bool RestoreState(QStringList& value, TTaggedInputStream& stream, long context, char const* tag, int index);
// The older vector form under oldTag ("Siz", "E", "E1" ...) when present, else the form above.
bool RestoreStateTV(QStringList& value, TTaggedInputStream& stream, char const* tag, char const* oldTag,
                    int index);
// "Siz", then "E", "E1" ... appended to the vector.
template<>
CORE_EXPORT bool TVector<QString>::RestoreState(TTaggedInputStream& stream, long context, char const* tag,
                                                int index);

// The counted forms: a group with "cnt" and the items; nothing at all for an empty list or map.
// List items are "s", "s1" ...; map entries in key order "k" + i (key) and "s" + i (value).
void WriteQStringList(QStringList const& list, TTaggedOutputStream& stream, char const* tag, int index);
QStringList RestoreQStringList(TTaggedInputStream& stream, char const* tag, int index);
void WriteMapStringStringList(QMap<QString, QString> const& map, TTaggedOutputStream& stream, char const* tag,
                              int index);
QMap<QString, QString> RestoreMapStringStringList(TTaggedInputStream& stream, char const* tag, int index);

// Groups of ints: "L", "T", "R", "B"; "w", "h"; "x", "y". A restore first resets the value (the
// null rectangle, (-1, -1), (0, 0)); absent: false.
void WriteState(QRect const& value, TTaggedOutputStream& stream, long context, char const* tag, int index);
bool RestoreState(QRect& value, TTaggedInputStream& stream, long context, char const* tag, int index);
void WriteState_QSize(QSize const& value, TTaggedOutputStream& stream, long context, char const* tag,
                      int index);
bool RestoreState_QSize(QSize& value, TTaggedInputStream& stream, long context, char const* tag, int index);
void WriteState_QPoint(QPoint const& value, TTaggedOutputStream& stream, long context, char const* tag,
                       int index);
bool RestoreState_QPoint(QPoint& value, TTaggedInputStream& stream, long context, char const* tag, int index);

// File names that can move: a group holding "fn" (the names) and "rfn" (the names relative to
// base). Reading prefers base joined with the relative name when that file exists.
void WriteRelativeFileName(TTaggedOutputStream& stream, TFileName const& name, TFileName const& base,
                           char const* tag, int index);
void WriteRelativeFileNames(TTaggedOutputStream& stream, TFileNameList const& list, TFileName const& base,
                            char const* tag, int index);
// An empty name for an absent group.
TFileName RestoreRelativeFileName(TTaggedInputStream& stream, TFileName const& base, char const* tag,
                                  int index);
// The list is cleared first; an absent group leaves it empty.
void RestoreRelativeFileNames(TTaggedInputStream& stream, TFileNameList& list, TFileName const& base,
                              char const* tag, int index);

#pragma GCC visibility pop
