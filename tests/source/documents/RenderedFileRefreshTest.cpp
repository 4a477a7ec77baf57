#include "source/documents/RenderedFileRefresh.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TDocManager.h"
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
