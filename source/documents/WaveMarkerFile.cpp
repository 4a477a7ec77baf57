/*
 * Moves markers between an audio file document and what is stored with its audio: the marker file,
 * the file's own chunks and the loops of the sampler record. On opening, LoadOpenedFileMarkers
 * tries the embedded chunk first and falls back to the marker file; both ways go through
 * LoadMarkerFile, which adds the record's loops last. For saving, the marker file, the chunk and
 * the sampler record are built from the document's marker sequence. Region ends are inclusive
 * while end markers sit one frame later, a rule the loop and CD track code share.
 */
#include "source/documents/WaveMarkerFile.h"

#include "core/files/TConfig.h"
#include "core/files/TFileName.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/MarkerChunks.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/markers/MarkerFile.h"

#include <cmath>

bool TWave::SaveMarkerFile(TWaveMarkerSequence* markers, TFileName const& audioFileName, bool writeAlways,
                           bool onlyExistingWhenEmpty, TConfig* config)
{
  return SaveMarkerFileFor(markers, audioFileName.qString(), writeAlways, onlyExistingWhenEmpty, config);
}

void TWave::LoadMarkerFile(TConfig* config)
{
  if (!HasUserFileName())
    return;
  bool took = LoadMarkerFileFor(GetFileName(0).qString(), m_markers, config);
  if (TAudioFile* file = GetAudioFile(0))
  {
    // The chunks are read even when the marker file already gave markers; either source alone sets
    // took.
    if (file->GetFileType() == EFileTypeWave)
      took |= ReadMarkersFromChunks(file->GetChunkList(), m_markers);
  }
  if (took)
  {
    // Normalizing comes before the copy, so that the saved markers equal the tidied ones and not
    // the raw input.
    m_markers.Normalize(this, true);
    m_savedMarkers = m_markers;
    m_markers.SetLoaded(true);
    m_markers.SetChangedSinceSaved(false);
  }
  // Comes last because loops from the record are added only when the sources above brought no loop
  // markers.
  if (TAudioFile* file = GetAudioFile(0))
    LoadLoopMarkers(*this, file->GetSamplerSettings(), 0);
}

namespace
{
constexpr uint32_t kLoopTypes = (1u << EMarkerLoopStart) | (1u << EMarkerLoopEnd);
}

// A null record leaves both the markers and the flag as they are.
void LoadLoopMarkers(TWave& document, TSamplerSettingsRef const& record, frame_t offset)
{
  if (!record)
    return;
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  if (!markers.HasTypes(kLoopTypes))
  {
    bool added = false;
    for (TSamplerLoop const& loop : record->loops)
    {
      frame_t const start = loop.start - offset;
      frame_t const end = loop.end - offset;
      // Skips empty or reversed loops and those that begin before the offset. With offset 1000, a
      // loop 1500 to 2500 becomes 500 to 1500, while one starting at 800 would land at -200 and is
      // dropped.
      if (loop.start < 0 || !(0 <= start && start < end))
        continue;
      markers.Insert(new TMarker(start, loop.name, QString(), EMarkerLoopStart, 0, 0));
      // Any negative repeat count becomes -1; others are stored one higher, so 3 becomes 4.
      markers.Insert(
          new TMarker(end, loop.name, QString(), EMarkerLoopEnd, 0, loop.repeat < 0 ? -1 : loop.repeat + 1));
      added = true;
    }
    if (added)
    {
      markers.UpdateRegions();
      markers.SetLoaded(true);
      markers.SetChangedSinceSaved(true);
    }
  }
  uint8_t flags = document.GetFlags() & uint8_t(~TWave::kHasLoopMarkers);
  if (markers.HasTypes(kLoopTypes))
    flags |= TWave::kHasLoopMarkers;
  document.SetFlags(flags);
}

// Reads the cached regions, so UpdateRegions must have run since the markers last moved.
TSamplerSettingsRef BuildSamplerRecord(TWave const& document, TFrameRange const* range, float scale)
{
  TWaveMarkerSequence const& markers = document.GetWaveMarkers();
  auto const& loops = markers.GetCachedRegions(TMarkerSequence::ELoops);
  // The unity note, tuning, ranges and gain the file came with are kept; only the loops follow the
  // markers.
  TAudioFile const* const file = document.GetAudioFile(0);
  TSamplerSettingsRef const carried = file ? file->GetSamplerSettings() : TSamplerSettingsRef();
  if (loops.isEmpty() && !carried)
    return {};
  // Works on a clone so that the record held by the open file keeps its loops; they are blanked
  // here before the markers fill them in.
  auto record = carried ? carried->Clone() : QSharedPointer<TSamplerSettings>::create();
  for (TSamplerLoop& loop : record->loops)
    loop = TSamplerLoop();
  frame_t const base = range ? range->first : 0;
  // The region index is also the slot index: when the first region is skipped, its slot stays
  // blank and the second region still goes to slot 1.
  for (int k = 0; k < 2 && k < loops.size(); ++k)
  {
    frame_t const s = loops[k].start;
    frame_t const e = loops[k].end;
    TMarker const* startMarker = markers.FindAt(s, 1u << EMarkerLoopStart);
    TMarker const* endMarker = markers.FindAt(e + 1, 1u << EMarkerLoopEnd);
    if (!startMarker || !endMarker || !startMarker->IsStored() || !endMarker->IsStored())
      continue;
    // A loop that only partly lies in the range is left out, not cut.
    if (range && (s < range->first || s > range->last || e < range->first || e > range->last))
      continue;
    TSamplerLoop& loop = record->loops[k];
    loop.start = int64_t(std::trunc(double(s - base) * double(scale)));
    // The inclusive end is scaled, then made exclusive. With base 1000, scale 0.5 and a region
    // 3000 to 4999, the start is 1000 and the end 1999 + 1 = 2000.
    loop.end = int64_t(std::trunc(double(e - base) * double(scale))) + 1;
    loop.playMode = 1;
    loop.repeat = endMarker->GetExtra();
    loop.name = startMarker->GetName();
  }
  return record;
}

bool SaveMarkersAfterSaving(TWave& document, TFileName const& fileName, bool writeAlways,
                            bool onlyExistingWhenEmpty, bool clearUndo, double scale)
{
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  // A ratio that is no positive number would move every marker to nonsense: the positions stay.
  if (scale != 1 && std::isfinite(scale) && scale > 0 && !markers.IsEmpty())
  {
    // Changes the document's own markers, unlike BuildMarkerChunk, which scales a copy. It must
    // precede the write and the saved copy below, so that both hold the new positions.
    markers.StretchPositions(0, markers.GetLastPosition(), 0, scale);
    markers.UpdateRegions();
  }
  bool const saved = TWave::SaveMarkerFile(&markers, fileName, writeAlways, onlyExistingWhenEmpty, nullptr);
  document.GetSavedWaveMarkers() = markers;
  if (clearUndo)
    document.ClearUndoRedoMementos(false, nullptr);
  return saved;
}

Riff::Chunk* BuildMarkerChunk(TWave const& document, double scale)
{
  TWaveMarkerSequence const& markers = document.GetWaveMarkers();
  if (markers.IsEmpty())
    return nullptr;
  TWaveMarkerSequence copy(markers);
  if (scale != 1 && std::isfinite(scale) && scale > 0)
    copy.ScalePositions(scale);
  TConfig config("Markers", TConfig::ERepeatGroups);
  // With a config passed in, the text is collected there and no file name is needed; a config left
  // without children means there is nothing to embed.
  if (!TWave::SaveMarkerFile(&copy, TFileName(), true, true, &config) ||
      config.GetRoot().GetNumChildren() == 0)
    return nullptr;
  int length = 0;
  char* text = config.GetAsBlock(&length);
  QByteArray data(text, length);
  // The byte array has its own copy of the text, so the block can be released here.
  free(text);
  data.append('\0');
  return new Riff::Chunk(Riff::FourCC("pgmk"), data);
}

bool LoadMarkersFromChunk(TWave& document)
{
  TAudioFile* file = document.GetAudioFile(0);
  if (!file || file->GetFileType() != EFileTypeLossless || file->GetMetaDataBlock().isEmpty() ||
      !document.HasUserFileName())
    return false;
  try
  {
    // Refreshes the chunk list from the file, so the search below sees the chunks as they are
    // stored now.
    ReadWaveFile(*file, document.GetFileName(0), false, true, true);
  }
  catch (...)
  {
    // A file whose chunks cannot be read again keeps the markers it has.
    return false;
  }
  TMetaDataChunkList& chunks = file->GetChunkList();
  Riff::Chunk const* chunk = chunks.Find(Riff::FourCC("pgmk"));
  if (!chunk)
    return false;
  // The bytes are taken before RemoveChunks, after which the chunk pointer must not be used.
  QByteArray const text = chunk->DataBytes();
  chunks.RemoveChunks(Riff::FourCC("pgmk"));
  TConfig config("Markers", TConfig::ERepeatGroups);
  // The text ends at its zero byte; a chunk that lacks one ends at its size.
  config.BuildFromTextBlock(text.constData(), text.size());
  document.LoadMarkerFile(&config);
  // True once the chunk was found, even if its text held no markers; the caller then does not turn
  // to the marker file.
  return true;
}

void LoadOpenedFileMarkers(TWave& document)
{
  if (!LoadMarkersFromChunk(document))
    document.LoadMarkerFile();
}

namespace
{
// A splice ends one track and starts the next, so it belongs to both masks.
constexpr uint32_t kCdStartOrSplice = (1u << EMarkerCdTrackStart) | (1u << EMarkerCdTrackSplice);
constexpr uint32_t kCdEndOrSplice = (1u << EMarkerCdTrackEnd) | (1u << EMarkerCdTrackSplice);
} // namespace

int CreateCdTrack(TMarkerSequence& markers, TWave* document, frame_t& start, frame_t& end,
                  QString const& startName, QString const& endName, bool showMessage, bool select)
{
  if (!markers.CheckCdTrackRange(TFrameRange{start, end}, true, showMessage))
    return -1;
  bool changed = false;
  TMarker* startMarker = markers.FindAt(start, kCdStartOrSplice);
  if (!startMarker)
  {
    // An end marker exactly at the start becomes a splice. If a track 0 to 999 has its end marker
    // at 1000, a new track 1000 to 1999 turns that marker into a splice and closes at 2000.
    if (TMarker* closing = markers.FindAt(start, 1u << EMarkerCdTrackEnd))
    {
      closing->SetType(EMarkerCdTrackSplice);
      closing->AddFlags(EMarkerCdAligned);
      markers.Reposition(closing);
      startMarker = closing;
    }
    else
    {
      TMarker const* before = markers.FindPrevious(start, nullptr, false, kCdBoundaryTypes);
      // When the boundary before is a splice, the track it opened is still running here, so the
      // new marker has to close that track as well as open this one.
      int const type =
          before && before->GetType() == EMarkerCdTrackSplice ? EMarkerCdTrackSplice : EMarkerCdTrackStart;
      startMarker = new TMarker(start, startName, QString(), type, 0, 0);
      markers.Insert(startMarker);
    }
    changed = true;
  }
  frame_t const after = end + 1;
  if (!markers.FindAt(after, kCdEndOrSplice))
  {
    if (TMarker* opening = markers.FindAt(after, 1u << EMarkerCdTrackStart))
    {
      opening->SetType(EMarkerCdTrackSplice);
      opening->AddFlags(EMarkerCdAligned);
      markers.Reposition(opening);
    }
    else
    {
      TMarker const* next = markers.FindNext(after, nullptr, false, kCdBoundaryTypes);
      // The mirror case: a splice further on closes a track that must now begin right after this
      // one, so the marker serves as both.
      int const type =
          next && next->GetType() == EMarkerCdTrackSplice ? EMarkerCdTrackSplice : EMarkerCdTrackEnd;
      markers.Insert(
          new TMarker(after, endName, QString(), type, startMarker->GetFlags() | EMarkerCdAligned, 0));
    }
    changed = true;
  }
  if (changed)
  {
    markers.Normalize(document, true);
    markers.SetLoaded(true);
    markers.SetChangedSinceSaved(true);
    markers.ShowTypeFamily(EMarkerCdTrackStart, false);
  }
  int index = -1;
  // Looked up only now, since inserting and normalizing can change indexes. A plain start marker
  // is preferred over a splice at the same frame.
  TMarker const* found = markers.FindAt(start, 1u << EMarkerCdTrackStart, &index);
  if (!found)
    found = markers.FindAt(start, 1u << EMarkerCdTrackSplice, &index);
  if (found)
  {
    start = found->GetPosition();
    // The end handed back follows the next closing marker, which may lie inside the requested
    // range: one at 1500 gives an end of 1499.
    if (TMarker const* closing = markers.FindNext(start, nullptr, false, kCdEndOrSplice))
      end = closing->GetPosition() - 1;
  }
  if (select && document)
    document->SelectRange(start, end, document->m_channelMask, true, true);
  return index;
}
