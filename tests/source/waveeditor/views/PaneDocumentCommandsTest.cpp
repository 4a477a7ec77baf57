// The pane's document, tool and ruler commands run through a registry, offscreen, on sox-made files:
// inserting a chosen or picked file (markers, undo, no source left open), copies into new documents,
// saving the selection, the tools, the peak rebuild, the hand-overs and the rulers' kinds, origins
// and units on both panes.
#include "support/PaneCommandFixture.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/PeakFiles.h"
#include "source/codecs/UploadHandOver.h"
#include "source/codecs/ui/UploadActiveAudioFile.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/ui/TLevelEnvelopeDialog.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastFactory.h"
#include "source/waveeditor/LevelRulerScale.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "support/TestChild.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
QStringList s_log;
void Collect(QtMsgType, QMessageLogContext const&, QString const& message)
{
  s_log << message;
}

TSlotRow const kSlots[] = {
    SLOT_ROW(ActSaveSelection),
    SLOT_ROW(ActUploadToSoundCloud),
    SLOT_ROW(ActSaveLeftChannel),
    SLOT_ROW(ActSaveRightChannel),
    SLOT_ROW(ActInsertWaveAtStart),
    SLOT_ROW(ActInsertWaveAtEnd),
    SLOT_ROW(ActInsertWaveAtCursor),
    SLOT_ROW(ActWaveToolTimeSelection),
    SLOT_ROW(ActWaveToolPlay),
    SLOT_ROW(ActWaveToolZoom),
    SLOT_ROW(ActWaveLeftChannelCopy),
    SLOT_ROW(ActWaveRightChannelCopy),
    SLOT_ROW(ActWaveEmptyCopy),
    SLOT_ROW(ActWaveCopyAsIs),
    SLOT_ROW(ActWaveCopyToStereo),
    SLOT_ROW(ActWaveCopyToMono),
    SLOT_ROW(ActWaveCopyToMonoAlt),
    SLOT_ROW(ActCreateAudioMontageFromWave),
    SLOT_ROW(ActCreatePodcastFromWave),
    SLOT_ROW(ActWaveLevelEnvelope),
    SLOT_ROW(ActRebuildPeakDisplay),
    SLOT_ROW(ActPlayThoughMasterSection),
    SLOT_ROW(ActSpectrum3D),
    SLOT_ROW(ActLoudnessDistribution),
    SLOT_ROW(ActTimeRulerTimeCode),
    SLOT_ROW(ActTimeRulerClock),
    SLOT_ROW(ActTimeRulerSamples),
    SLOT_ROW(ActTimeRulerMeter),
    SLOT_ROW(ActTimeRulerFileSize),
    SLOT_ROW(ActTimeRulerFormat),
    SLOT_ROW(ActTimeRulerSaveDef),
    SLOT_ROW(ActTimeRulerOffset0),
    SLOT_ROW(ActTimeRulerOffsetBwf),
    SLOT_ROW(ActTimeRulerOffsetCursor),
    SLOT_ROW(ActTimeRulerTimeCode2),
    SLOT_ROW(ActTimeRulerClock2),
    SLOT_ROW(ActTimeRulerSamples2),
    SLOT_ROW(ActTimeRulerMeter2),
    SLOT_ROW(ActTimeRulerFileSize2),
    SLOT_ROW(ActTimeRulerFormat2),
    SLOT_ROW(ActTimeRulerSaveDef2),
    SLOT_ROW(ActLevelRulerDB),
    SLOT_ROW(ActLevelRulerPercent),
    SLOT_ROW(ActLevelRulerNorm),
    SLOT_ROW(ActLevelRuler16bit),
    SLOT_ROW(ActLevelRuler24bit),
    SLOT_ROW(ActLevelRulerSaveDef),
    SLOT_ROW(ActLevelRulerDB2),
    SLOT_ROW(ActLevelRulerPercent2),
    SLOT_ROW(ActLevelRulerNorm2),
    SLOT_ROW(ActLevelRuler16bit2),
    SLOT_ROW(ActLevelRuler24bit2),
    SLOT_ROW(ActLevelRulerSaveDef2),
};

class PaneDocumentCommandsTest : public PaneCommandFixture
{
protected:
  static void SetUpTestSuite()
  {
    PaneCommandFixture::SetUpTestSuite();
    s_other = s_folder->filePath("other.wav");
    EXPECT_TRUE(RunTool("sox", {"-D", "-r", "44100", "-n", "-b", "24", "-c", "2", s_other, "synth", "300s",
                                "square", "100", "vol", "0.25"})
                    .Ok());
  }
  void SetUp() override
  {
    PaneCommandFixture::SetUp();
    previousHandler = qInstallMessageHandler(Collect);
    s_log.clear();
    savedMainFormat = g_defWaveMainTimeRulerFormat;
    savedAltFormat = g_defWaveAltTimeRulerFormat;
    savedLevels = g_levelRulerFormat;
  }
  void TearDown() override
  {
    g_defWaveMainTimeRulerFormat = savedMainFormat;
    g_defWaveAltTimeRulerFormat = savedAltFormat;
    g_levelRulerFormat = savedLevels;
    g_waveDocumentHooks.userSelectsNameAndSave = nullptr;
    SetOpenFilesDialog(nullptr);
    g_waveSignaler.ActivateView(nullptr);
    PaneCommandFixture::TearDown();
    qInstallMessageHandler(previousHandler);
  }

  QAction* Refreshed(char const* name) { return registry.UpdateAction(name); }
  std::vector<float> Left(TWave& wave) const
  {
    std::vector<float> samples(size_t(wave.GetLength()));
    float* rows[1] = {samples.data()};
    if (!samples.empty())
      ReadThroughCollector(wave, rows, 0, wave.GetLength(), 1, TSampleReadOptions(), 0);
    return samples;
  }
  QList<TWave*> OtherDocuments() const
  {
    QList<TWave*> others;
    for (TDocument* other : manager.GetDocuments())
      if (other != document.get())
        if (auto* wave = qobject_cast<TWave*>(other))
          others << wave;
    return others;
  }

  static inline QString s_other;
  QtMessageHandler previousHandler = nullptr;
  TTimeRulerFormat savedMainFormat;
  TTimeRulerFormat savedAltFormat;
  TLevelRulerFormat savedLevels;
};
} // namespace

TEST_F(PaneDocumentCommandsTest, ARefreshChangesNothingAndDisabledCommandsDoNothing)
{
  document->SelectRange(100, 199, 1, false, false);
  std::vector<float> const before = Left(*document);
  TTimeRulerFormat const ruler = Main()->GetScene()->GetRulerFormat();
  int const unit = Main()->GetLevelRuler()->GetUnit();
  int const tool = view->GetTool();
  for (TSlotRow const& row : kSlots)
  {
    SCOPED_TRACE(row.name);
    registry.UpdateAction(row.name);
    EXPECT_EQ(document->GetUndoList().GetCount(), 0);
    EXPECT_EQ(document->GetSelectionStart(), 100);
    EXPECT_EQ(document->GetSelectionEnd(), 199);
    EXPECT_TRUE(Main()->GetScene()->GetRulerFormat() == ruler);
    EXPECT_EQ(Main()->GetLevelRuler()->GetUnit(), unit);
    EXPECT_EQ(view->GetTool(), tool);
    EXPECT_TRUE(OtherDocuments().isEmpty());
  }
  EXPECT_EQ(Left(*document), before);
  EXPECT_TRUE(s_log.filter("not yet").isEmpty()) << s_log.join('\n').toStdString();

  // Enabled and checked as the table says, for a selection on the left channel of a stereo file.
  struct TState
  {
    char const* name;
    bool enabled;
    bool checked;
  } const states[] = {
      {"ActSaveSelection", true, false},        {"ActSaveLeftChannel", true, false},
      {"ActWaveLeftChannelCopy", true, false},  {"ActWaveRightChannelCopy", false, false},
      {"ActWaveCopyToStereo", true, false},     {"ActWaveCopyToMono", false, false},
      {"ActWaveCopyAsIs", true, false},         {"ActSpectrum3D", true, false},
      {"ActWaveToolTimeSelection", true, true}, {"ActWaveToolPlay", true, false},
      {"ActTimeRulerClock", true, true},        {"ActTimeRulerSamples", true, false},
      {"ActLevelRulerDB", true, true},          {"ActLevelRulerPercent2", true, false},
      {"ActLoudnessDistribution", true, false}, {"ActPlayThoughMasterSection", true, true},
  };
  for (TState const& state : states)
  {
    SCOPED_TRACE(state.name);
    QAction* const action = Refreshed(state.name);
    EXPECT_EQ(action->isEnabled(), state.enabled);
    EXPECT_EQ(action->isChecked(), state.checked);
  }

  // Without a selection the selection commands are disabled and do nothing.
  document->ClearSelection(false, BUserIntent);
  for (char const* name : {"ActSaveSelection"})
  {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Refreshed(name)->isEnabled());
    registry.ExecuteAction(name);
    EXPECT_TRUE(OtherDocuments().isEmpty());
  }
}

// A chosen file goes in whole at the start, the end or the cursor, with its length, its samples and
// a temporary marker where it was not inserted at frame 0; undo takes it out; the file is not left open.
TEST_F(PaneDocumentCommandsTest, AChosenFileIsInsertedAndNotLeftOpen)
{
  std::unique_ptr<TWave> other = OpenDocument(s_other);
  std::vector<float> const inserted = Left(*other);
  other.reset();
  std::vector<float> const before = Left(*document);
  SetOpenFilesDialog(
      [](QWidget*, QString const&, QString const&, QString const&, bool several)
      {
        EXPECT_FALSE(several);
        return QStringList{s_other};
      });
  struct TCase
  {
    char const* action;
    frame_t cursor;
    frame_t at;
  } const cases[] = {{"ActInsertWaveAtStart", 500, 0},
                     {"ActInsertWaveAtEnd", 500, 1000},
                     {"ActInsertWaveAtCursor", 400, 400}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action);
    document->SetCursorPosition(c.cursor);
    EXPECT_TRUE(registry.ExecuteAction(c.action));
    ASSERT_EQ(document->GetLength(), 1300) << s_log.join('\n').toStdString();
    EXPECT_EQ(document->GetUndoList().GetHead()->GetName(), "Insert Audio File");
    std::vector<float> const after = Left(*document);
    EXPECT_EQ(std::vector<float>(after.begin() + c.at, after.begin() + c.at + 300), inserted);
    int temporary = 0;
    for (int i = 0; i < document->GetWaveMarkers().GetCount(); ++i)
      if (document->GetWaveMarkers().At(i)->GetType() == 1)
      {
        ++temporary;
        EXPECT_EQ(document->GetWaveMarkers().At(i)->GetPosition(), c.at);
      }
    EXPECT_EQ(temporary, c.at > 0 ? 1 : 0);
    EXPECT_TRUE(OtherDocuments().isEmpty());
    ASSERT_TRUE(document->UndoCurrentState());
    EXPECT_EQ(Left(*document), before);
  }
  // A cancelled choice inserts nothing.
  SetOpenFilesDialog([](QWidget*, QString const&, QString const&, QString const&, bool)
                     { return QStringList(); });
  EXPECT_TRUE(registry.ExecuteAction("ActInsertWaveAtEnd"));
  EXPECT_EQ(document->GetLength(), 1000);
}

// The ribbon's pick inserts into the focused window's document; a picked file the user has open stays
// open, one opened for the insertion is closed; without a focused window nothing happens.
TEST_F(PaneDocumentCommandsTest, APickedFileGoesIntoTheFocusedDocument)
{
  TPickedStuff picked;
  picked.files = {TFileName(s_other)};
  InsertPickedAudioFile(picked, 1);
  EXPECT_EQ(document->GetLength(), 1000);

  g_waveSignaler.ActivateView(view.get());
  InsertPickedAudioFile(picked, 1);
  EXPECT_EQ(document->GetLength(), 1300);
  EXPECT_TRUE(OtherDocuments().isEmpty());
  ASSERT_TRUE(document->UndoCurrentState());

  QList<TDocument*> opened;
  SetOpenFilesDialog([](QWidget*, QString const&, QString const&, QString const&, bool)
                     { return QStringList{s_other}; });
  ASSERT_EQ(LetUserOpenDocuments(manager, nullptr, g_waveFactory, TFileName(), &opened, true, nullptr, false,
                                 false, 1),
            1);
  document->SetCursorPosition(0);
  InsertPickedAudioFile(picked, 2);
  EXPECT_EQ(document->GetLength(), 1300);
  EXPECT_EQ(OtherDocuments(), QList<TWave*>{qobject_cast<TWave*>(opened[0])});
}

// Copies of the process range and an empty copy become documents of the project.
TEST_F(PaneDocumentCommandsTest, CopiesIntoNewDocuments)
{
  std::vector<float> const left = Left(*document);
  struct TCase
  {
    char const* action;
    frame_t start, end;
    uint64_t channels;
    frame_t length;
    int channelCount;
  } const cases[] = {
      {"ActWaveCopyAsIs", 100, 399, 3, 300, 2},
      {"ActWaveLeftChannelCopy", 100, 399, 3, 300, 1},
      {"ActWaveCopyToStereo", 200, 299, 1, 100, 2},
      {"ActWaveEmptyCopy", 200, 299, 3, 0, 2},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action);
    document->SelectRange(c.start, c.end, c.channels, false, false);
    EXPECT_TRUE(registry.ExecuteAction(c.action));
    QList<TWave*> const made = OtherDocuments();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->GetLength(), c.length);
    EXPECT_EQ(made[0]->m_channelCount, c.channelCount);
    EXPECT_EQ(made[0]->m_sampleRate, 44100);
    if (c.length > 0)
    {
      EXPECT_EQ(Left(*made[0]), std::vector<float>(left.begin() + c.start, left.begin() + c.end + 1));
    }
    delete made[0];
  }
}

// The selection is offered for saving as a document of its own, which is gone again afterwards.
TEST_F(PaneDocumentCommandsTest, SavingTheSelectionLeavesNoDocumentBehind)
{
  static frame_t s_length = -1;
  static int s_calls = 0;
  s_length = -1;
  s_calls = 0;
  g_waveDocumentHooks.userSelectsNameAndSave = [](TWave& copy, QObject*, bool, int)
  {
    ++s_calls;
    s_length = copy.GetLength();
    return 2;
  };
  document->SelectRange(250, 749, 3, false, false);
  EXPECT_TRUE(registry.ExecuteAction("ActSaveSelection"));
  EXPECT_EQ(s_calls, 1);
  EXPECT_EQ(s_length, 500);
  EXPECT_TRUE(OtherDocuments().isEmpty());
  EXPECT_EQ(document->GetLength(), 1000);
}

TEST_F(PaneDocumentCommandsTest, ToolsMasterSectionAndPeakRebuild)
{
  EXPECT_TRUE(registry.ExecuteAction("ActWaveToolPlay"));
  EXPECT_EQ(view->GetTool(), 1);
  EXPECT_TRUE(Refreshed("ActWaveToolPlay")->isChecked());
  EXPECT_FALSE(Refreshed("ActWaveToolTimeSelection")->isChecked());
  // The zoom tool is a temporary one over the chosen tool.
  EXPECT_TRUE(registry.ExecuteAction("ActWaveToolZoom"));
  EXPECT_EQ(view->GetTool(), 2);
  EXPECT_TRUE(Refreshed("ActWaveToolZoom")->isChecked());
  view->SetGestureTool(-1);
  EXPECT_EQ(view->GetTool(), 1);
  EXPECT_TRUE(registry.ExecuteAction("ActWaveToolTimeSelection"));
  EXPECT_EQ(view->GetTool(), 0);

  bool const uses = document->GetUseMasterSection();
  EXPECT_TRUE(registry.ExecuteAction("ActPlayThoughMasterSection"));
  EXPECT_EQ(document->GetUseMasterSection(), !uses);
  EXPECT_EQ(Refreshed("ActPlayThoughMasterSection")->isChecked(), !uses);
  EXPECT_TRUE(registry.ExecuteAction("ActPlayThoughMasterSection"));
  EXPECT_EQ(document->GetUseMasterSection(), uses);

  // The peak data is thrown away and built again behind the window.
  TAudioFile* const file = document->GetAudioFile(0);
  ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  TPeakData& peaks = file->GetPeakData(1);
  EXPECT_TRUE(peaks.IsAvailable());
  EXPECT_TRUE(registry.ExecuteAction("ActRebuildPeakDisplay"));
  EXPECT_TRUE(RunMessagesUntil([&] { return peaks.IsAvailable(); }));
  EXPECT_EQ(document->GetLength(), 1000);
}

QStringList s_uploadWarnings;

void RecordUploadWarning(QString const& text)
{
  s_uploadWarnings << text;
}

// The descriptions in the upload folder that name the file.
int UploadDescriptionsNaming(QString const& path)
{
  int count = 0;
  QDir const folder(UploadDescriptionFolder().qString());
  for (QString const& name : folder.entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files))
  {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains("<Path>" + path.toUtf8() + "</Path>"))
    {
      ++count;
      file.remove();
    }
  }
  return count;
}

// The hand-overs: the upload and podcast refuse an unsaved file with their exclamations; the upload
// of the saved file writes its description and tries the upload application (absent here: its
// warning), the podcast of the file opens, the montage's dialog opens; the envelope
// command shows its dialog.
TEST_F(PaneDocumentCommandsTest, HandOversToOtherPartsOfTheProgram)
{
  // The upload application is looked for once a process, in the first folder of XDG_DATA_DIRS: the
  // case runs in a process of its own whose first folder holds none.
  QTemporaryDir const noApplication;
  ASSERT_TRUE(noApplication.isValid());
  if (RanInOwnProcess(SupportFolderFirst(noApplication.path())))
    return;
  TMessageRecorder recorder(0);
  TUploadHost host;
  host.postWarning = &RecordUploadWarning;
  TUploadHost const programHost = InstallUploadHost(host);
  s_uploadWarnings.clear();
  EXPECT_TRUE(registry.ExecuteAction("ActUploadToSoundCloud"));
  InstallUploadHost(programHost);
  EXPECT_EQ(UploadDescriptionsNaming(s_path), 1);
  EXPECT_EQ(s_uploadWarnings, QStringList{QStringLiteral("Error (Tolvarine Parcelor)")});
  // Without templates the podcast of the saved file opens at once: its first episode plays the file.
  std::unique_ptr<TPodcastFactory> ownFactory;
  if (!g_podcastFactory)
  {
    ownFactory = std::make_unique<TPodcastFactory>();
    g_podcastFactory = ownFactory.get();
  }
  EXPECT_TRUE(registry.ExecuteAction("ActCreatePodcastFromWave"));
  TPodcastDoc* podcast = nullptr;
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const found = qobject_cast<TPodcastDoc*>(document))
      podcast = found;
  ASSERT_NE(podcast, nullptr);
  ASSERT_EQ(podcast->GetItemCount(), 2);
  EXPECT_EQ(QString::fromUtf8(podcast->GetItem(1)->m_media.c_str()), s_path);
  EXPECT_EQ(QString::fromUtf8(podcast->GetItem(0)->m_title.c_str()), QFileInfo(s_path).completeBaseName());
  podcast->_SetChangedStatus(false);
  EXPECT_TRUE(GetProject().CloseDocument(podcast, nullptr));
  if (ownFactory)
    g_podcastFactory = nullptr;
  // The montage command asks its choices first: cancelled, it makes nothing.
  QString shownDialog;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout,
                   [&]
                   {
                     if (QWidget* modal = QApplication::activeModalWidget())
                       if (auto* dialog = qobject_cast<QDialog*>(modal))
                       {
                         shownDialog = dialog->objectName();
                         dialog->reject();
                       }
                   });
  closer.start(10);
  EXPECT_TRUE(registry.ExecuteAction("ActCreateAudioMontageFromWave"));
  closer.stop();
  EXPECT_EQ(shownDialog, "MontageFromWave");
  EXPECT_TRUE(registry.ExecuteAction("ActWaveLevelEnvelope"));
  EXPECT_TRUE(recorder.texts.isEmpty()) << recorder.texts.join('\n').toStdString();
  EXPECT_TRUE(s_log.filter("not yet").isEmpty()) << s_log.join('\n').toStdString();
  TLevelEnvelopeDialog* envelope = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == "LevelEnvelope")
      envelope = qobject_cast<TLevelEnvelopeDialog*>(window);
  ASSERT_NE(envelope, nullptr);
  EXPECT_TRUE(envelope->isVisible());
  delete envelope;

  s_log.clear();
  document->_SetChangedStatus(true);
  std::unique_ptr<TWave> const unsaved(NewWave(TSamplePattern(EFormatInt16, 2, true, 44100), "new"));
  EXPECT_FALSE(UploadActiveAudioFile(unsaved.get()));
  EXPECT_TRUE(registry.ExecuteAction("ActUploadToSoundCloud"));
  EXPECT_EQ(recorder.texts, (QStringList{"You have to save the file before you can upload it.",
                                         "You have to save the file before you can upload it."}));
  EXPECT_TRUE(s_log.filter("not yet").isEmpty());
  EXPECT_EQ(UploadDescriptionsNaming(s_path), 0);
}

// The ruler kinds set the shown format and only the main pane's announce it; the origins; the units;
// storing the defaults of one pane leaves the other's alone.
TEST_F(PaneDocumentCommandsTest, RulerKindsOriginsAndUnits)
{
  TWaveControl* const overview = view->GetOverviewControl();
  ASSERT_TRUE(overview);
  TTimeRulerFormat& main = Main()->GetScene()->GetRulerFormat();
  TTimeRulerFormat& top = overview->GetScene()->GetRulerFormat();
  QSignalSpy announced(view.get(), &TWaveView::SignalNewTimeFormat);
  struct TCase
  {
    char const* action;
    TTimeRulerFormat* format;
    frame_t offset;
    int unit;
    int shown; // -1: the clock or time-code format of the ruler
    bool announces;
  } const cases[] = {
      {"ActTimeRulerSamples", &main, 0, 3, 0x8004, true},
      {"ActTimeRulerMeter", &main, 0, 4, 0x400008, true},
      {"ActTimeRulerMeter", &main, 480, 4, 0x800008, true},
      {"ActTimeRulerTimeCode", &main, 0, 2, -1, true},
      {"ActTimeRulerFileSize", &main, 0, 5, -2, false},
      {"ActTimeRulerClock", &main, 0, 1, -1, true},
      {"ActTimeRulerSamples2", &top, 0, 3, 0x8004, false},
      {"ActTimeRulerMeter2", &top, 480, 4, 0x800008, false},
      {"ActTimeRulerClock2", &top, 0, 1, -1, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.action);
    c.format->originOffset = c.offset;
    int const shownBefore = c.format->timeFormat;
    announced.clear();
    EXPECT_TRUE(registry.ExecuteAction(c.action));
    EXPECT_EQ(c.format->unit, c.unit);
    int const expected = c.shown == -2   ? shownBefore
                         : c.shown != -1 ? c.shown
                         : c.unit == 1   ? c.format->clockFormat
                                         : c.format->timecodeFormat;
    EXPECT_EQ(c.format->timeFormat, expected);
    EXPECT_EQ(announced.size(), c.announces ? 1 : 0);
    if (c.announces)
    {
      EXPECT_EQ(announced[0][0].toInt(), expected);
    }
    // The check marks follow the pane's kind.
    bool const overviewRow = c.format == &top;
    EXPECT_TRUE(Refreshed(overviewRow ? "ActTimeRulerClock2" : "ActTimeRulerClock")->isChecked() ==
                (c.unit == 1));
    main.originOffset = 0;
    top.originOffset = 0;
  }

  // Origins: the cursor reads 0; the file start; a file without a "bext" chunk keeps its origin.
  document->SetCursorPosition(480);
  EXPECT_TRUE(registry.ExecuteAction("ActTimeRulerOffsetCursor"));
  EXPECT_EQ(main.originOffset, -480);
  EXPECT_TRUE(main.PositionToString(480, true, 0) == main.PositionToString(0, false, 0));
  s_log.clear();
  EXPECT_TRUE(registry.ExecuteAction("ActTimeRulerOffsetBwf"));
  EXPECT_EQ(main.originOffset, -480);
  EXPECT_EQ(s_log.filter("This audio file does not contain BWF meta-data.").size(), 1);
  EXPECT_TRUE(registry.ExecuteAction("ActTimeRulerOffset0"));
  EXPECT_EQ(main.originOffset, 0);

  // The time format dialog, accepted as it opens: only the main pane's format is announced.
  for (char const* action : {"ActTimeRulerFormat", "ActTimeRulerFormat2"})
  {
    SCOPED_TRACE(action);
    announced.clear();
    bool shown = false;
    QTimer::singleShot(0,
                       [&]
                       {
                         auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         shown = dialog != nullptr;
                         if (dialog)
                           dialog->accept();
                       });
    EXPECT_TRUE(registry.ExecuteAction(action));
    EXPECT_TRUE(shown);
    EXPECT_EQ(announced.size(), QByteArray(action).endsWith('2') ? 0 : 1);
  }

  // Defaults of the overview pane leave the main pane's default untouched.
  TTimeRulerFormat const mainDefault = g_defWaveMainTimeRulerFormat;
  top.unit = 3;
  EXPECT_TRUE(registry.ExecuteAction("ActTimeRulerSaveDef2"));
  EXPECT_TRUE(g_defWaveAltTimeRulerFormat == top);
  EXPECT_TRUE(g_defWaveMainTimeRulerFormat == mainDefault);

  // Level units, with their check marks, on either pane; the defaults per pane kind.
  struct TUnit
  {
    char const* action;
    TWaveControl* pane;
    int unit;
  } const units[] = {{"ActLevelRulerPercent", Main(), 1},
                     {"ActLevelRuler16bit", Main(), 3},
                     {"ActLevelRuler24bit2", overview, 4},
                     {"ActLevelRulerNorm2", overview, 2}};
  for (TUnit const& u : units)
  {
    SCOPED_TRACE(u.action);
    EXPECT_TRUE(registry.ExecuteAction(u.action));
    EXPECT_EQ(u.pane->GetLevelRuler()->GetUnit(), u.unit);
    EXPECT_TRUE(Refreshed(u.action)->isChecked());
  }
  EXPECT_EQ(Main()->GetLevelRuler()->GetUnit(), 3);
  g_levelRulerFormat = TLevelRulerFormat();
  EXPECT_TRUE(registry.ExecuteAction("ActLevelRulerSaveDef"));
  EXPECT_EQ(g_levelRulerFormat.mainUnit, 3);
  EXPECT_EQ(g_levelRulerFormat.altUnit, 0);
  EXPECT_TRUE(registry.ExecuteAction("ActLevelRulerSaveDef2"));
  EXPECT_EQ(g_levelRulerFormat.altUnit, 2);
}

namespace
{
// A 16-bit stereo Wave file with a "bext" chunk of that time reference, by libsndfile.
void WriteBroadcastWave(QString const& path, uint64_t timeReference)
{
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* const file = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  SF_BROADCAST_INFO bext{};
  std::strcpy(bext.description, "take");
  bext.time_reference_low = uint32_t(timeReference);
  bext.time_reference_high = uint32_t(timeReference >> 32);
  bext.version = 1;
  ASSERT_EQ(sf_command(file, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
  std::vector<short> frames(2000, 1000);
  EXPECT_EQ(sf_writef_short(file, frames.data(), 1000), 1000);
  sf_close(file);
}
} // namespace

// The origin at the BWF time reference: taken from a Wave file's "bext" chunk (0 included); a Wave
// file without one and an AIFF file keep their origin and say why.
TEST(PaneRulerOriginTest, TheBwfTimeReferenceBecomesTheOrigin)
{
  QTemporaryDir folder;
  struct TCase
  {
    char const* file;
    int64_t reference; // -1: no chunk
    bool sox;
  } const cases[] = {{"late.wav", int64_t(48000) * 3600 * 5 + 7, false},
                     {"zero.wav", 0, false},
                     {"plain.wav", -1, true},
                     {"plain.aif", -1, true}};
  QtMessageHandler const previous = qInstallMessageHandler(Collect);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.file);
    QString const path = folder.filePath(c.file);
    if (c.sox)
      ASSERT_TRUE(RunTool("sox", {"-D", "-r", "48000", "-n", "-b", "16", "-c", "2", path, "synth", "1000s",
                                  "sine", "440"})
                      .Ok());
    else
      WriteBroadcastWave(path, uint64_t(c.reference));
    std::unique_ptr<TWave> document = OpenDocument(path);
    ASSERT_TRUE(document);
    {
      TWaveView view(document.get());
      view.resize(800, 500);
      view.show();
      for (int i = 0; i < 200 && !view.GetMainControl()->IsInitialised(); ++i)
        QApplication::processEvents();
      TTimeRulerFormat& ruler = view.GetMainControl()->GetScene()->GetRulerFormat();
      ruler.originOffset = 123;
      s_log.clear();
      view.GetMainControl()->_ActTimeRulerOffsetBwf(nullptr);
      EXPECT_EQ(ruler.originOffset, c.reference >= 0 ? c.reference : 123);
      EXPECT_EQ(s_log.filter("This audio file does not contain BWF meta-data.").size(),
                c.reference >= 0 ? 0 : 1);
    }
    document.reset();
    DeleteCondemnedAudioFiles();
  }
  qInstallMessageHandler(previous);
}
