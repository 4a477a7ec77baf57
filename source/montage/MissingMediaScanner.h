// The search for the media files a montage misses: making a candidate from a file and whether it
// fits, the folder scan that collects candidates on a worker thread (TMediaFileScanner), and the
// folder moves learned from accepted replacements for the rest of the run. Making candidates and the
// scan create no document and touch no global, so they run on any thread; the rest is main thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TFolderScanner.h"
#include "core/runtime/TCriticalSection.h"
#include "source/montage/MediaFileLinks.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

// What a ".mon" candidate may not be: the montage being opened or one on the chain being read (by
// canonical path); and none at all when the chain is already full.
struct TMediaCandidateRules
{
  QStringList excludedMontages;
  bool montagesAllowed = true;
};
// The rules of the montage being opened by the calling thread.
TMediaCandidateRules MediaCandidateRulesFor(TFileName const& montageFile);

// A candidate for a missing file of the media type: for audio a ".mon" file gives its montage's
// format, any other file is opened as an audio file for its format and closed again; other media are
// taken without reading. Null when the file cannot be read so.
std::unique_ptr<TMediaFileInfo> MakeMediaCandidate(int32_t mediaType, TFileName const& file);
// A candidate fits other media always, an audio link when channels and rate are those recorded and
// it is not an excluded montage.
bool CandidateFits(TMediaFileLink const& link, TMediaFileInfo const& candidate,
                   TMediaCandidateRules const& rules);
// At least one candidate and a chosen one among them.
bool IsLinkResolved(TMediaFileLink const& link);
// "*.<extension>" of each link's file in lower case, each once, in order, joined with "|".
QString MissingFileTypes(std::vector<TMediaFileLink const*> const& links);

// Folder pairs, the first compared as a file name without regard to case, in the order learned.
class TLearnedFolders
{
public:
  // Replaces the value of an equal key.
  void Set(QString const& from, QString const& to);
  // Null when absent.
  QString const* Find(QString const& from) const;
  // The first pair whose key begins the folder (without regard to case); null when none.
  std::pair<QString, QString> const* FindPrefixOf(QString const& folder) const;
  void Clear() { m_pairs.clear(); }
  int Count() const { return int(m_pairs.size()); }

private:
  std::vector<std::pair<QString, QString>> m_pairs;
};

// What the missing media dialog keeps for the rest of the run (main thread).
extern TFileName g_missingFileSearchFolder;
extern bool g_missingFileSearchSubFolders;
extern TFileName g_missingFileReplaceFolder;
// Full folder of a missing file -> folder of its replacement.
extern TLearnedFolders g_learnedFolderMap;
// Leading part of a missing file's folder -> the leading part that replaced it.
extern TLearnedFolders g_learnedPrefixMap;

// The proposal of the learned folders for a recorded file: the same title in the learned folder, or
// in the folder with its learned leading part replaced. Empty when nothing was learned for it.
QString ProposeFromLearnedFolders(TFileName const& recorded);
// Learns the move of a missing file to its replacement: folder to folder, and the leading parts
// before their common tail of folders.
void LearnFolderMove(TFileName const& missing, TFileName const& replacement);

// Scans a folder (and its subfolders) for files of the types whose titles are those of the searched
// links, appending each readable one to its link as a candidate. Links to folders are not followed.
// Run on one worker thread; the progress and the stop request come from the main thread.
class TMediaFileScanner : public TFolderScanner, public TMultithreadedObject
{
public:
  TMediaFileScanner(TFileName const& folder, QString const& fileTypes, TMediaSearchList& list,
                    bool subFolders);

  // A link of the list (by index) whose title is searched.
  void AddSearchedLink(int index);

  bool ShouldStop() override { return m_stopRequested.load() != 0; }
  bool OnFile(TFileName const&, QFileInfo const*, unsigned) override { return true; }
  bool AcceptFile(TFileName const& name, QFileInfo const* info) override;
  void OnEnterFolder(TFileName const& folder) override;

  // The text of a progress dialog ("%1 hits so far / " and the folder being scanned) when text is
  // given; stopPressed asks the scan to stop. True once the scan has finished.
  bool ReportProgress(QString* text, bool stopPressed);
  void RequestStop() { m_stopRequested.store(1); }
  bool IsFinished() const { return m_finished.load() != 0; }
  void SetFinished() { m_finished.store(1); }
  // Candidates added, and matching files that already were candidates.
  int GetHits() const;
  int GetKnown() const;

private:
  TMediaSearchList& m_list;
  QStringList m_titles;
  std::vector<int> m_indexes;
  int32_t m_hits = 0;
  int32_t m_known = 0;
  TFileName m_currentFolder;
  std::atomic<int32_t> m_finished{0};
  std::atomic<int32_t> m_stopRequested{0};
};

// The worker thread's body: the scan, then the finished mark.
void RunMediaFileScan(TMediaFileScanner& scanner);
