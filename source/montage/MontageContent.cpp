/*
 * Stores a montage in one tagged section and reads it back: the writer puts out scalar keys,
 * counted lists and nested groups, and the reader repairs what no longer fits together. Reading
 * goes from plain properties to media entries, then clips, then tracks, then markers and the
 * focused clip, because each later step looks up what an earlier one created. The option keys are
 * listed once, in two visitor functions run with a writing or a reading functor, so both
 * directions share one list. The caller's context carries settings in and the platform and
 * new-files folder out. The media uid remap and the plug-in context last for one read only.
 */
#include "source/montage/MontageContent.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/CollectionPersistence.h"
#include "core/runtime/TCriticalSection.h"
#include "source/markers/TMontageMarkerSequence.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QUuid>

#include <algorithm>
#include <optional>

// The entries are borrowed and must not be null. Each gets the montage's file name along with its
// index.
void WriteMediaFileList(std::vector<TMediaFileEntry const*> const& list, TTaggedOutputStream& stream,
                        TFileName const& montageFileName, char const* key, int index)
{
  // The group stays open until the function returns, so the count and the items all land inside
  // it.
  TTaggedOutputStream::TScopedGroup const group(stream, key, index);
  stream.SetValue(int(list.size()), "Siz");
  for (size_t i = 0; i < list.size(); ++i)
    list[i]->WriteState(stream, "E", int(i), montageFileName);
}

void WriteTrackList(std::vector<TAudioTrack> const& list, TTaggedOutputStream& stream, char const* key,
                    int index)
{
  TTaggedOutputStream::TScopedGroup const group(stream, key, index);
  stream.SetValue(int(list.size()), "Siz");
  for (size_t i = 0; i < list.size(); ++i)
    list[i].WriteState(stream, "E", int(i));
}

// Appends to the list without clearing it. With "Siz" 5 and an unreadable item 2, items 0 and 1
// are kept and the result is still true: true tells only that the group was there. A missing, zero
// or negative count appends nothing.
bool ReadMediaFileList(std::vector<std::unique_ptr<TMediaFileEntry>>& list, TTaggedInputStream& stream,
                       TMediaReadContext& context, char const* key, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, key, index);
  if (!group.Exists())
    return false;
  int const count = stream.GetValue(0, "Siz");
  for (int i = 0; i < count; ++i)
  {
    auto entry = std::make_unique<TMediaFileEntry>();
    if (!entry->ReadState(stream, "E", i, context))
      break;
    list.push_back(std::move(entry));
  }
  return true;
}

bool ReadTrackList(std::vector<TAudioTrack>& list, TTaggedInputStream& stream, TMontage* owner,
                   char const* key, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, key, index);
  if (!group.Exists())
    return false;
  int const count = stream.GetValue(0, "Siz");
  for (int i = 0; i < count; ++i)
  {
    // Each track is read into a local that starts without an owner; the owner reaches it through
    // RestoreState. A failed read therefore leaves no half-filled track in the list.
    TAudioTrack track(nullptr, TAudioTrack::kTrackUnit);
    if (!track.RestoreState(stream, "E", i, owner))
      break;
    AppendTrackCopy(list, track);
  }
  return true;
}

// The track must not be an element of the same list, since the reserve can move the elements
// before the copy is taken. The returned reference holds until the list next reallocates.
TAudioTrack& AppendTrackCopy(std::vector<TAudioTrack>& list, TAudioTrack const& track)
{
  // A full list asks for room for one more element instead of leaving the growth step to
  // push_back.
  if (list.size() == list.capacity())
    list.reserve(list.size() + 1);
  list.push_back(track);
  return list.back();
}

// Compares instead of subtracting, because a difference of two int32_t values can overflow:
// -2147483648 against 1 correctly gives -1 here.
int CompareMediaFileUid(TMediaFileEntry const& a, TMediaFileEntry const& b)
{
  int32_t const left = a.m_reference.m_uid;
  int32_t const right = b.m_reference.m_uid;
  return left < right ? -1 : left > right ? 1 : 0;
}

void SortMediaFilesByUid(std::vector<std::unique_ptr<TMediaFileEntry>>& list)
{
  std::sort(list.begin(), list.end(),
            [](auto const& a, auto const& b) { return CompareMediaFileUid(*a, *b) < 0; });
}

// ---- the section "am" ----

namespace
{
// The scalar keys in their stored order; a key with a fixed default reads it when absent, the
// others keep the member's value.
template<class TVisit> void VisitOptionKeys(TMontage::TOptions& o, TVisit&& visit)
{
  // With "lre" absent, a read sets true even if the member was false; with "ctr" absent, the
  // member stays as it was. Writing ignores the third argument.
  visit("ssc", o.m_ssc, std::optional<bool>(false));
  visit("sov", o.m_sov, std::optional<bool>(false));
  visit("lre", o.m_lre, std::optional<bool>(true));
  visit("ctr", o.m_ctr, std::optional<bool>());
  visit("mwe", o.m_mwe, std::optional<bool>(true));
  visit("dfm", o.m_dfm, std::optional<int32_t>());
}

// Kept apart from the first list because "mmo", a member of the montage and not of its options, is
// handled between the two. A key added here is both written and read.
template<class TVisit> void VisitLaterOptionKeys(TMontage::TOptions& o, TVisit&& visit)
{
  // Typed empty optionals, not std::nullopt: the functors deduce T from the member and the
  // optional together, so both must have exactly the same type.
  std::optional<bool> const keepBool;
  std::optional<int32_t> const keepInt;
  visit("avz", o.m_avz, keepBool);
  visit("gel", o.m_gel, keepBool);
  visit("gsn", o.m_snapToMagnets, keepBool);
  visit("ant", o.m_ant, keepBool);
  visit("ntg", o.m_editMode, keepInt);
  visit("ecd", o.m_ecd, keepBool);
  visit("prr", o.m_prr, keepBool);
  visit("prt", o.m_prt, keepInt);
  visit("lht", o.m_lht, keepInt);
  visit("prs", o.m_prs, keepBool);
  visit("drm", o.m_drm, keepBool);
  visit("asm", o.m_asm, keepBool);
  visit("ir", o.m_ir, keepBool);
  visit("atm", o.m_atm, keepBool);
  visit("fma", o.m_fma, keepBool);
  visit("imt", o.m_imt, keepBool);
  visit("tpl", o.m_tpl, keepInt);
  visit("rop", o.m_rop, keepBool);
  visit("rod", o.m_rod, keepBool);
  visit("phm", o.m_phm, keepBool);
  visit("psr", o.m_psr, keepInt);
  visit("ilm", o.m_ilm, keepInt);
  visit("taa", o.m_taa, keepInt);
  visit("upa", o.m_upa, keepInt);
  visit("lpa", o.m_lpa, keepInt);
  visit("baa", o.m_baa, keepInt);
  visit("uea", o.m_uea, keepInt);
  visit("lea", o.m_lea, keepInt);
  visit("czo", o.m_czo, keepInt);
  visit("stg", o.m_stg, keepBool);
  visit("vet", o.m_vet, keepInt);
  visit("ves", o.m_ves, keepInt);
  visit("dfd", o.m_defaultFadeInTime, keepInt);
  visit("xfd", o.m_defaultCrossfadeInTime, keepInt);
  visit("dfu", o.m_defaultFadeOutTime, keepInt);
  visit("xfu", o.m_defaultCrossfadeOutTime, keepInt);
  visit("sez", o.m_sez, keepBool);
  visit("Fil", o.m_lockFadeIn, keepBool);
  visit("Fol", o.m_lockFadeOut, keepBool);
  visit("Elk", o.m_lockEnvelope, keepBool);
}

// Writes every key it is given, even when the value equals the default a reader would assume.
struct TWriteKey
{
  TTaggedOutputStream& stream;
  template<class T> void operator()(char const* tag, T& value, std::optional<T> const&) const
  {
    stream.SetValue(value, tag);
  }
};

struct TReadKey
{
  TTaggedInputStream& stream;
  template<class T> void operator()(char const* tag, T& value, std::optional<T> const& fixed) const
  {
    // The fallback is the fixed default if there is one, else the current value: a member holding
    // 12 stays 12 when its key is missing.
    value = stream.GetValue(fixed.value_or(value), tag);
  }
};

// The position in this array is the index into m_defaultEnvelopes for both writing and reading;
// reordering it would load stored envelopes into other slots.
char const* const kDefaultEnvelopeKeys[4] = {"dfi", "xfi", "dfo", "xfo"};

TObject* MakeSnapshot(long, int, char const*)
{
  return new TMontageSnapshot();
}

TObject* MakeClipFor(long context, int, char const*)
{
  return new TClip(reinterpret_cast<TMontage*>(context));
}
} // namespace

void TMontage::WriteContent(TTaggedOutputStream& stream, TMontageFileContext const& context, char const* tag)
{
  (void)context;
  TTaggedOutputStream::TScopedGroup const section(stream, tag, 0);
  Save(stream, "sp", 0);
  // Names are always written with this platform's separators.
  stream.SetValue(int32_t(2), "plt");
  stream.SetValue(static_cast<long long>(m_creationTime), "tlm");
  stream.SetValue(m_uid, "uid");
  // A title is stored only for a montage inside another document; ReadContent asks for it under
  // the same condition.
  if (m_owningDocument)
    stream.SetValue(GetTitle(), "bfn");
  stream.SetValue(m_options.m_newFilesFolder, "ip3");
  // Entries no longer in use stay in memory but are left out of the list, so they are gone after
  // the next load. The pointers are borrowed from m_mediaFiles.
  std::vector<TMediaFileEntry const*> used;
  for (auto const& entry : m_mediaFiles)
    if (IsMediaFileUsed(*entry))
      used.push_back(entry.get());
  WriteMediaFileList(used, stream, GetFileName(0), "ss", 0);
  std::vector<TObject const*> clips;
  clips.reserve(m_clips.size());
  for (auto const& clip : m_clips)
    clips.push_back(clip.get());
  CollectionPersistence::Write(stream, 0, "ac", 0, clips);
  WriteTrackList(m_tracks, stream, "Tracks:tr", 0);
  // Temporary markers are not kept.
  TMontageMarkerSequence markers(m_markers);
  // The deletion runs on the copy, so the open montage keeps its temporary markers. The first
  // argument is a bit mask with the bit of that marker type set.
  markers.DeleteMarkers(1u << EMarkerTemporary, false);
  markers.WriteState(stream, "ma", 0);
  for (int i = 0; i < 4; ++i)
    m_defaultEnvelopes[i].WriteState(stream, kDefaultEnvelopeKeys[i], 0);
  SaveCursorAndSelection(stream, "ao", 0);
  m_timeRulerFormat.WriteState(stream, "tru", 0);
  stream.SetValue(m_notes, "not");
  // The window's state at saving time, else the one kept since the last window closed. The empty
  // state a file without one reads as is not written, so such a file saves back byte for byte.
  if (m_window)
    TMontageViewDelayedMemento(*m_window).WriteState(stream, 0, "vm", 0);
  else if (m_viewMemento && !(*m_viewMemento == TMontageViewDelayedMemento()))
    m_viewMemento->WriteState(stream, 0, "vm", 0);
  std::vector<TObject const*> snapshots;
  snapshots.reserve(m_snapshots.size());
  for (auto const& snapshot : m_snapshots)
    snapshots.push_back(snapshot.get());
  CollectionPersistence::Write(stream, 0, "sna", 0, snapshots);
  stream.SetValue(m_options.m_magnetMask, "Umg");
  stream.SetValue(m_rippleMode, "rippleMode");
  stream.SetValue(m_options.m_cag, "cag");
  stream.SetValue(m_focusedTrack, "ftr");
  stream.SetValue(m_options.m_verticalZoom, "vzo");
  VisitOptionKeys(m_options, TWriteKey{stream});
  stream.SetValue(m_mediaMode, "mmo");
  VisitLaterOptionKeys(m_options, TWriteKey{stream});
  // Without a focused clip the key is left out, and the reader takes the resulting 0 as no focus.
  if (m_focusedClip)
    stream.SetValue(m_focusedClip->m_uid, "fci");
  stream.SetValue(m_options.m_gpm, "gpm");
  WriteRenderFormatState(stream);
}

// False means only that the section is absent; a short read with skipContent returns true. Media
// entries and clips are added without clearing what the montage holds, while a stored track list
// and the snapshots replace the old ones.
bool TMontage::ReadContent(TTaggedInputStream& stream, TMontageFileContext& context, char const* tag)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  TTaggedInputStream::TScopedGroup const section(stream, tag, 0);
  if (!section.Exists())
    return false;
  context.platform = stream.GetValue(context.defaultPlatform, "plt");
  // Must be set before the media list is read, because the entries are given this context to find
  // their files.
  context.media.windowsNames = context.platform == 1;
  if (context.plugins)
    context.plugins->platform = context.platform;
  // Only while this read runs: a clip restored later (an undo, a paste) reads its chain on its own.
  struct TPluginContextScope
  {
    TMontageLoadContext*& held;
    ~TPluginContextScope() { held = nullptr; }
  } const pluginScope{m_pluginLoadContext};
  // The scope object above holds a reference to this pointer, so it is reset on every return and
  // also when a reader throws.
  m_pluginLoadContext = context.plugins;
  m_creationTime = stream.GetValue(static_cast<long long>(m_creationTime), "tlm");
  // A section without a uid gets a fresh one, so the montage never leaves this point with an empty
  // uid.
  m_uid = stream.GetValue(QString(), "uid");
  if (m_uid.isEmpty())
    m_uid = QUuid::createUuid().toString();
  if (m_owningDocument)
  {
    // The montage of another document has no file of its own: it goes by this name.
    QString const name = stream.GetValue(GetTitle(), "bfn");
    if (!name.isEmpty())
    {
      ClearFileNameList();
      SetTitle(name);
    }
  }
  // A folder that leaves the montage's own would put its files anywhere.
  m_options.m_newFilesFolder = CheckedNewFilesFolder(stream.GetValue(m_options.m_newFilesFolder, "ip3"));
  context.newFilesFolder = m_options.m_newFilesFolder;
  Load(stream, "sp", 0);
  if (context.skipContent)
    return true;

  // Has to follow the loading of "sp", which brings the sample format, and comes before the
  // ruler's own state is read.
  m_timeRulerFormat.metrics.m_sampleRate = m_sampleRate;
  std::vector<std::unique_ptr<TMediaFileEntry>> media;
  try
  {
    ReadMediaFileList(media, stream, context.media, "ss", 0);
  }
  catch (...)
  {
    // At this point the entries are still in the local list, not in the montage. Each is released
    // before the list destroys it, and the exception then goes on to the caller.
    for (auto const& entry : media)
      entry->Release();
    throw;
  }
  for (auto& entry : media)
    InsertMediaFile(std::move(entry));
  // Clips stored with a refused entry uid follow the uid the entry was given instead.
  for (auto const& [stored, given] : context.media.uidRemap)
    AddMediaUidRemap(stored, given);
  MergeDuplicateMediaFiles(true);
  if (m_mediaFiles.size() >= 2)
    SortMediaFilesByUid(m_mediaFiles);

  // MakeClipFor creates each clip with this montage, and the callback hands it to AdoptClip, which
  // takes ownership. Track numbers can't be checked yet, as the tracks are read afterwards.
  CollectionPersistence::Restore(
      stream, reinterpret_cast<long>(this), "ac", 0, &MakeClipFor,
      [](TObject* item, void* user)
      { static_cast<TMontage*>(user)->AdoptClip(std::unique_ptr<TClip>(static_cast<TClip*>(item))); },
      this);

  std::vector<TAudioTrack> tracks;
  // When the group is absent, the montage keeps the tracks it already had.
  if (ReadTrackList(tracks, stream, this, "Tracks:tr", 0))
    m_tracks = std::move(tracks);
  for (TAudioTrack& track : m_tracks)
    if (track.m_trackType == 2)
    {
      // Older files: such tracks are audio tracks of the usual height.
      track.m_trackType = 0;
      track.m_heightDivisor = 1;
    }
  // A clip on a track that is not there goes to one stereo track added at the end.
  int missingTrack = -1;
  // With two tracks and clips stored on tracks 5 and 7, the first clip adds track 2 and both end
  // up there. A negative number becomes 0 first, and if there are no tracks at all, track 0 is
  // added.
  for (auto const& clip : m_clips)
  {
    clip->m_track = std::max(clip->m_track, int32_t(0));
    if (clip->m_track < GetTrackCount())
      continue;
    if (missingTrack < 0)
    {
      m_tracks.emplace_back(this);
      missingTrack = GetTrackCount() - 1;
    }
    clip->m_track = missingTrack;
  }
  for (int index = 0; index < GetTrackCount(); ++index)
    m_tracks[size_t(index)].m_index = index;

  // Runs after the clips are restored, since the check compares the markers with them.
  if (m_markers.RestoreState(stream, "ma", 0))
    CheckMarkerClipReferences(false);
  for (int i = 0; i < 4; ++i)
    m_defaultEnvelopes[i].RestoreState(stream, false, kDefaultEnvelopeKeys[i], 0);
  LoadCursorAndSelection(stream, "ao", 0);
  m_timeRulerFormat.ReadState(stream, "tru", 0);
  m_notes = stream.GetValue(QString(), "not");
  // Starts from a new memento, so nothing of an earlier view state survives when "vm" is absent.
  m_viewMemento = std::make_unique<TMontageViewDelayedMemento>();
  m_viewMemento->RestoreState(stream, 0, "vm", 0);
  // The callback below only appends, so the old snapshots have to go first.
  m_snapshots.clear();
  CollectionPersistence::Restore(
      stream, 0, "sna", 0, &MakeSnapshot,
      [](TObject* item, void* user)
      {
        static_cast<TMontage*>(user)->m_snapshots.push_back(
            std::unique_ptr<TMontageSnapshot>(static_cast<TMontageSnapshot*>(item)));
      },
      this);
  // An absent key gives -2, which has every bit set except the lowest.
  m_options.m_magnetMask = stream.GetValue(int32_t(-2), "Umg");
  m_rippleMode = stream.GetValue(m_rippleMode, "rippleMode");
  m_options.m_cag = stream.GetValue(m_options.m_cag, "cag");
  // With three tracks a stored 7 becomes 2. The inner max keeps the upper bound at 0 when there
  // are no tracks, as std::clamp needs a range that is not reversed.
  m_focusedTrack = std::clamp(stream.GetValue(0, "ftr"), 0, std::max(GetTrackCount() - 1, 0));
  m_options.m_verticalZoom = stream.GetValue(1.0f, "vzo");
  // A montage read from a file groups its undo steps as the preferences say.
  m_history.SetMergeAcrossDelayedKinds(MontagePreferences().undoGrouping);
  VisitOptionKeys(m_options, TReadKey{stream});
  m_mediaMode = stream.GetValue(m_mediaMode, "mmo");
  m_options.m_fadeEditMode = 4;
  VisitLaterOptionKeys(m_options, TReadKey{stream});

  int32_t const focused = stream.GetValue(0, "fci");
  m_focusedClip = nullptr;
  // A uid that matches no clip leaves the focus empty and is announced by a notification.
  if (focused != 0)
  {
    m_focusedClip = FindClipById(focused);
    if (!m_focusedClip)
      SendNotification(55);
  }
  m_options.m_gpm = stream.GetValue(m_options.m_gpm, "gpm");
  PurgeDroppedClips();
  UpdateEndPosition();
  // Cleared only now, because the clips restored above needed the remap for their stored media
  // uids.
  ClearMediaUidRemap();
  // Switched off first, so an earlier value does not carry over into the state restored next.
  m_useRenderFormat = false;
  RestoreRenderFormatState(stream);
  return true;
}

// Removes no clip: it unbinds the markers whose clip id no longer finds one. An id of 0 means the
// marker is bound to no clip and is left alone.
void TMontage::PurgeDroppedClips()
{
  for (TMarker* const marker : m_markers)
    if (marker->GetClipId() != 0 && !FindClipById(marker->GetClipId()))
      marker->Unbind();
}
