// Montage templates: what a template keeps of its montage by the options (tracks and settings always,
// clips and markers when asked, never notes, mutes or solos, the render format when attached), and
// the template the dialog's answers make, or none when it is cancelled.
#include "source/montage/TMontage.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using montage_test::TFakeMedia;

class MontageTemplatesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_montage.InsertTrackOfKind(1, 2, 0, false));
    m_montage.GetTrack(0)->m_name = "Voice";
    m_montage.GetTrack(1)->m_muted = true;
    m_montage.SetNotes("notes");
    for (int track : {0, 1})
    {
      auto clip = std::make_unique<TClip>();
      clip->m_track = track;
      clip->m_start = 1000 * track;
      clip->m_end = clip->m_start + 499;
      clip->m_sourceEnd = 499;
      clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
      clip->m_media = &m_media;
      TClip* const added = m_montage.AddClip(std::move(clip));
      if (track == 0)
      {
        auto* bound = new TMarker(added->m_start + 20, "bound", QString(), 0, 0, 0);
        bound->SetClipBinding(added, added->m_uid, 20);
        m_montage.GetMontageMarkers().Insert(bound);
      }
    }
    m_montage.GetMontageMarkers().Insert(new TMarker(3000, "free", QString(), 0, 0, 0));
  }
  void TearDown() override { TMontage::SetTemplateDialogRunner(nullptr); }

  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "Show"};
};
} // namespace

TEST_F(MontageTemplatesTest, TheOptionsChooseClipsMarkersAndTheFormat)
{
  struct TCase
  {
    bool clips, markers, attach;
  } const cases[] = {{false, true, false}, {true, false, true}, {true, true, false}, {false, false, false}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.clips << c.markers << c.attach);
    TMontage::TMontageTemplateOptions options;
    options.includeClips = c.clips;
    options.includeMarkers = c.markers;
    options.attachFormat = c.attach;
    options.renderFormat = TAudioFileFormatConfig(m_montage, 1);
    options.renderFormat.m_resolution = 24;
    std::unique_ptr<TMontage> const templ(m_montage.BuildTemplate(options));
    ASSERT_TRUE(templ);
    EXPECT_EQ(templ->GetTrackCount(), 2);
    EXPECT_EQ(templ->GetTrack(0)->m_name, "Voice");
    EXPECT_FALSE(templ->GetTrack(1)->m_muted);
    EXPECT_EQ(templ->m_sampleRate, 48000);
    EXPECT_TRUE(templ->GetNotes().isEmpty());
    EXPECT_EQ(templ->GetClips().size(), c.clips ? 2u : 0u);
    EXPECT_EQ(templ->GetMontageMarkers().GetCount(), c.markers ? 2 : 0);
    // A marker whose clip stayed behind keeps its place but no clip.
    for (TMarker const* marker : templ->GetMontageMarkers())
      EXPECT_EQ(marker->GetClip() != nullptr, c.clips && marker->GetName() == "bound");
    EXPECT_EQ(montage_test::StoresOwnRenderFormat(*templ), c.attach);
    if (c.attach)
    {
      EXPECT_EQ(templ->GetRenderFormat().m_resolution, 24);
    }
  }
  // The montage itself is as it was.
  EXPECT_EQ(m_montage.GetClips().size(), 2u);
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 2);
  EXPECT_TRUE(m_montage.GetTrack(1)->m_muted);
}

TEST_F(MontageTemplatesTest, TheDialogsAnswersMakeTheTemplate)
{
  QString name = "untouched";
  bool made = true;
  // Without a dialog, or cancelled: nothing.
  EXPECT_EQ(m_montage.CreateTemplate(nullptr, &name, &made), nullptr);
  EXPECT_FALSE(made);
  int asked = 0;
  TMontage::SetTemplateDialogRunner(
      [&](QWidget*, TMontage const& montage, QString& chosen, TMontage::TMontageTemplateOptions& options)
      {
        ++asked;
        EXPECT_EQ(&montage, &m_montage);
        // The format offered first is the montage's own.
        EXPECT_EQ(options.renderFormat.m_sampleRate, 48000);
        chosen = "a-b-c";
        options.includeMarkers = true;
        return asked > 1;
      });
  EXPECT_EQ(m_montage.CreateTemplate(nullptr, &name, &made), nullptr);
  EXPECT_EQ(name, "untouched");
  std::unique_ptr<TMontage> const templ(m_montage.CreateTemplate(nullptr, &name, &made));
  ASSERT_TRUE(templ);
  EXPECT_TRUE(made);
  EXPECT_EQ(name, "a-b-c");
  EXPECT_TRUE(templ->GetClips().empty());
  EXPECT_EQ(templ->GetMontageMarkers().GetCount(), 2);
}
