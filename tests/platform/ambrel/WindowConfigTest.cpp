// The window-configuration files: the named controls of a form written and read back whole, a file
// under its name in the active settings folder, and a damaged file or a value that does not fit its
// control skipped while the controls keep what they show.
#include "platform/ambrel/WindowConfig.h"

#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// A form of every kind of control the files keep, plus an unnamed one they leave out.
struct TForm
{
  TForm()
  {
    auto* const layout = new QVBoxLayout(&root);
    for (QWidget* widget : std::initializer_list<QWidget*>{check, radio, combo, editable, line, spin,
                                                           fraction, slider, unnamed})
      layout->addWidget(widget);
    check->setObjectName("check");
    radio->setObjectName("radio");
    combo->setObjectName("combo");
    combo->addItems({"a", "b", "c"});
    editable->setObjectName("editable");
    editable->setEditable(true);
    editable->addItems({"x", "y"});
    line->setObjectName("line");
    spin->setObjectName("spin");
    spin->setRange(0, 10);
    fraction->setObjectName("fraction");
    fraction->setRange(-1.0, 1.0);
    slider->setObjectName("slider");
    slider->setRange(0, 100);
  }
  QString State() const
  {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(check->isChecked())
        .arg(radio->isChecked())
        .arg(combo->currentIndex())
        .arg(editable->currentText(), line->text())
        .arg(spin->value())
        .arg(fraction->value())
        .arg(slider->value())
        .arg(unnamed->text());
  }
  QWidget root;
  QCheckBox* check = new QCheckBox;
  QRadioButton* radio = new QRadioButton;
  QComboBox* combo = new QComboBox;
  QComboBox* editable = new QComboBox;
  QLineEdit* line = new QLineEdit;
  QSpinBox* spin = new QSpinBox;
  QDoubleSpinBox* fraction = new QDoubleSpinBox;
  QSlider* slider = new QSlider;
  QLineEdit* unnamed = new QLineEdit;
};

void Change(TForm& form)
{
  form.check->setChecked(true);
  form.radio->setChecked(true);
  form.combo->setCurrentIndex(2);
  form.editable->setEditText("typed");
  form.line->setText(QString::fromUtf8("Müller: take 2"));
  form.spin->setValue(7);
  form.fraction->setValue(-0.5);
  form.slider->setValue(40);
  form.unnamed->setText("kept out");
}

class WindowConfigTest : public testing::Test
{
protected:
  void SetUp() override
  {
    m_savedHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_CONFIG_HOME", m_savedHome); }
  QTemporaryDir m_home;
  QByteArray m_savedHome;
};
} // namespace

TEST_F(WindowConfigTest, TheNamedControlsComeBackFromTheirFile)
{
  EXPECT_EQ(m_home.filePath("varnelo/Windows/ExportView.dat"), GetWinConfigFileName("ExportView").qString());
  TForm source;
  Change(source);
  TForm target;
  EXPECT_FALSE(RestoreControlSettingsFromFile("ExportView", &target.root)) << "no file yet";
  ASSERT_TRUE(WriteControlSettingsToFile("ExportView", &source.root));
  ASSERT_TRUE(RestoreControlSettingsFromFile("ExportView", &target.root));
  EXPECT_EQ(QString::fromUtf8("1 1 2 typed Müller: take 2 7 -0.5 40 "), target.State());
  // The file is written anew whole: a later state replaces the earlier.
  source.check->setChecked(false);
  ASSERT_TRUE(WriteControlSettingsToFile("ExportView", &source.root));
  ASSERT_TRUE(RestoreControlSettingsFromFile("ExportView", &target.root));
  EXPECT_FALSE(target.check->isChecked());
  // Each window has its own file.
  TForm other;
  EXPECT_FALSE(RestoreControlSettingsFromFile("RenderRibbon", &other.root));
  EXPECT_EQ(TForm().State(), other.State());
}

TEST_F(WindowConfigTest, ADamagedFileIsSkippedAndTheControlsKeepTheirValues)
{
  TForm source;
  Change(source);
  ASSERT_TRUE(WriteControlSettingsToFile("RenderRibbon", &source.root));
  QString const path = GetWinConfigFileName("RenderRibbon").qString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray const bytes = file.readAll();
  file.close();
  ASSERT_GT(bytes.size(), 16);
  QByteArray flipped = bytes;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5a);
  for (QByteArray const& damaged :
       {bytes.left(bytes.size() / 2), flipped, QByteArray("not a stream"), QByteArray()})
  {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(damaged);
    file.close();
    TForm target;
    QString const before = target.State();
    EXPECT_FALSE(RestoreControlSettingsFromFile("RenderRibbon", &target.root));
    EXPECT_EQ(before, target.State());
    // The next write makes it whole again.
    ASSERT_TRUE(WriteControlSettingsToFile("RenderRibbon", &source.root));
    EXPECT_TRUE(RestoreControlSettingsFromFile("RenderRibbon", &target.root));
    EXPECT_EQ(QString::fromUtf8("1 1 2 typed Müller: take 2 7 -0.5 40 "), target.State());
  }
}

TEST_F(WindowConfigTest, AValueOfAnotherKindOrOutOfRangeIsIgnored)
{
  // Stored by hand: names that exist with values of the wrong kind or outside the control's range.
  TTaggedOutputStream stream(ETaggedMode, "DialogConfig", EAutoDeleteItems);
  struct TStored
  {
    char const* name;
    int kind;
    int value;
  };
  TStored const stored[] = {
      {"combo", 2, 3},   // past the last item
      {"spin", 4, 11},   // above the maximum
      {"slider", 6, -1}, // below the minimum
      {"check", 3, 1},   // stored as a line edit
      {"line", 1, 1},    // stored as a check box
      {"radio", 1, 1},   // fits
      {"missing", 1, 1}, // no such control
  };
  int index = 0;
  for (TStored const& s : stored)
  {
    TTaggedOutputStream::TScopedGroup const group(stream, "ctl", index++);
    stream.SetValue(QString::fromUtf8(s.name), "nam");
    stream.SetValue(s.kind, "knd");
    stream.SetValue(s.value, "val");
  }
  QByteArray const bytes = stream.GetAsByteArray();
  TTaggedInputStream input(ETaggedMode, bytes, EVerifyChecksum, EAutoDeleteItems, ENoException);
  ASSERT_TRUE(input.HasData());
  TForm target;
  target.combo->setCurrentIndex(1);
  target.line->setText("kept");
  EXPECT_EQ(1, RestoreControlSettings(input, &target.root));
  EXPECT_EQ(QStringLiteral("0 1 1 x kept 0 0 0 "), target.State());
}
