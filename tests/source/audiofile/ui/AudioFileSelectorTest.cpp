// The file dialogs of the documents' kinds show the labels of the factories' filter texts: the podcast
// and montage kinds and the audio file's open selection.
#include "source/audiofile/ui/AudioFileSelector.h"

#include "platform/ambrel/TFileSelector.h"
#include "source/documents/WaveFactories.h"
#include "source/montage/TMontageFactory.h"
#include "source/podcast/TPodcastFactory.h"

#include <gtest/gtest.h>

namespace
{
TEST(AudioFileSelectorTest, FactoryFilterTextsReachTheDialogAsLabels)
{
  TPodcastFactory podcasts;
  TMontageFactory montages;
  struct Case
  {
    QString text;
    QString shown;
  } const cases[] = {
      {podcasts.GetOpenFilterText(), QStringLiteral("Podcast (*.pdc)")},
      {montages.GetOpenFilterText(), QStringLiteral("Audio Montage (*.mon)")},
      {WaveOpenFilterText(), QString()},
  };
  for (Case const& c : cases)
  {
    QString const shown = DialogFilterText(c.text);
    EXPECT_FALSE(shown.contains(QLatin1Char('{')) || shown.contains(QLatin1Char('|'))) << shown.toStdString();
    if (!c.shown.isEmpty())
    {
      EXPECT_EQ(shown, c.shown) << c.text.toStdString();
    }
  }

  // The audio open selection: each type by its label, in the factory's order, then all files.
  QString seen;
  TFileSelector::TDialogRunner const previous = TFileSelector::SetDialogRunner(
      [&](QWidget*, QString const&, QString const&, QString const& filter, int, bool)
      {
        seen = filter;
        return QStringList();
      });
  TFileSelector selector;
  InitAudioFileSelector(selector, nullptr, QStringLiteral("AudioFileSelectorTest"));
  EXPECT_FALSE(selector.Select());
  TFileSelector::SetDialogRunner(previous);
  QStringList const labels = seen.split(QStringLiteral(";;"));
  ASSERT_GE(labels.size(), 4) << seen.toStdString();
  EXPECT_EQ(labels[0], QStringLiteral("Wave (*.wav *.rf64)"));
  EXPECT_EQ(labels[1], QStringLiteral("AIFF (*.aif *.aiff *.snd)"));
  EXPECT_EQ(labels[2], QStringLiteral("Video for Windows - Audio Track (*.avi)"));
  EXPECT_EQ(labels.last(), QStringLiteral("All files (*)"));
  for (QString const& label : labels)
  {
    EXPECT_FALSE(label.contains(QLatin1Char('{')) || label.contains(QLatin1Char('|'))) << label.toStdString();
    EXPECT_TRUE(label.endsWith(QLatin1Char(')'))) << label.toStdString();
  }
}
} // namespace
