// The audio file document as the media of montage clips.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>

QString TWave::GetMediaTitle(int flags) const
{
  return GetTitle(flags);
}

bool TWave::IsUntitled() const
{
  return GetFileName(0).IsEmpty();
}

bool TWave::IsModified() const
{
  // At the saved undo position the document holds what its file holds, undo steps or not.
  return IsChanged();
}

TAudioObject* TWave::GetDocument() const
{
  return const_cast<TWave*>(this);
}

frame_t TWave::GetMediaLength(int) const
{
  // The document's own rate: the given one is not used.
  return GetLength();
}

QDateTime TWave::GetFileDate() const
{
  return GetFileDateTime();
}

void TWave::SetSelection(int64_t start, int64_t end)
{
  m_selectionStart = start;
  m_selectionEnd = end;
}

bool TWave::GetSamplePattern(TSamplePattern& pattern) const
{
  pattern = *this;
  return true;
}

TMarkerSequence* TWave::GetMediaMarkers()
{
  return GetMarkers();
}

void TWave::AddUser(TDocument* user)
{
  AddUserOfMe(user);
}

void TWave::RemoveUser(TDocument* user)
{
  RemoveUserOfMe(user);
}

bool TWave::IsReferenced(TDocument const* except) const
{
  QList<TDocument*> const users = GetUsersOfMe();
  return std::any_of(users.begin(), users.end(), [except](TDocument const* user) { return user != except; });
}

void TWave::ReleaseMedia()
{
  ReleaseIfUnused();
}

void TWave::EndStream(int readerId)
{
  ReleaseCachedReaders(*this, readerId);
}

int TWave::GetPeakState(QWidget* widget, int first, int, bool flag, TFileName const* name) const
{
  // Mode 1 with a requester queues a missing build on the worker thread: the caller never waits.
  // Peaks that nobody builds (disabled, no file behind) count as settled.
  for (int index = 0; index < 2; ++index)
    if (TAudioFile* file = GetAudioFile(index))
      if (file->LoadOrBuildPeaks(widget, first, 1, name, const_cast<TWave*>(this), flag, false, nullptr) == 0)
        return 4;
  return 16;
}

void TWave::RebuildPeakFiles(QWidget* parent, int channel, bool, bool, bool)
{
  if (!HasUserFileName())
    return;
  for (int index = 0; index < 2; ++index)
  {
    TAudioFile* const file = GetAudioFile(index);
    if (!file)
      continue;
    // Kind 1 is the normal peak data, kind 2 the Mid/Side one.
    for (int kind = 1; kind <= (channel == 2 ? 2 : 1); ++kind)
      file->LoadOrBuildPeaks(parent, kind, 1, nullptr, this, false, true, nullptr);
  }
  NotifyDataChanged();
}

void TWave::ShowInEditor(frame_t start, frame_t end, frame_t position, bool, int placement, double)
{
  if (!HasView())
  {
    TMediaViewOpener const opener = GetMediaViewOpener();
    if (!opener || !opener(*this, placement))
      return;
  }
  if (start >= 0 && end >= start)
    SetSelection(start, end);
  if (position >= 0)
    SetCursor(position, BProgramAction);
  if (IAudioEditorPane* pane = GetFirstEditorPane(this))
    pane->EnsureFrameVisible(position >= 0 ? position : std::max<frame_t>(start, 0), -1);
  RepaintViews(false);
}

namespace
{
int SelectedBuffers(uint64_t channelMask)
{
  return int(std::bitset<8>(channelMask & 0xFF).count());
}
} // namespace

int TWave::ReadSamples(float** buffers, frame_t start, int frames, uint64_t channelMask, int format)
{
  // The collector delivers 32-bit float whatever format the caller names.
  if (!buffers || frames <= 0 || SelectedBuffers(channelMask) == 0)
    return 0;
  TSampleReadOptions options;
  if (format == kShortReadHint)
    options.Set(0x25, 0, 4, 1);
  int64_t const read = ReadThroughCollector(*this, buffers, start, frames, channelMask & 0xFF, options, 0);
  return read < 0 ? 0 : int(read);
}

int TWave::ReadSamplesAt(frame_t start, int frames, uint64_t channelMask, float** buffers, int offset)
{
  if (!buffers || frames <= 0 || offset < 0 || SelectedBuffers(channelMask) == 0)
    return 0;
  TSampleReadOptions const options;
  std::unique_ptr<TWaveSampleReadAgent> const agent(
      CreateReadAgent(*this, TChannelSet(-1, channelMask & 0xFF, 0, 0), options));
  // One block under the document mutex, as every reader on another thread holds it.
  struct TScope
  {
    TWave const& document;
    explicit TScope(TWave const& d) : document(d) { document.Lock(); }
    ~TScope() { document.Unlock(); }
  } const scope(*this);
  return int(ReadFloatBlock(*this, *agent, buffers, offset, start, frames, false, options, 0, false));
}

void TWave::ClearFlag()
{
  ClearRecordedForMontage();
}

void TWave::GetMediaUniqueId(uint8_t id[16]) const
{
  QByteArray const bytes = GetId().toRfc4122();
  std::memset(id, 0, 16);
  std::memcpy(id, bytes.constData(), size_t(std::min(16, bytes.size())));
}
