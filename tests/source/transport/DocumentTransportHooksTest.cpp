// The documents' transport hooks, as the transport installs them before main: each entry is there and
// answers what the transport's own function answers.
#include "source/documents/TAudioObject.h"
#include "source/documents/WavePlayRequests.h"
#include "source/transport/Playback.h"
#include "source/transport/PlaybackRequests.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TransportPlaySettings.h"

#include <gtest/gtest.h>

// Checks only that each pointer is set. What the entries answer is compared in the next test.
TEST(DocumentTransportHooks, TheTransportInstallsEveryEntry)
{
  TDocumentTransportHooks const& hooks = DocumentTransportHooks();
  struct Entry
  {
    char const* name;
    bool installed;
  };
  // Each row pairs a hook's name with whether it is set, because a bare pointer could not say
  // which entry failed. A hook without a row here goes unchecked.
  Entry const entries[] = {{"startPlayback", hooks.startPlayback != nullptr},
                           {"stopPlayback", hooks.stopPlayback != nullptr},
                           {"movePlaybackTo", hooks.movePlaybackTo != nullptr},
                           {"restartPlayback", hooks.restartPlayback != nullptr},
                           {"isPlaybackActive", hooks.isPlaybackActive != nullptr},
                           {"playbackPosition", hooks.playbackPosition != nullptr},
                           {"isPlaying", hooks.isPlaying != nullptr},
                           {"playingDocument", hooks.playingDocument != nullptr},
                           {"transportLoop", hooks.transportLoop != nullptr},
                           {"repositionAfterEdit", hooks.repositionAfterEdit != nullptr},
                           {"documentEdited", hooks.documentEdited != nullptr},
                           {"flushPlayback", hooks.flushPlayback != nullptr},
                           {"preRollFrames", hooks.preRollFrames != nullptr},
                           {"postRollFrames", hooks.postRollFrames != nullptr},
                           {"isCursorReturnToStart", hooks.isCursorReturnToStart != nullptr},
                           {"playMode", hooks.playMode != nullptr},
                           {"playSettings", hooks.playSettings != nullptr}};
  // EXPECT rather than ASSERT, so one run names every missing entry instead of stopping at the
  // first.
  for (Entry const& entry : entries)
    EXPECT_TRUE(entry.installed) << entry.name;
}

TEST(DocumentTransportHooks, TheDocumentsSeeWhatTheTransportSees)
{
  // Both documents are declared before the engine, so they are destroyed after it and the engine's
  // playing document outlives it.
  TAudioObject document(TSamplePattern(EFormatInt16, 2, true, 48000), nullptr, nullptr, QString());
  TAudioObject other(TSamplePattern(EFormatInt16, 2, true, 48000), nullptr, nullptr, QString());

  // No engine: nothing plays.
  EXPECT_FALSE(DocumentTransport::IsPlaying(&document));
  EXPECT_EQ(DocumentTransport::GetPlayingDocument(), nullptr);

  TPlaybackEngine engine;
  // The engine is a local registered for the whole process, so it has to be taken out again before
  // this scope ends.
  TPlaybackEngine::SetProcessEngine(&engine);
  // Marks the document as playing directly, with no stream, device or thread behind it.
  engine.SetPlayingState(&document, true);
  EXPECT_TRUE(DocumentTransport::IsPlaying(&document));
  EXPECT_FALSE(DocumentTransport::IsPlaying(&other));
  EXPECT_EQ(DocumentTransport::GetPlayingDocument(), &document);
  EXPECT_TRUE(document.IsBeingPlayed());
  EXPECT_EQ(DocumentTransport::IsPlaybackActive(), IsPlaybackActive());
  EXPECT_EQ(DocumentTransport::GetPlaybackPosition(), GetPlaybackPosition());

  // This is a reference to the process-wide settings, so the copy is put back below, or later
  // tests would run with these values. The checks in between are EXPECTs, which carry on after a
  // failure and still reach the restore.
  TTransportSettings& settings = GetTransportSettings();
  TTransportSettings const saved = settings;
  settings.averagePreRoll = 1500;
  settings.averagePostRoll = 250;
  EXPECT_EQ(DocumentTransport::GetPreRollFrames(48000), GetPreRollFrames(48000));
  EXPECT_EQ(DocumentTransport::GetPostRollFrames(48000), GetPostRollFrames(48000));
  // A fixed number beside the comparisons, which would also pass if both sides were wrong in the
  // same way: 250 thousandths of 48000 frames per second is 12000 frames.
  EXPECT_EQ(DocumentTransport::GetPostRollFrames(48000), 12000);
  settings = saved;

  // Both start from the same value, so the later comparison also holds when neither call writes a
  // count, and fails when only one does.
  int loops = 7;
  int transportLoops = 7;
  EXPECT_EQ(DocumentTransport::GetTransportLoop(&document, &loops),
            GetTransportLoop(&document, &transportLoops));
  EXPECT_EQ(loops, transportLoops);
  EXPECT_EQ(DocumentTransport::IsCursorReturnToStart(&document), IsCursorReturnToStart(&document));
  EXPECT_EQ(DocumentTransport::GetTransportPlayMode(), GetTransportPlayMode());
  EXPECT_EQ(DocumentTransport::GetTransportPlaySettings() == nullptr, GetTransportPlaySettings() == nullptr);

  // Cleared while the engine is still registered, so the answer comes from the playing state and
  // not from a missing engine.
  engine.SetPlayingState(&document, false);
  EXPECT_FALSE(DocumentTransport::IsPlaying(&document));
  TPlaybackEngine::SetProcessEngine(nullptr);
}
