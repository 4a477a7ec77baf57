// The FLAC encoding dialog, offscreen: the slider shows the stored level (out-of-range levels at the
// nearer end), accepting stores the slider's level and keeps the reserved bytes, Cancel keeps the
// caller's record, and the module's settings callback reaches the dialog through the dialog table.
#include "source/codecs/flac/ui/TFlacEncodingDialog.h"

#include "source/codecs/CodecDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace
{
TFlacEncoderSettings Settings(int32_t level)
{
  TFlacEncoderSettings settings;
  settings.level = level;
  for (int i = 0; i < 40; ++i)
    settings.reserved[i] = uint8_t(i * 7 + 1);
  return settings;
}

// Runs action on the dialog once it is shown by the modal call that follows.
void WhenShown(std::function<void(TFlacEncodingDialog&)> action)
{
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, action]()
                   {
                     auto* dialog = qobject_cast<TFlacEncodingDialog*>(QApplication::activeModalWidget());
                     if (!dialog || !dialog->isVisible())
                       return;
                     timer->stop();
                     timer->deleteLater();
                     action(*dialog);
                   });
  timer->start();
}

void Click(TFlacEncodingDialog& dialog, QDialogButtonBox::StandardButton which)
{
  QTest::mouseClick(dialog.m_buttonBox->button(which), Qt::LeftButton);
}
} // namespace

TEST(FlacEncodingDialogTest, TheFormAsBuilt)
{
  TFlacEncoderSettings record = Settings(5);
  TFlacEncodingDialog dialog(nullptr, &record);
  EXPECT_EQ("FlacEncodingDialog", dialog.objectName());
  EXPECT_EQ("FLAC Encoding", dialog.windowTitle());
  EXPECT_EQ(Qt::Vertical, dialog.m_encodingLevel->orientation());
  EXPECT_EQ(0, dialog.m_encodingLevel->minimum());
  EXPECT_EQ(8, dialog.m_encodingLevel->maximum());
  EXPECT_EQ(QSlider::TicksBothSides, dialog.m_encodingLevel->tickPosition());
  EXPECT_EQ("Most Compression (Slowest)", dialog.label_2->text());
  EXPECT_EQ("Least Compression (Fastest)", dialog.label->text());
  EXPECT_EQ("<b>Compression Level</b>", dialog.label_3->text());
  EXPECT_EQ(Qt::Vertical, dialog.m_buttonBox->orientation());
  EXPECT_NE(nullptr, dialog.m_buttonBox->button(QDialogButtonBox::Ok));
  EXPECT_NE(nullptr, dialog.m_buttonBox->button(QDialogButtonBox::Cancel));
  EXPECT_EQ(5, dialog.m_encodingLevel->value());
}

TEST(FlacEncodingDialogTest, AcceptingStoresTheSlidersLevelAndCancelKeepsTheRecord)
{
  struct TCase
  {
    char const* name;
    int32_t stored;
    int shown;
    int moveTo; // -1: left where it is
    bool accept;
    int32_t result;
  } const cases[] = {
      {"middle to top", 5, 5, 8, true, 8},    {"unchanged", 5, 5, -1, true, 5},
      {"beyond the top", 12, 8, -1, true, 8}, {"below the bottom", -3, 0, -1, true, 0},
      {"cancelled", 5, 5, 1, false, 5},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TFlacEncoderSettings const before = Settings(c.stored);
    TFlacEncoderSettings record = before;
    TFlacEncodingDialog dialog(nullptr, &record);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(c.shown, dialog.m_encodingLevel->value());
    if (c.moveTo >= 0)
    {
      dialog.m_encodingLevel->setFocus();
      QTest::keyClick(dialog.m_encodingLevel, c.moveTo == 8 ? Qt::Key_End : Qt::Key_Home);
      if (c.moveTo != 8 && c.moveTo != 0)
        dialog.m_encodingLevel->setValue(c.moveTo);
      EXPECT_EQ(c.moveTo, dialog.m_encodingLevel->value());
    }
    Click(dialog, c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    EXPECT_EQ(c.accept ? QDialog::Accepted : QDialog::Rejected, dialog.result());
    TFlacEncoderSettings expected = before;
    expected.level = c.result;
    EXPECT_EQ(expected.ToBlock(), record.ToBlock());
  }
}

// The module's edit mode runs the installed dialog: the accepted level replaces the block (reserved
// bytes kept), a cancel leaves it.
TEST(FlacEncodingDialogTest, TheSettingsCallbackRunsTheDialogFromTheTable)
{
  auto const saved = CodecDialogs().runFlacEncodingDialog;
  CodecDialogs().runFlacEncodingDialog = &RunFlacEncodingDialog;
  TFIO_FileProperties properties;
  properties.encoderSettings = Settings(5).ToBlock();
  WhenShown(
      [](TFlacEncodingDialog& dialog)
      {
        EXPECT_EQ(5, dialog.m_encodingLevel->value());
        dialog.m_encodingLevel->setValue(2);
        Click(dialog, QDialogButtonBox::Ok);
      });
  EXPECT_EQ(0, FlacSettings(0, &properties, 0, nullptr));
  EXPECT_EQ(Settings(2).ToBlock(), properties.encoderSettings);

  WhenShown(
      [](TFlacEncodingDialog& dialog)
      {
        dialog.m_encodingLevel->setValue(7);
        Click(dialog, QDialogButtonBox::Cancel);
      });
  EXPECT_EQ(-1, FlacSettings(0, &properties, 0, nullptr));
  EXPECT_EQ(Settings(2).ToBlock(), properties.encoderSettings);

  // A block of another length opens at level 5 and becomes a fresh block.
  properties.encoderSettings = QByteArray(12, '\x01');
  WhenShown([](TFlacEncodingDialog& dialog) { Click(dialog, QDialogButtonBox::Ok); });
  EXPECT_EQ(0, FlacSettings(0, &properties, 0, nullptr));
  EXPECT_EQ(TFlacEncoderSettings().ToBlock(), properties.encoderSettings);
  CodecDialogs().runFlacEncodingDialog = saved;
}
