// The broadcast extension's references: the originator reference composed from the editor's text
// (plain, or a USID in five groups) and a UMID read from the bytes of a UMID file. Pure functions,
// any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

// At most this many bytes of a UMID file are read.
constexpr int kUmidFileReadLimit = 150;

// The reference from the typed text. Plain: the text as typed, empty when it holds only "_" and "-".
// USID: the groups split at "-" (missing ones empty), each cut or padded with "_" to 2, 3, 12, 6 and
// 9 characters; regenerate puts the time given ("hhmmss") and nine random digits into the last two.
QString ComposeBwfReference(QString const& typed, bool usid, bool regenerate, QTime const& time,
                            bool withDashes);

// The 64-byte UMID field from the start of a UMID file: hexadecimal text (a leading "0x" dropped,
// cut to 128 digits, padded with "0"), else 32 or 64 raw bytes padded with zero bytes. False, with
// the UMID unchanged, for anything else. An empty file gives 64 zero bytes.
bool ReadUmidData(QByteArray data, QByteArray& umid);
