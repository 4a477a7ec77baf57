// Marker names from the ribbon on a real X server (run by the test "MarkerNamesOnXvfb" under
// xvfb-run, without GL): with an audio file made by sox open, the user clicks the ribbon's "Insert"
// tab, types a name into the Markers panel's field and inserts a marker with its button: the file's
// marker takes the name. Then a montage of sox files shows its "EditMontage" section; the user types
// another name, inserts a marker from the ribbon, ticks the closing-name box, types an end name and
// inserts a region end: each marker takes its field's name. The screenshot MarkerNamesOnXvfb.png keeps
// the ribbon. A region made from the selection with the ribbon's button takes both fields' names, and
// after Save a walk of the file's RIFF chunks finds them (MarkerNamesOnXvfb-region.png).
// Skipped on other platforms.
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/TMainWorkspace.h"
#include "support/MainWindowHarness.h"

#include <QCheckBox>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
bool MakeWave(QString const& path, int seconds)
{
  return QProcess::execute("sox", {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                   QString::number(seconds), "sine", "440"}) == 0;
}

// The user clicks the ribbon's tab of that title and waits until its section is in front.
bool ClickRibbonTab(TRibbonControl* ribbon, QString const& title, QByteArray const& section)
{
  QTabBar* const tabs = ribbon->GetTabBar();
  for (int index = 0; index < tabs->count(); ++index)
    if (tabs->tabText(index) == title)
      return TMainWindowHarness::ClickWithMouse(tabs, tabs->tabRect(index).center()) &&
             TMainWindowHarness::WaitFor([&] { return ribbon->CurrentSection()->GetName() == section; });
  return false;
}

// The user clicks into the field, selects what it holds and types the name over it.
bool TypeInto(TMainWindowHarness const& harness, TLineEdit* field, QString const& name)
{
  if (!TMainWindowHarness::ClickWithMouse(field) ||
      !TMainWindowHarness::WaitFor([field] { return field->hasFocus(); }))
    return false;
  harness.Press(Qt::Key_A, Qt::ControlModifier);
  harness.Type(name);
  return field->text() == name;
}

// The Markers panel's button of the insert command.
QToolButton* InsertButton(TRibbonControl* ribbon, char const* command)
{
  for (QToolButton* const button : ribbon->SectionOfKey(14)->Panels().value(0)->Buttons())
    if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(command))
      return button;
  return nullptr;
}

// The name of the marker of that type the sequence holds (the first one), or a text saying none.
QString NameOfType(TMarkerSequence const& markers, int type)
{
  for (int i = 0; i < markers.GetCount(); ++i)
    if (markers.At(i)->GetType() == type)
      return markers.At(i)->GetName();
  return QStringLiteral("<no marker>");
}

// The texts of the file's marker chunks, as an independent reader walks them: "labl:<text>" and
// "note:<text>" lines of the LIST/adtl chunk.
QString RiffLabels(QString const& path)
{
  static char const* const walk = R"(import struct, sys
data = open(sys.argv[1], 'rb').read()
def chunks(body, at, end):
    while at + 8 <= end:
        cid, size = struct.unpack_from('<4sI', body, at)
        yield cid, at + 8, size
        at += 8 + size + (size & 1)
for cid, start, size in chunks(data, 12, len(data)):
    if cid == b'LIST' and data[start:start + 4] == b'adtl':
        for sub, s, n in chunks(data, start + 4, start + size):
            if sub in (b'labl', b'note'):
                text = data[s + 4:s + n].split(b'\0')[0].decode('utf-8', 'replace')
                print(sub.decode() + ':' + text)
)";
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(walk), path});
  if (!python.waitForFinished(60000) || python.exitCode() != 0)
    return QStringLiteral("<python failed>");
  return QString::fromUtf8(python.readAllStandardOutput());
}
} // namespace

TEST(MarkerNamesOnXvfb, MarkersInsertedFromTheRibbonTakeTheTypedNames)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QString const wavePath = folder.filePath("Song.wav");
  ASSERT_TRUE(MakeWave(wavePath, 3));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TMainWorkspace& window = harness.Window();
  TRibbonControl* const ribbon = window.GetRibbon();
  ASSERT_TRUE(ribbon);

  // The audio file: the marker-name field names the marker its button inserts.
  ASSERT_TRUE(harness.OpenFiles({wavePath}));
  TWave* wave = nullptr;
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const found = qobject_cast<TWave*>(document))
      wave = found;
  ASSERT_TRUE(wave);
  EXPECT_FALSE(ribbon->SectionOfKey(7)->IsShown());
  ASSERT_TRUE(ClickRibbonTab(ribbon, "Insert", "MontageInsert"));
  TLineEdit* const name = ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"));
  TLineEdit* const endName = ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"));
  QCheckBox* const separate = ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"));
  ASSERT_TRUE(name && endName && separate);
  EXPECT_FALSE(separate->isChecked());
  ASSERT_TRUE(TypeInto(harness, name, "Intro"));
  int const waveMarkers = wave->GetWaveMarkers().GetCount();
  QToolButton* const generic = InsertButton(ribbon, "ActInsertGenericMarker");
  ASSERT_TRUE(generic);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([generic] { return generic->isEnabled(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(generic));
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return wave->GetWaveMarkers().GetCount() == waveMarkers + 1; }));
  EXPECT_EQ(NameOfType(wave->GetWaveMarkers(), EMarkerGeneric), QString("Intro"));

  // A montage: its edit section shows; the ribbon names its markers too.
  TFileNameList files;
  for (char const* file : {"one.wav", "two.wav"})
  {
    QString const path = folder.filePath(QString::fromLatin1(file));
    ASSERT_TRUE(MakeWave(path, 2));
    files.Append(new TFileName(path));
  }
  TMontage* const montage = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                   TFilePlacement::DefaultValid(), QStringLiteral("Show"));
  ASSERT_TRUE(montage);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }));
  TMontageView* const view = window.GetActiveMontageView();
  ASSERT_EQ(view->GetMontage(), montage);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([view] { return view->IsFullyInitialized(); }));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return ribbon->SectionOfKey(7)->IsShown(); }));
  ASSERT_TRUE(ClickRibbonTab(ribbon, "Edit", "EditMontage"));
  TMainWindowHarness::Screenshot("MarkerNamesOnXvfb-EditMontage.png");

  ASSERT_TRUE(ClickRibbonTab(ribbon, "Insert", "MontageInsert"));
  EXPECT_EQ(name->text(), QString("Intro"));
  ASSERT_TRUE(TypeInto(harness, name, "Verse"));
  TMarkerSequence const& markers = montage->GetMontageMarkers();
  int const montageMarkers = markers.GetCount();
  ASSERT_TRUE(TMainWindowHarness::WaitFor([generic] { return generic->isEnabled(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(generic));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return markers.GetCount() == montageMarkers + 1; }));
  EXPECT_EQ(NameOfType(markers, EMarkerGeneric), QString("Verse"));

  // The closing-name box ticked, the end field names the region's end.
  EXPECT_FALSE(endName->isEnabled());
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(separate, QPoint(8, separate->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return endName->isEnabled(); }));
  ASSERT_TRUE(TypeInto(harness, endName, "Verse end"));
  QToolButton* const regionEnd = InsertButton(ribbon, "ActInsertRegionEndMarker");
  ASSERT_TRUE(regionEnd);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([regionEnd] { return regionEnd->isEnabled(); }));
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(regionEnd));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return markers.GetCount() == montageMarkers + 2; }));
  EXPECT_EQ(NameOfType(markers, EMarkerRegionEnd), QString("Verse end"));
  TMainWindowHarness::Screenshot("MarkerNamesOnXvfb.png");
  // The names live on with the ribbon's stored state: the next run of the program starts without them.
  name->clear();
  endName->clear();
  montage->_SetChangedStatus(false);
}

TEST(MarkerNamesOnXvfb, ARegionFromTheSelectionTakesTheRibbonsNames)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QString const wavePath = folder.filePath("Region.wav");
  ASSERT_TRUE(MakeWave(wavePath, 3));
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  ASSERT_TRUE(ribbon);
  ASSERT_TRUE(harness.OpenFiles({wavePath}));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }));
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  ASSERT_TRUE(wave);
  // The whole file selected with the view's key.
  harness.Press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return wave->GetSelectionLength() > 0; }));

  ASSERT_TRUE(ClickRibbonTab(ribbon, "Insert", "MontageInsert"));
  TLineEdit* const name = ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"));
  TLineEdit* const endName = ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"));
  QCheckBox* const separate = ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"));
  ASSERT_TRUE(name && endName && separate);
  ASSERT_TRUE(TypeInto(harness, name, "Intro"));
  ASSERT_FALSE(separate->isChecked());
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(separate, QPoint(8, separate->height() / 2)));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return endName->isEnabled(); }));
  ASSERT_TRUE(TypeInto(harness, endName, "Outro"));

  QToolButton* const region = InsertButton(ribbon, "ActCreateGenericRegionFromSelection");
  ASSERT_TRUE(region);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([region] { return region->isEnabled(); }));
  int const before = wave->GetWaveMarkers().GetCount();
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(region));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return wave->GetWaveMarkers().GetCount() == before + 2; }));
  EXPECT_EQ(NameOfType(wave->GetWaveMarkers(), EMarkerRegionStart), QString("Intro"));
  EXPECT_EQ(NameOfType(wave->GetWaveMarkers(), EMarkerRegionEnd), QString("Outro"));
  TMainWindowHarness::Screenshot("MarkerNamesOnXvfb-region.png");

  // Save with its key from the audio file's view; the file's chunks hold both names.
  ASSERT_TRUE(wave->IsChanged());
  ASSERT_TRUE(g_waveSignaler.GetActiveView());
  g_waveSignaler.GetActiveView()->setFocus();
  ASSERT_TRUE(harness.PressKeyOf("ActSave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([wave] { return !wave->IsChanged(); }));
  QString const labels = RiffLabels(wavePath);
  EXPECT_TRUE(labels.contains(QStringLiteral("labl:Intro"))) << labels.toStdString();
  EXPECT_TRUE(labels.contains(QStringLiteral("Outro"))) << labels.toStdString();

  // The fields are stored with the ribbon's state: the next run starts without them.
  name->clear();
  endName->clear();
  separate->setChecked(false);
}
