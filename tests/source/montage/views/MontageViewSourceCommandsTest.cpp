// The montage window's commands that bring files in or documents out, on sox-made audio files: the
// files the user picks are added at the cursor in one undo step, a clip's source is replaced by a file
// that fits, the exact duplicate is a new document with every clip of the same files, shown in the
// project, and a deferred insertion onto a locked track asks the window's lock question.
#include "source/montage/views/TMontageView.h"

#include "source/waveeditor/support/EditFixture.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TChiefOperator.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/documents/WaveFactories.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/ActionSeedTables.h"
#include "support/AudioFactorySettings.h"

#include <QAction>
#include <QCoreApplication>

#include <memory>
#include <vector>

namespace
{
class MontageViewSourceCommandsTest : public EditFixture
{
protected:
  MontageViewSourceCommandsTest()
  {
    SetApplicationDocManager(&m_manager);
    // The audio file kind's factory, as the settings make it at start: the window's file question
    // chooses files of that kind.
    m_ownFactories = !g_waveFactory;
    if (m_ownFactories)
      LoadAudioFactorySettings();
    RegisterProgramActionSeedTables();
    m_montage = std::make_unique<TMontage>(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
    m_view = std::make_unique<TMontageView>(m_montage.get());
    m_registry = std::make_unique<TActionRegistry>(m_view.get());
    TMontageView* const target = m_view.get();
    m_registry->SetTargetFinder([target](TActionRegistry const&, int) { return QList<QObject*>{target}; });
    CreateMontageActions(*m_registry);
  }
  ~MontageViewSourceCommandsTest() override
  {
    TFileSelector::SetDialogRunner({});
    SetOpenFilesDialog({});
    SetMontageShowHook({});
    if (m_ownFactories)
      SaveAudioFactorySettings();
    SetApplicationDocManager(nullptr);
  }
  void TearDown() override
  {
    // The montages go first: their clips use the documents the insertion opened.
    for (TMontage* copy : m_shown)
      copy->DeleteSelf();
    m_registry.reset();
    m_view.reset();
    m_montage.reset();
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
    EditFixture::TearDown();
  }
  bool Execute(char const* name)
  {
    if (!m_registry->GetAction(name))
      m_registry->CreateAction(name);
    return m_registry->ExecuteAction(name);
  }
  // The file dialogs (the selector's and the document manager's open dialog) answer the paths (none:
  // cancelled) and keep what they were asked.
  void AnswerFiles(QStringList const& paths)
  {
    TFileSelector::SetDialogRunner(
        [this, paths](QWidget*, QString const& caption, QString const&, QString const&, int mode,
                      bool several)
        {
          m_asked.push_back({mode, several, caption});
          return paths;
        });
    SetOpenFilesDialog(
        [this, paths](QWidget*, QString const& caption, QString const&, QString const&, bool several)
        {
          m_asked.push_back({0, several, caption});
          return paths;
        });
  }
  // Stereo, as the montage's first track.
  QString Tone(QString const& name) { return Synth(name, {"synth", "1.5", "sine", "440"}, 2); }

  struct TAsked
  {
    int mode;
    bool several;
    QString caption;
  };
  bool m_ownFactories = false;
  std::vector<TAsked> m_asked;
  std::vector<TMontage*> m_shown;
  TDocManager m_manager;
  std::unique_ptr<TMontage> m_montage;
  std::unique_ptr<TMontageView> m_view;
  std::unique_ptr<TActionRegistry> m_registry;
};
} // namespace

TEST_F(MontageViewSourceCommandsTest, PickedFilesAreAddedAtTheCursorOnTheFocusedTrackInOneStep)
{
  // Cancelled: nothing is added.
  AnswerFiles({});
  EXPECT_TRUE(Execute("ActAddAudioFilesAtCursor"));
  ASSERT_EQ(m_asked.size(), 1u);
  EXPECT_EQ(m_asked[0].mode, 0);
  EXPECT_TRUE(m_asked[0].several);
  EXPECT_EQ(m_asked[0].caption, "Select file(s)");
  EXPECT_TRUE(m_montage->GetClips().empty());

  QString const first = Tone("first.wav");
  QString const second = Tone("second.wav");
  m_montage->SetCursorPosition(10000);
  AnswerFiles({first, second});
  EXPECT_TRUE(Execute("ActAddAudioFilesAtCursor"));
  std::vector<TClip*> const clips = m_montage->GetClips();
  ASSERT_EQ(clips.size(), 2u) << s_messages.join("\n").toStdString();
  EXPECT_EQ(clips[0]->m_start, 10000);
  EXPECT_EQ(clips[0]->m_track, m_montage->GetFocusedTrack());
  EXPECT_GT(clips[1]->m_start, clips[0]->m_end);
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 1);
  ASSERT_TRUE(m_montage->GetHistory().UndoOperation(1));
  EXPECT_TRUE(m_montage->GetClips().empty());
}

TEST_F(MontageViewSourceCommandsTest, TheExactDuplicateIsANewShownDocumentOfTheSameClipsAndFiles)
{
  AnswerFiles({Tone("first.wav"), Tone("second.wav")});
  ASSERT_TRUE(Execute("ActAddAudioFilesAtCursor"));
  std::vector<int> shownAt;
  SetMontageShowHook(
      [&](TMontage& montage, int visibility, TFilePlacement const&)
      {
        shownAt.push_back(visibility);
        m_shown.push_back(&montage);
        return true;
      });
  EXPECT_TRUE(Execute("ActCloneMontage"));
  ASSERT_EQ(m_shown.size(), 1u);
  EXPECT_EQ(shownAt, std::vector<int>{2});
  TMontage& copy = *m_shown[0];
  EXPECT_NE(&copy, m_montage.get());
  std::vector<TClip*> const original = m_montage->GetClips();
  std::vector<TClip*> const copied = copy.GetClips();
  ASSERT_EQ(copied.size(), original.size());
  for (size_t i = 0; i < copied.size(); ++i)
  {
    EXPECT_EQ(copied[i]->m_start, original[i]->m_start);
    EXPECT_EQ(copied[i]->m_end, original[i]->m_end);
    EXPECT_EQ(copied[i]->m_track, original[i]->m_track);
    EXPECT_EQ(copied[i]->m_sourceStart, original[i]->m_sourceStart);
    EXPECT_EQ(copied[i]->m_media->GetDocument(), original[i]->m_media->GetDocument());
  }
  EXPECT_EQ(copy.GetHistory().GetNumUndoableOperations(), 0);
  EXPECT_TRUE(copy.IsChanged());
  // The original keeps only its own step.
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_EQ(m_montage->GetClips().size(), 2u);

  // A project that refuses it: nothing is left.
  SetMontageShowHook([](TMontage&, int, TFilePlacement const&) { return false; });
  EXPECT_TRUE(Execute("ActCloneMontage"));
  EXPECT_EQ(m_shown.size(), 1u);
}

TEST_F(MontageViewSourceCommandsTest, TheTrackHeadersLayoutResetReachesTheWindowsSlot)
{
  // The headers call the slot by name: a missing slot would leave the layout as it was.
  EXPECT_GE(m_view->metaObject()->indexOfSlot("_ResetTrackHeaderLayout()"), 0);
  EXPECT_TRUE(QMetaObject::invokeMethod(m_view.get(), "_ResetTrackHeaderLayout"));
}

TEST_F(MontageViewSourceCommandsTest, ASourceIsReplacedByAFileOfTheSameRateAndChannelsInOneStep)
{
  AnswerFiles({Tone("first.wav")});
  ASSERT_TRUE(Execute("ActAddAudioFilesAtCursor"));
  ASSERT_EQ(m_montage->GetClips().size(), 1u);
  TClip* const clip = m_montage->GetClips()[0];
  m_montage->SelectClip(clip, true, false, false);
  m_montage->SetFocusedClip(clip, false);
  TAudioObject const* const before = clip->m_media->GetDocument();
  TChiefOperator& history = m_montage->GetHistory();
  int const steps = history.GetNumUndoableOperations();

  // Cancelled, or a mono file for a stereo clip (told why): the clip keeps its source.
  AnswerFiles({});
  EXPECT_TRUE(Execute("ActReplaceClipSource"));
  AnswerFiles({Synth("mono.wav", {"synth", "1.5", "sine", "440"})});
  TMessageRecorder messages(0);
  EXPECT_TRUE(Execute("ActReplaceClipSource"));
  ASSERT_EQ(messages.texts.size(), 1);
  EXPECT_EQ(messages.texts[0],
            "The audio file \"mono.wav\" cannot replace the clip's source: its sample rate or its "
            "number of channels differs.");
  EXPECT_EQ(clip->m_media->GetDocument(), before);
  EXPECT_EQ(history.GetNumUndoableOperations(), steps);

  frame_t const start = clip->m_start, end = clip->m_end;
  AnswerFiles({Synth("second.wav", {"synth", "2", "sine", "880"}, 2)});
  EXPECT_TRUE(Execute("ActReplaceClipSource"));
  ASSERT_NE(clip->m_media->GetDocument(), before);
  EXPECT_TRUE(clip->m_media->GetDocument()->GetFileName().qString().endsWith("second.wav"));
  // A clip that played its whole file goes on playing the whole new one, from its place.
  EXPECT_EQ(clip->m_start, start);
  EXPECT_EQ(clip->m_end, start + 88199);
  EXPECT_EQ(history.GetNumUndoableOperations(), steps + 1);
  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(clip->m_media->GetDocument(), before);
  EXPECT_EQ(clip->m_end, end);
}

// A deferred file insertion onto a locked track asks the window's lock question when it runs: No
// keeps the lock and adds nothing, Yes removes it and adds the file.
TEST_F(MontageViewSourceCommandsTest, ADeferredInsertionAsksTheWindowsLockQuestion)
{
  ASSERT_EQ(m_montage->GetWindow(), static_cast<IMontageWindow*>(m_view.get()));
  TFileNameList files;
  files.Append(new TFileName(Tone("first.wav")));
  m_montage->GetTrack(0)->SetLocked(true);
  for (int const answer : {EAnswerNo, EAnswerYes})
  {
    TMessageRecorder questions(answer);
    ASSERT_TRUE(m_montage->AddFilesAt(files, 2000, 0, 0, false, false, true));
    QCoreApplication::processEvents();
    ASSERT_EQ(questions.texts.size(), 1) << answer;
    EXPECT_EQ(questions.texts[0], "This track is locked. Do you want to remove the lock?");
    EXPECT_EQ(m_montage->GetTrack(0)->m_locked, answer == EAnswerNo);
    EXPECT_EQ(m_montage->GetClips().size(), answer == EAnswerNo ? 0u : 1u);
  }
  EXPECT_EQ(m_montage->GetClips()[0]->m_start, 2000);
  EXPECT_EQ(m_montage->GetHistory().GetNumUndoableOperations(), 1);
}
