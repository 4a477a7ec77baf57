/*
 * Collects candidates for missing media files by walking folders and remembers where files have
 * moved. Links are registered with the scanner by AddSearchedLink; each file met is compared by
 * title, and a match becomes a candidate of its link. The scanner's mutex guards the titles,
 * counts and current folder, so progress can be read while the walk runs on another thread.
 * LearnFolderMove fills two process-wide maps, one of whole folders and one of leading parts, from
 * which ProposeFromLearnedFolders builds a path for another missing file.
 */
#include "source/montage/MissingMediaScanner.h"

#include "source/audiofile/TAudioFile.h"
#include "source/montage/MontageFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
QString CanonicalPath(QString const& path)
{
  QFileInfo const info(path);
  // canonicalFilePath is empty for a file that does not exist, hence the fallback. For existing
  // files it resolves links, so two ways to one montage compare equal.
  return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

bool IsMontageFile(TFileName const& name)
{
  return name.qString().endsWith(QLatin1String(".mon"), Qt::CaseInsensitive);
}

QString FolderOf(QString const& file)
{
  return QFileInfo(file).path();
}

QString TitleOf(QString const& file)
{
  return QFileInfo(file).fileName();
}
} // namespace

TFileName g_missingFileSearchFolder;
bool g_missingFileSearchSubFolders = true;
TFileName g_missingFileReplaceFolder;
TLearnedFolders g_learnedFolderMap;
TLearnedFolders g_learnedPrefixMap;

TMediaCandidateRules MediaCandidateRulesFor(TFileName const& montageFile)
{
  TMediaCandidateRules rules;
  rules.excludedMontages = TMontageChainLink::CurrentChain();
  if (!montageFile.IsEmpty())
  {
    QString const self = CanonicalPath(montageFile.qString());
    if (!rules.excludedMontages.contains(self))
      rules.excludedMontages << self;
  }
  // The opened montage is on the chain already: a montage inside it would be one deeper.
  rules.montagesAllowed = TMontageChainLink::CurrentChain().size() < kMaxMontageChainDepth;
  return rules;
}

std::unique_ptr<TMediaFileInfo> MakeMediaCandidate(int32_t mediaType, TFileName const& file)
{
  TSamplePattern pattern;
  // Other media types need no format and become candidates without being opened.
  if (mediaType == 0)
  {
    if (IsMontageFile(file))
    {
      // Document-free: this runs on the scan's worker thread too.
      if (!ReadMontageSamplePattern(file, pattern))
        return nullptr;
    }
    else
    {
      try
      {
        TAudioFile const audio(file, false);
        pattern = audio;
      }
      catch (...)
      {
        // A file that cannot be read is simply no candidate, so it does not end the scan.
        return nullptr;
      }
    }
  }
  return std::make_unique<TMediaFileInfo>(mediaType, file, pattern);
}

bool CandidateFits(TMediaFileLink const& link, TMediaFileInfo const& candidate,
                   TMediaCandidateRules const& rules)
{
  if (link.m_missing.m_mediaType != 0)
    return true;
  // Keeps a montage from being chosen inside itself or inside one that is being opened around it.
  if (IsMontageFile(candidate.m_fileName) &&
      (!rules.montagesAllowed ||
       rules.excludedMontages.contains(CanonicalPath(candidate.m_fileName.qString()))))
    return false;
  // Both must agree: for a missing stereo file at 44100, a stereo file at 48000 does not fit.
  return candidate.m_pattern.m_channelCount == link.m_missing.m_pattern.m_channelCount &&
         candidate.m_pattern.m_sampleRate == link.m_missing.m_pattern.m_sampleRate;
}

bool IsLinkResolved(TMediaFileLink const& link)
{
  return !link.m_candidates.empty() && link.m_chosen >= 0 &&
         link.m_chosen < int64_t(link.m_candidates.size());
}

QString MissingFileTypes(std::vector<TMediaFileLink const*> const& links)
{
  QStringList types;
  for (TMediaFileLink const* link : links)
  {
    // Lower case merges the types: "X.WAV", "y.wav" and "z.mon" give "*.wav|*.mon".
    QString const type =
        QStringLiteral("*.") + QFileInfo(link->m_missing.m_fileName.qString()).suffix().toLower();
    if (!types.contains(type))
      types << type;
  }
  return types.join(QLatin1Char('|'));
}

// ---- learned folders ----

void TLearnedFolders::Set(QString const& from, QString const& to)
{
  // A folder learned again keeps its place and takes the new target, so each source occurs once,
  // whatever its case.
  for (auto& pair : m_pairs)
    if (pair.first.compare(from, Qt::CaseInsensitive) == 0)
    {
      pair.second = to;
      return;
    }
  m_pairs.emplace_back(from, to);
}

// The pointer refers to an element of m_pairs, so a later Set that adds a pair can invalidate it.
QString const* TLearnedFolders::Find(QString const& from) const
{
  for (auto const& pair : m_pairs)
    if (pair.first.compare(from, Qt::CaseInsensitive) == 0)
      return &pair.second;
  return nullptr;
}

std::pair<QString, QString> const* TLearnedFolders::FindPrefixOf(QString const& folder) const
{
  // The pair learned first wins, not the longest prefix.
  for (auto const& pair : m_pairs)
    if (folder.startsWith(pair.first, Qt::CaseInsensitive))
      return &pair;
  return nullptr;
}

QString ProposeFromLearnedFolders(TFileName const& recorded)
{
  QString const folder = FolderOf(recorded.qString());
  QString const title = TitleOf(recorded.qString());
  // An exact folder goes before a moved leading part. With "/old" moved to "/new", "/old/b/x.wav"
  // gives "/new/b/x.wav"; whether that file exists is left to the caller.
  if (QString const* moved = g_learnedFolderMap.Find(folder))
    return *moved + QLatin1Char('/') + title;
  if (auto const* prefix = g_learnedPrefixMap.FindPrefixOf(folder))
    return prefix->second + folder.mid(prefix->first.size()) + QLatin1Char('/') + title;
  return QString();
}

void LearnFolderMove(TFileName const& missing, TFileName const& replacement)
{
  QString const a = FolderOf(missing.qString());
  QString const b = FolderOf(replacement.qString());
  if (a == b)
    return;
  g_learnedFolderMap.Set(a, b);
  // The common tail of folders ("/music/album1" of "/old/music/album1" and "/new/music/album1") is
  // cut off both; what remains is the leading part that moved.
  int const shorter = int(std::min(a.size(), b.size()));
  int agreed = 0;
  int slash = -1;
  for (; agreed < shorter; ++agreed)
  {
    QChar const ca = a.at(a.size() - 1 - agreed);
    QChar const cb = b.at(b.size() - 1 - agreed);
    if (ca.toCaseFolded() != cb.toCaseFolded())
      break;
    // Remembers the leftmost slash in the common tail, so the cut falls between folder names. In
    // the example above, 13 characters agree and slash ends at 12, which leaves the first 17 - 1 -
    // 12 = 4 characters, "/old" and "/new".
    if (ca == QLatin1Char('/'))
      slash = agreed;
  }
  // Nothing is learned when one folder is wholly the tail of the other, when the ends differ at
  // once or when no complete folder name agrees.
  if (agreed == shorter || agreed == 0 || slash < 0)
    return;
  QString const headA = a.left(a.size() - 1 - slash);
  QString const headB = b.left(b.size() - 1 - slash);
  if (headA != headB)
    g_learnedPrefixMap.Set(headA, headB);
}

// ---- the scanner ----

TMediaFileScanner::TMediaFileScanner(TFileName const& folder, QString const& fileTypes,
                                     TMediaSearchList& list, bool subFolders)
    : TFolderScanner(folder, reinterpret_cast<char16_t const*>(fileTypes.utf16()), false, subFolders),
      m_list(list)
{
  // A folder link can point back to a folder above itself.
  SetFollowFolderLinks(false);
}

void TMediaFileScanner::AddSearchedLink(int index)
{
  TScopedCriticalSection const lock(*GetMutex());
  m_titles << TitleOf(m_list.m_links[size_t(index)]->m_missing.m_fileName.qString());
  // m_titles and m_indexes run in parallel. The index refers to m_links, so links must not be
  // removed or reordered while the scanner uses them.
  m_indexes.push_back(index);
}

bool TMediaFileScanner::AcceptFile(TFileName const& name, QFileInfo const*)
{
  QString const title = TitleOf(name.qString());
  TScopedCriticalSection const lock(*GetMutex());
  // Does not stop at the first match, since several links may miss files with the same title.
  for (int k = 0; k < m_titles.size(); ++k)
  {
    if (m_titles[k].compare(title, Qt::CaseInsensitive) != 0)
      continue;
    TMediaFileLink& link = *m_list.m_links[size_t(m_indexes[size_t(k)])];
    bool known = false;
    for (auto const& candidate : link.m_candidates)
      if (candidate->m_fileName.qString() == name.qString())
        known = true;
    if (known)
    {
      ++m_known;
      continue;
    }
    // CandidateFits is not asked here, so a candidate may differ in channel count or sample rate.
    if (std::unique_ptr<TMediaFileInfo> candidate = MakeMediaCandidate(link.m_missing.m_mediaType, name))
    {
      link.m_candidates.push_back(std::move(candidate));
      // A new candidate cancels an earlier choice, and IsLinkResolved is false until one is made
      // again.
      link.m_chosen = -1;
      ++m_hits;
    }
  }
  return !ShouldStop();
}

void TMediaFileScanner::OnEnterFolder(TFileName const& folder)
{
  TScopedCriticalSection const lock(*GetMutex());
  m_currentFolder = folder;
}

bool TMediaFileScanner::ReportProgress(QString* text, bool stopPressed)
{
  if (text)
  {
    TScopedCriticalSection const lock(*GetMutex());
    QString progress;
    if (m_hits > 0)
      progress =
          (m_hits == 1 ? QCoreApplication::translate("TMediaFileScanner", "1 hit so far")
                       : QCoreApplication::translate("TMediaFileScanner", "%1 hits so far").arg(m_hits)) +
          QStringLiteral(" / ");
    *text = progress + m_currentFolder.qString();
  }
  if (stopPressed)
    RequestStop();
  // A stop request does not finish the scan at once: this stays false until the walk has returned
  // and RunMediaFileScan has called SetFinished.
  return IsFinished();
}

int TMediaFileScanner::GetHits() const
{
  TScopedCriticalSection const lock(*GetMutex());
  return m_hits;
}

int TMediaFileScanner::GetKnown() const
{
  TScopedCriticalSection const lock(*GetMutex());
  return m_known;
}

void RunMediaFileScan(TMediaFileScanner& scanner)
{
  scanner.Run();
  scanner.SetFinished();
}
