// Montage templates as files: a template stored in the user's template folder, listed, and read back
// as a new montage of its tracks and, as chosen, its clips, markers and render format; new montages
// made from a chosen template (no files: the template as it is; files: its clips make way), a
// cancelled choice, and template files that are damaged or gone.
#include "platform/ambrel/DocumentTemplates.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/MontageFile.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/waveeditor/support/EditFixture.h"
#include "support/AudioFactorySettings.h"
#include "support/TScopedConfigHome.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32_t kRate = 44100;

class MontageTemplateFilesTest : public EditFixture
{
protected:
  MontageTemplateFilesTest() { SetApplicationDocManager(&m_manager); }
  ~MontageTemplateFilesTest() override { SetApplicationDocManager(nullptr); }
  void SetUp() override { ASSERT_TRUE(m_home.IsValid()); }
  void TearDown() override
  {
    SetMontageTemplateChooser(nullptr);
    m_montages.clear();
    EditFixture::TearDown();
  }

  TMontage& Keep(TMontage* montage)
  {
    m_montages.emplace_back(montage);
    return *montage;
  }

  // "Voice" and "Music" (muted), a clip of a.wav on each, a marker bound to the first clip and a
  // free one; saved as show.mon.
  TMontage& Show()
  {
    m_waves.push_back(&Open(Synth("a.wav", {"synth", "1", "sine", "440"}, 2)));
    m_waves.push_back(&Open(Synth("b.wav", {"synth", "2", "sine", "660"}, 2)));
    TSamplePattern pattern(EFormatInt16, 2, true, kRate);
    pattern.SetNumChannels(2, 0, 0);
    auto* montage = new TMontage(pattern, 0, "show", &m_manager);
    montage->UpdateFileNameList(TFileName(Path("show.mon")), 0);
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    EXPECT_TRUE(montage->InsertNewTrack(1, 2, 0, dispatching));
    montage->GetTrack(0)->m_name = "Voice";
    montage->GetTrack(1)->m_name = "Music";
    montage->GetTrack(1)->m_muted = true;
    TClip* const one = montage->CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(m_waves[0])),
                                           "One", 3, TFrameRange{0, kRate - 1}, 0, false, false);
    montage->CreateClip(kRate, TMediaReference(static_cast<TAbstractMedia*>(m_waves[1])), "Two", 3,
                        TFrameRange{100, 2 * kRate - 1}, 1, false, false);
    EXPECT_TRUE(one);
    auto* bound = new TMarker(20, "bound", QString(), 0, 0, 0);
    bound->SetClipBinding(one, one->m_uid, 20);
    montage->GetMontageMarkers().Insert(bound);
    montage->GetMontageMarkers().Insert(new TMarker(3 * kRate, "free", QString(), 0, 0, 0));
    return Keep(montage);
  }

  // The montage's template of the options stored under the name, as the framework stores it.
  bool Store(TMontage const& montage, QString const& name, bool clips, bool markers, bool attach)
  {
    TMontage::TMontageTemplateOptions options;
    options.includeClips = clips;
    options.includeMarkers = markers;
    options.attachFormat = attach;
    options.renderFormat = TAudioFileFormatConfig(montage, 1);
    options.renderFormat.m_resolution = 24;
    std::unique_ptr<TMontage> const templ(montage.BuildTemplate(options));
    return templ && WriteDocTemplate(*templ, m_factory, name, nullptr);
  }

  TMontage* ReadTemplate(QString const& name)
  {
    TMontage* const montage =
        OpenMontageFile(nullptr, m_factory.GetDocumentTemplateFileName(name), 2, nullptr, false, false, true);
    return montage ? &Keep(montage) : nullptr;
  }

  TScopedConfigHome m_home;
  TScopedAudioFactories m_factories;
  TDocManager m_manager;
  TMontageFactory m_factory;
  std::vector<TWave*> m_waves;
  std::vector<std::unique_ptr<TMontage>> m_montages;
};
} // namespace

TEST_F(MontageTemplateFilesTest, AStoredTemplateIsListedAndReadsBackAsANewMontageOfItsChoices)
{
  TMontage& show = Show();
  struct TCase
  {
    char const* name;
    bool clips, markers, attach;
  } const cases[] = {{"Tracks only", false, false, false},
                     {"Markers", false, true, true},
                     {"Everything", true, true, false}};
  for (TCase const& c : cases)
    ASSERT_TRUE(Store(show, QString::fromLatin1(c.name), c.clips, c.markers, c.attach)) << c.name;

  // The user's folder of the kind, one file per template in the montage's own form.
  QString const folder = QDir(m_home.Path()).filePath("varnelo/Presets/Templates/AudioMontage");
  EXPECT_EQ(GetDocTemplateFolder("AudioMontage", false).qString(), folder);
  EXPECT_TRUE(QFileInfo(folder + "/Markers.mon").isFile());
  // What is not a template of the kind is not listed.
  QFile other(folder + "/notes.txt");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  QStringList listed;
  for (TDocTemplate const& entry : ListDocTemplates(m_factory))
  {
    EXPECT_FALSE(entry.factory);
    listed << entry.name;
  }
  EXPECT_EQ(listed, (QStringList{"Everything", "Markers", "Tracks only"}));
  // A name is one element of the folder: nothing is written outside it.
  for (char const* bad : {"../escape", "..", "", "a\\b"})
    EXPECT_FALSE(Store(show, QString::fromLatin1(bad), false, false, false)) << bad;
  EXPECT_FALSE(QFileInfo::exists(QDir(m_home.Path()).filePath("varnelo/Presets/Templates/escape.mon")));
  EXPECT_EQ(ListDocTemplates(m_factory).size(), 3);

  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontage* const made = ReadTemplate(QString::fromLatin1(c.name));
    ASSERT_TRUE(made);
    // A new document: untitled, of its own identity, nothing changed and nothing to undo.
    EXPECT_FALSE(made->HasUserFileName());
    EXPECT_NE(made->GetUid(), show.GetUid());
    EXPECT_FALSE(made->IsChanged());
    EXPECT_EQ(made->GetHistory().GetNumUndoableOperations(), 0);
    ASSERT_EQ(made->GetTrackCount(), 2);
    EXPECT_EQ(made->GetTrack(0)->m_name, "Voice");
    EXPECT_EQ(made->GetTrack(1)->m_name, "Music");
    EXPECT_FALSE(made->GetTrack(1)->m_muted);
    EXPECT_EQ(made->m_sampleRate, kRate);
    EXPECT_EQ(made->GetClips().size(), c.clips ? 2u : 0u);
    if (c.clips)
    {
      EXPECT_EQ(montage_test::MediaPath(made->GetClips()[0]->m_media), Path("a.wav"));
      EXPECT_EQ(made->GetClips()[1]->m_start, kRate);
    }
    EXPECT_EQ(made->GetMontageMarkers().GetCount(), c.markers ? 2 : 0);
    EXPECT_EQ(montage_test::StoresOwnRenderFormat(*made), c.attach);
    if (c.attach)
    {
      EXPECT_EQ(made->GetRenderFormat().m_resolution, 24);
    }
  }
  // The montage the templates came from is as it was.
  EXPECT_EQ(show.GetClips().size(), 2u);
  EXPECT_TRUE(show.GetTrack(1)->m_muted);
  EXPECT_EQ(show.GetFileName(0).qString(), Path("show.mon"));
}

TEST_F(MontageTemplateFilesTest, ANewMontageStartsFromTheChosenTemplate)
{
  TMontage& show = Show();
  ASSERT_TRUE(Store(show, "Everything", true, true, false));
  int asked = 0;
  bool cancel = false;
  SetMontageTemplateChooser(
      [&](QWidget*, bool offerNoTemplate, bool askWithoutTemplates, bool& cancelled) -> TMontage*
      {
        ++asked;
        EXPECT_TRUE(offerNoTemplate);
        EXPECT_FALSE(askWithoutTemplates);
        cancelled = cancel;
        return cancel ? nullptr
                      : OpenMontageFile(nullptr, m_factory.GetDocumentTemplateFileName("Everything"), 2,
                                        nullptr, false, false, true);
      });
  TMontageFromFilesOptions options;
  options.show = false;
  options.letUserChooseTemplate = true;
  options.templateOption1 = true;
  options.templateOption2 = false;
  TFileNameList const none;

  // No files: the template as it was made, unchanged.
  TMontage* const plain = CreateMontageFromFiles(&none, nullptr, nullptr, nullptr, 0,
                                                 TFilePlacement::DefaultValid(), QString(), options);
  ASSERT_TRUE(plain);
  Keep(plain);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(plain->GetTrackCount(), 2);
  EXPECT_EQ(plain->GetClips().size(), 2u);
  EXPECT_EQ(plain->GetMontageMarkers().GetCount(), 2);
  EXPECT_FALSE(plain->IsChanged());
  EXPECT_FALSE(plain->HasUserFileName());

  // Files: the template's clips and their media make way; its markers stay, bound to nothing.
  TFileNameList files;
  files.Append(new TFileName(Synth("c.wav", {"synth", "1", "sine", "550"}, 2)));
  m_waves.push_back(&Open(files.GetHead()->qString()));
  TMontage* const filled = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                  TFilePlacement::DefaultValid(), QString(), options);
  ASSERT_TRUE(filled);
  Keep(filled);
  ASSERT_EQ(filled->GetClips().size(), 1u);
  EXPECT_EQ(filled->GetClips()[0]->m_media, static_cast<TAbstractMedia*>(m_waves.back()));
  EXPECT_EQ(filled->GetMediaFiles().size(), 1u);
  EXPECT_EQ(filled->GetTrack(0)->m_name, "Voice");
  EXPECT_EQ(filled->GetMontageMarkers().GetCount(), 2);
  for (TMarker const* marker : filled->GetMontageMarkers())
    EXPECT_EQ(marker->GetClip(), nullptr);
  EXPECT_TRUE(filled->IsChanged());

  // A cancelled choice makes nothing.
  cancel = true;
  EXPECT_EQ(CreateMontageFromFiles(&none, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(),
                                   QString(), options),
            nullptr);
  EXPECT_EQ(asked, 3);
}

TEST_F(MontageTemplateFilesTest, ADamagedOrMissingTemplateMakesNoMontage)
{
  TMontage& show = Show();
  ASSERT_TRUE(Store(show, "Broken", false, false, false));
  TFileName const broken = m_factory.GetDocumentTemplateFileName("Broken");
  QFile file(broken.qString());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  bytes.truncate(bytes.size() / 2);
  ASSERT_TRUE(file.resize(0));
  file.write(bytes);
  file.close();
  int const before = m_manager.GetDocuments().size();
  EXPECT_EQ(NewMontageFromTemplateFile(nullptr, broken), nullptr);
  EXPECT_EQ(NewMontageFromTemplateFile(nullptr, m_factory.GetDocumentTemplateFileName("Gone")), nullptr);
  EXPECT_EQ(m_manager.GetDocuments().size(), before);
  // The damaged file is still there for the user to see.
  EXPECT_TRUE(QFileInfo(broken.qString()).isFile());
}
