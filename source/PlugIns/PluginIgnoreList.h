// The user's list of plug-in modules never to load ("Preferences/Plugins to ignore.txt") and the
// scan's crash guard ("Cache/try.txt", the module being probed, so that the next start can offer to
// ignore a module that took the process down). Both files are outside bytes: read bounded (at most
// kIgnoreListReadLimit bytes, entries cut at 127 bytes, invalid UTF-8 replaced, NUL ends an entry).
#pragma once

#include "core/files/TFileName.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

constexpr int kIgnoreListReadLimit = 1024 * 1024;
constexpr int kIgnoreEntryLimit = 127;

// The user's file; with fallback, the factory's "Plugins/Plugins to ignore.txt" when the user's is
// missing.
TFileName GetPluginIgnoreListFile(bool fallback);
TFileName GetPluginCrashGuardFile();

// The entries of a file's bytes: lines trimmed of blanks, tabs, CR and LF, empty ones skipped, a
// UTF-8 mark at the start skipped.
QList<QByteArray> ParsePluginIgnoreList(QByteArray const& bytes);
// The lines of a crash guard's bytes: trimmed of CR and LF only, empty lines kept.
QList<QByteArray> ParsePluginCrashGuard(QByteArray const& bytes);
// The file's text: each entry and CR LF, after a UTF-8 mark only when a byte is above 127.
QByteArray FormatPluginIgnoreList(QList<QByteArray> const& entries);

// Empty for a missing file.
QList<QByteArray> ReadPluginIgnoreList(TFileName const& file);
bool WritePluginIgnoreList(TFileName const& file, QList<QByteArray> const& entries);

// An entry "*text" matches a module whose name contains text, any other one the name itself, letter
// case ignored. The name is the file name without folder and extension.
bool IsModuleIgnored(QList<QByteArray> const& entries, QString const& moduleName);

// The crash guard names the module being probed: its path and CR LF.
bool WritePluginCrashGuard(TFileName const& file, QString const& modulePath);
// The modules being probed at once, one line each in the order given.
bool WritePluginCrashGuard(TFileName const& file, QStringList const& modulePaths);
