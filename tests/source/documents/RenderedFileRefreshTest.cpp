#include "source/documents/RenderedFileRefresh.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/WaveUndo.h"
#include "source/documents/support/WaveFixture.h"

namespace
{
QStringList s_warnings;
void RecordWarning(QString const& text, QString const&)
{
  s_warnings << text;
}

class RenderedFileRefreshTest : public WaveFixture
{
protected:
  RenderedFileRefreshTest()
  {
    SetApplicationDocManager(&manager);
    SetMessCallbacks(&RecordWarning, nullptr, nullptr);
    s_warnings.clear();
  }
  ~RenderedFileRefreshTest() override
  {
    SetMessCallbacks(nullptr, nullptr, nullptr);
    documents.clear();
    SetApplicationDocManager(nullptr);
  }
  TDocManager manager;
};
} // namespace

TEST_F(RenderedFileRefreshTest, TheDocumentOfTheFileReadsItAgainAndOthersKeepTheirEdits)
{
  TFileName const name(QString("/renders/mix.wav"));
  TAudioFile* const rendered = NewFile(100);
  documents.push_back(std::make_unique<TWave>(rendered, name, true, TWaveMementoRef()));
  TWave& document = *documents.back();
  TWave& other = NewWave(50);
  // The other document pasted a part of the rendered file and is not saved.
  other.GetChannels()[0].InsertFile(document.GetChannels()[0].CopyRange(0, 9), 0);
  other.GetChannels()[1].InsertFile(document.GetChannels()[1].CopyRange(0, 9), 0);
  other._SetChangedStatus(true);
  other.SetTitle("Edit");
  frame_t const otherLength = other.GetLength();

  TAudioFile* const again = NewFile(200);
  EXPECT_TRUE(ReloadRenderedSequencerFile(name, [&](TFileName const&) { return again; }));
  EXPECT_EQ(document.GetAudioFile(0), again);
  EXPECT_EQ(document.GetLength(), 200);
  EXPECT_FALSE(document.IsChanged());
  // The other document's edits stay, and the user hears of them.
  EXPECT_EQ(other.GetLength(), otherLength);
  EXPECT_TRUE(other.UsesAudioFile(rendered));
  ASSERT_EQ(s_warnings.size(), 1);
  EXPECT_TRUE(s_warnings[0].contains("Edit"));
  EXPECT_EQ(rendered->GetUserCount(), 0);
}

TEST_F(RenderedFileRefreshTest, OtherDocumentsDropOnlyTheUndoStepsThatReadTheFile)
{
  TFileName const name(QString("/renders/mix.wav"));
  TAudioFile* const rendered = NewFile(100);
  documents.push_back(std::make_unique<TWave>(rendered, name, true, TWaveMementoRef()));
  TWave& document = *documents.back();

  auto edit = [](TWave& wave, char const* step, auto change)
  {
    TWaveUndoTransaction transaction(wave, kUndoAudio, step);
    for (int c = 0; c < 2; ++c)
      change(wave.GetChannels()[c], c);
    ASSERT_TRUE(transaction.Commit());
  };
  // Paste a part of the rendered file, cut some of its own audio, take the pasted part out again,
  // then undo that: the steps before the cut and before the take-out hold the rendered part.
  TWave& other = NewWave(50);
  other.SetTitle("Edit");
  edit(other, "Paste",
       [&](TVirtualWave& channel, int c)
       { channel.InsertFile(document.GetChannels()[c].CopyRange(0, 9), 0); });
  edit(other, "Cut", [](TVirtualWave& channel, int) { channel.RemoveRange(20, 24); });
  edit(other, "Take out", [](TVirtualWave& channel, int) { channel.RemoveRange(0, 9); });
  ASSERT_TRUE(other.UndoCurrentState());
  other._SetChangedStatus(true);
  ASSERT_EQ(other.GetUndoList().GetCount(), 2);
  ASSERT_EQ(other.GetRedoList().GetCount(), 1);
  frame_t const otherLength = other.GetLength();

  // A document whose steps never read the file keeps them all and is not named.
  TWave& unrelated = NewWave(50);
  unrelated.SetTitle("Unrelated");
  edit(unrelated, "Cut", [](TVirtualWave& channel, int) { channel.RemoveRange(0, 9); });
  unrelated._SetChangedStatus(true);

  TAudioFile* const again = NewFile(200);
  EXPECT_TRUE(ReloadRenderedSequencerFile(name, [&](TFileName const&) { return again; }));
  EXPECT_EQ(document.GetLength(), 200);

  // Only the step before the paste is left to undo; the redo step never read the file.
  EXPECT_EQ(other.GetLength(), otherLength);
  ASSERT_EQ(other.GetUndoList().GetCount(), 1);
  EXPECT_EQ(other.GetUndoList().GetHead()->GetName(), QString("Paste"));
  EXPECT_EQ(other.GetRedoList().GetCount(), 1);
  EXPECT_TRUE(other.IsChanged());
  EXPECT_EQ(unrelated.GetUndoList().GetCount(), 1);
  ASSERT_EQ(s_warnings.size(), 1);
  EXPECT_TRUE(s_warnings[0].contains("Edit"));
  EXPECT_FALSE(s_warnings[0].contains("Unrelated"));

  // Undoing still reaches the state before the paste.
  ASSERT_TRUE(other.UndoCurrentState());
  EXPECT_EQ(other.GetLength(), 50);
  EXPECT_FALSE(other.UsesAudioFile(rendered));
}

TEST_F(RenderedFileRefreshTest, AFailedOpenLeavesTheDocumentAsItWas)
{
  TFileName const name(QString("/renders/mix.wav"));
  documents.push_back(std::make_unique<TWave>(NewFile(100), name, true, TWaveMementoRef()));
  TWave& document = *documents.back();
  EXPECT_FALSE(
      ReloadRenderedSequencerFile(name, [](TFileName const&) -> TAudioFile* { throw TException(); }));
  EXPECT_EQ(document.GetLength(), 100);
  EXPECT_FALSE(ReloadRenderedSequencerFile(TFileName(QString("/renders/other.wav")),
                                           [](TFileName const&) -> TAudioFile* { return nullptr; }));
  EXPECT_TRUE(s_warnings.isEmpty());
}
