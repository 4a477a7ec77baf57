// The montage file ".mon": a binary tagged stream with the root "VarneloAudioMontage7" holding the
// montage content "am" and the view values "ui". Opening reads it into a new montage document in one
// or two passes (the second applies the user's choices for missing files); saving builds the whole
// stream in memory and writes only when its bytes differ from the file's. Main thread, but the
// sample-pattern reading, which opens no document, runs on any thread.
#pragma once

#include "core/files/TFileName.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TMontage;
class TSamplePattern;
struct TMediaSearchList;

extern char const* const kMontageRootName;

// A copy in a folder titled "Backup.mon" (any case) whose path holds "_#": never written by the
// closing save.
bool IsMontageBackupFile(TFileName const& name);

// Reads the file into a new montage named after it; null when it was refused, could not be read or
// the user cancelled (with warnOnError the user is told why). retitled (may be null) tells that an
// older montage got the title "<name>.v9.mon", so that a save never overwrites the old file.
// nonInteractive: a missing media file ends the read, and nobody is asked anything.
TMontage* OpenMontageFile(QObject* parent, TFileName const& name, int templateMode, bool* retitled,
                          bool warnOnError, bool canConvert, bool nonInteractive = false);

// The sample format of a montage file (its "sp"), 32-bit float, without opening a document and
// without touching any global state, so that file lists may ask from any thread. False for a file
// that is not a readable montage.
bool ReadMontageSamplePattern(TFileName const& name, TSamplePattern& pattern);
// Installs ReadMontageSamplePattern for the file-information cache.
void InstallMontageSamplePatternReader();

// The missing media files of a montage being opened: true when the user chose replacements (each
// link's chosen candidate), false cancels the opening. The application installs the missing media
// dialog; without it (headless) the default logs the names and cancels; null restores that default.
using TMissingFileResolver =
    std::function<bool(QObject* parent, TFileName const& montageFile, TMediaSearchList& list)>;
void SetMissingFileResolver(TMissingFileResolver resolver);
bool RunMissingFileDialog(QObject* parent, TFileName const& montageFile, TMediaSearchList& list);

// The chain of montages being read or played as media by the calling thread, by canonical path: a
// montage may not contain itself, directly or further down, and the chain is at most
// kMaxMontageChainDepth deep. A link that may not enter is refused once with a warning in the log.
constexpr int kMaxMontageChainDepth = 8;
class TMontageChainLink
{
public:
  explicit TMontageChainLink(TFileName const& name);
  ~TMontageChainLink();
  TMontageChainLink(TMontageChainLink const&) = delete;
  TMontageChainLink& operator=(TMontageChainLink const&) = delete;
  // False: the montage is already on the chain, or the chain is full; the caller gives no media.
  bool IsAccepted() const { return m_accepted; }
  // The canonical paths of the calling thread's chain, outermost first.
  static QStringList CurrentChain();

private:
  bool m_accepted = false;
};
