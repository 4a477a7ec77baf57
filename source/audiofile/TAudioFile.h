// TAudioFile: one audio file on disk, as the documents share it: its sample format, its open file and
// the count of documents that use it. Every object sits in one process-wide list until it is deleted;
// objects marked for deletion are deleted on the main thread once no document uses them. Opening,
// reading and writing files are not here yet: an object holds what its creator gives it.
#pragma once

#include "source/documents/FrameTypes.h"
#include "source/documents/TSamplePattern.h"

#include <atomic>

class TCriticalSection;
class TFile;

class TAudioFile : public TSamplePattern
{
public:
  // The file (may be null) becomes the object's; it is deleted with it.
  explicit TAudioFile(TFile* file = nullptr);
  TAudioFile(TAudioFile const&) = delete;
  TAudioFile& operator=(TAudioFile const&) = delete;
  // Leaves the list, unless the application is already de-initialised or destroyed (the list then
  // belongs to nobody any more).
  virtual ~TAudioFile();

  virtual void DeleteSelf();

  TFile* GetFile() const { return m_file; }

  frame_t GetNumFrames() const { return m_numFrames; }
  void SetNumFrames(frame_t frames) { m_numFrames = frames; }

  // Documents count themselves in and out; any thread.
  int GetUserCount() const { return m_userCount.load(std::memory_order_acquire); }
  void AddUser();
  // When the last user of an object marked for deletion leaves, the main thread is asked to delete it.
  void Release();

  bool IsMarkedForDeletion() const { return m_markedForDeletion.load(std::memory_order_acquire); }
  void MarkForDeletion();

  // Guards the list of audio file objects.
  static TCriticalSection& GetListMutex();
  // Whether the object is (still) in the list; for tests and diagnostics.
  static bool IsListed(TAudioFile const* file);

private:
  TFile* m_file = nullptr;
  frame_t m_numFrames = 0;
  std::atomic<int> m_userCount{0};
  std::atomic<bool> m_markedForDeletion{false};
};

// On the main thread, under the playback engine's mutex and the list mutex, deletes every audio file
// object that is marked for deletion and that no document uses; elsewhere it posts EvAudioFileToDelete
// to the application object, whose handler calls it again.
void DeleteAudioFilesMarkedForDeletion();

// Deletes an audio file object under the playback engine's mutex, so that the playback path never
// sees it half-deleted. Null does nothing.
void ReleaseAudioFileObject(TAudioFile* file);
