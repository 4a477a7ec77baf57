// The envelope editor's commands on an envelope list: one undo step per change and none for
// selection, undo and redo through the buttons, reset keeping smoothing, the smoothing hint on two
// points, flips that undo themselves, the zoom of a range and the buttons each state enables.
#include "source/markers/ui/TWaveEnvelopeControl.h"

#include "core/files/MessageCallbacks.h"
#include "source/montage/LevelEnvelope.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The fixture gives a TWaveEnvelopeControl the envelope list inside m_config; the tests then click
// its buttons or call its scene's commands and compare that list by value with copies taken
// earlier. Some tests also write to the envelope directly, and these must call Refresh() before
// the buttons match it. Messages go to a recorder, so the smoothing hint can be read as text. The
// zoom test stands apart and checks a plain function on numbers.
QStringList s_messages;
void RecordOk(QString const& text, QString const&)
{
  s_messages << text;
}

class WaveEnvelopeControlTest : public ::testing::Test
{
protected:
  WaveEnvelopeControlTest()
  {
    // The list outlives each test, so old messages would upset the counts.
    s_messages.clear();
    SetMessCallbacks(RecordOk, nullptr, nullptr);
    m_control.SetEnvelope(&m_config.m_envelopes);
  }
  ~WaveEnvelopeControlTest() override { SetMessCallbacks(nullptr, nullptr, nullptr); }

  // Fetched anew at each call, so no test holds a reference across an undo or a reset.
  TClipEnvelope& Envelope() { return m_config.m_envelopes[0]; }
  TWaveEnvelopeScene& Scene() { return *m_control.Scene(); }
  int UndoCount() { return Scene().GetUndoList().GetCount(); }
  // A point at 0.5 left of the middle, selected.
  void DrawMiddlePoint()
  {
    // Lands at index 1, between the two end points. Being off centre (400 of 1000), it makes a
    // horizontal flip visible. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(Envelope().InsertPoint(400, 0.5f));
    Envelope().MutablePoint(1).flags |= EnvPointSelected;
    m_control.Refresh();
  }

  // Declared before the control, so it is destroyed after it and the pointer given to SetEnvelope
  // stays valid.
  TLevelEnvelopeConfig m_config;
  TWaveEnvelopeControl m_control{nullptr};
};
} // namespace

TEST_F(WaveEnvelopeControlTest, EachChangeIsOneUndoStepAndSelectionNone)
{
  using TCommand = void (TWaveEnvelopeScene::*)();
  struct TCase
  {
    char const* name;
    TCommand command;
    bool changes;
  } const cases[] = {
      {"deselect", &TWaveEnvelopeScene::_DeselectPoints, false},
      {"delete", &TWaveEnvelopeScene::_DeleteSelectedPoints, true},
      {"reset selected", &TWaveEnvelopeScene::_ResetSelectedPoints, true},
      {"reset all", &TWaveEnvelopeScene::_ResetWholeEnvelope, true},
      {"flip vertically", &TWaveEnvelopeScene::_FlipVertically, true},
      {"flip horizontally", &TWaveEnvelopeScene::_FlipHorizontally, true},
      {"smooth", &TWaveEnvelopeScene::_SmoothEnvelope, true},
  };
  for (TCase const& c : cases)
  {
    // Empties the undo and redo lists, so steps from the previous case don't count.
    Scene().ClearUndoRedoMementos(true, nullptr);
    DrawMiddlePoint();
    // Copied while the point is selected. After "deselect" the list must still equal this copy, so
    // IsEqual must not count selection as a difference.
    TEnvelopeList const before = m_config.m_envelopes;
    int const undo = UndoCount();
    // Created after the drawing, so signals from that are not counted.
    QSignalSpy changed(&Scene(), &TWaveEnvelopeScene::SignalEnvelopeChange);
    (Scene().*c.command)();
    // Deselecting also signals once, although it adds no undo step.
    EXPECT_EQ(changed.count(), 1) << c.name;
    EXPECT_EQ(UndoCount(), undo + (c.changes ? 1 : 0)) << c.name;
    EXPECT_EQ(m_control.m_undo->isEnabled(), UndoCount() > 0) << c.name;
    EXPECT_NE(m_config.m_envelopes.IsEqual(before), c.changes) << c.name;
    if (c.changes)
    {
      // The Undo button restores the state before, Redo the change.
      TEnvelopeList const after = m_config.m_envelopes;
      m_control.m_undo->click();
      EXPECT_TRUE(m_config.m_envelopes.IsEqual(before)) << c.name;
      EXPECT_TRUE(m_control.m_redo->isEnabled()) << c.name;
      m_control.m_redo->click();
      EXPECT_TRUE(m_config.m_envelopes.IsEqual(after)) << c.name;
      EXPECT_FALSE(m_control.m_redo->isEnabled()) << c.name;
    }
    // Removes this case's point, or the next DrawMiddlePoint would insert at 400 again.
    m_config.ResetToDefaults();
    m_control.Refresh();
  }
}

TEST_F(WaveEnvelopeControlTest, ResetKeepsSmoothingAndFlipsUndoThemselves)
{
  // Smoothing two points: on, with the hint.
  m_control.m_smoothEnvelope->click();
  EXPECT_TRUE(Envelope().Point(0).flags & EnvPointSmooth);
  EXPECT_TRUE(m_control.m_smoothEnvelope->isChecked());
  // An ASSERT, because the next line reads element 0.
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].startsWith("The smoothing mode has been activated"));

  // Values a float flips exactly.
  ASSERT_TRUE(Envelope().InsertPoint(300, 0.25f));
  ASSERT_TRUE(Envelope().InsertPoint(700, 1.5f));
  m_control.Refresh();
  // Taken with smoothing on, so the flips must keep that flag as well.
  TEnvelopeList const drawn = m_config.m_envelopes;
  for (QToolButton* flip : {m_control.m_flipVertically, m_control.m_flipHorizontally})
  {
    flip->click();
    // Without this check, a flip that did nothing would pass the double flip below.
    EXPECT_FALSE(m_config.m_envelopes.IsEqual(drawn)) << flip->objectName().toStdString();
    flip->click();
    EXPECT_TRUE(m_config.m_envelopes.IsEqual(drawn)) << flip->objectName().toStdString();
  }

  m_control.m_resetWholeEnvelope->click();
  ASSERT_EQ(Envelope().PointCount(), 2);
  EXPECT_EQ(Envelope().Point(1).position, 1000);
  EXPECT_TRUE(Envelope().Point(0).flags & EnvPointSmooth);
  // Back to two smoothed points, yet the reset must not show the hint a second time.
  EXPECT_EQ(s_messages.size(), 1);
}

TEST(WaveEnvelopeZoom, WholePixelsPerFrameOrWholeFramesPerPixel)
{
  // At most one of the two results is non-zero. A range shorter than the width gets whole pixels
  // per frame: 700 / 100 = 7, and 700 / 699 rounds down to 1. Otherwise it is the whole quotient
  // plus one: 7000 / 700 + 1 = 11, and 700 frames in 700 pixels give 2. An empty range gives zero
  // for both.
  struct TCase
  {
    int64_t length;
    int width;
    int32_t pixelsPerFrame;
    int64_t framesPerPixel;
  } const cases[] = {
      {100, 700, 7, 0},   {699, 700, 1, 0}, {700, 700, 0, 2},
      {7000, 700, 0, 11}, {1, 700, 700, 0}, {0, 700, 0, 0},
  };
  for (TCase const& c : cases)
  {
    TEnvelopeZoom const zoom = EnvelopeZoomForRange(c.length, c.width);
    EXPECT_EQ(zoom.pixelsPerFrame, c.pixelsPerFrame) << c.length;
    EXPECT_EQ(zoom.framesPerPixel, c.framesPerPixel) << c.length;
  }
}

TEST_F(WaveEnvelopeControlTest, ButtonsFollowTheEnvelope)
{
  struct TCase
  {
    char const* name;
    std::function<void(TClipEnvelope&)> setUp;
    // Selecting the first point enables deletion but does not count as a change to the envelope.
    bool selected, deletable, changed;
  } const cases[] = {
      {"neutral", [](TClipEnvelope&) {}, false, false, false},
      {"first point selected", [](TClipEnvelope& e) { e.MutablePoint(0).flags |= EnvPointSelected; }, true,
       true, false},
      {"middle point", [](TClipEnvelope& e) { e.InsertPoint(400, 0.3f); }, false, false, true},
      {"middle point selected",
       [](TClipEnvelope& e)
       {
         e.InsertPoint(400, 0.3f);
         e.MutablePoint(1).flags |= EnvPointSelected;
       },
       true, true, true},
  };
  for (TCase const& c : cases)
  {
    // Each case starts from the neutral envelope, so the points don't add up.
    m_config.ResetToDefaults();
    c.setUp(Envelope());
    m_control.Refresh();
    EXPECT_EQ(m_control.m_deselectPoints->isEnabled(), c.selected) << c.name;
    EXPECT_EQ(m_control.m_resetSelectedPoints->isEnabled(), c.selected) << c.name;
    EXPECT_EQ(m_control.m_deleteSelectedPoints->isEnabled(), c.deletable) << c.name;
    // These act on the whole envelope, so they follow its shape and ignore the selection.
    for (QToolButton* button :
         {m_control.m_resetWholeEnvelope, m_control.m_flipVertically, m_control.m_flipHorizontally})
      EXPECT_EQ(button->isEnabled(), c.changed) << c.name << " " << button->objectName().toStdString();
    // The set-up writes to the envelope directly, which records no step to undo.
    EXPECT_FALSE(m_control.m_undo->isEnabled()) << c.name;
  }
  EXPECT_EQ(m_control.m_undo->toolTip(), "Undo the Last Operation");
  EXPECT_EQ(m_control.m_undo->whatsThis(), m_control.m_undo->toolTip());
}
