// The steps that many user-road tests walk through the real main window the same way (a file opened
// and in front, a montage made from files and shown, a table cell renamed by the user, a field typed
// over), and what they read of the results (tool outputs, files by title, a sox difference). On top
// of the one harness (TMainWindowHarness); main thread only, application-area tests only.
#pragma once

#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TWave.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/render/RenderSettings.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "support/MainWindowHarness.h"
#include "support/SoxRead.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QModelIndex>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

// The file opened in the window, read, and shown in front: its document, or null.
inline TWave* OpenWaveInFront(TMainWindowHarness& harness, QString const& path)
{
  if (!harness.OpenFiles({path}) ||
      !TMainWindowHarness::WaitFor([] { return g_waveSignaler.GetActiveView() != nullptr; }))
    return nullptr;
  auto* const wave = qobject_cast<TWave*>(g_waveSignaler.GetActiveView()->GetDocument());
  return wave && TMainWindowHarness::WaitUntilFilesRead() ? wave : nullptr;
}

// A montage the program makes from the files with its own command (default placement, the title as
// its name), shown in the window's montage view once the view is fully set up and its track area seen;
// discarded unchanged when this goes, which the test declares after the files the montage plays.
class TShownMontage
{
public:
  TShownMontage(TMainWindowHarness& harness, QStringList const& paths, QString const& title)
  {
    TFileNameList files;
    for (QString const& path : paths)
      files.Append(new TFileName(path));
    montage =
        CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0, TFilePlacement::DefaultValid(), title);
    if (!montage)
      return;
    m_discarded.reset(new TDiscardedAtEnd{montage});
    TMainWorkspace& window = harness.Window();
    if (!TMainWindowHarness::WaitFor([&] { return window.GetActiveMontageView() != nullptr; }))
      return;
    TMontageView* const active = window.GetActiveMontageView();
    if (active->GetMontage() == montage &&
        TMainWindowHarness::WaitFor([active]
                                    { return TMainWindowHarness::IsSeenAt(active->GetTrackArea()); }) &&
        TMainWindowHarness::WaitFor([active] { return active->IsFullyInitialized(); }))
      view = active;
  }
  TShownMontage(TShownMontage const&) = delete;
  TShownMontage& operator=(TShownMontage const&) = delete;

  // Null when the program made no montage of the files.
  TMontage* montage = nullptr;
  // Null when the montage never showed in the active montage view, ready.
  TMontageView* view = nullptr;

private:
  std::unique_ptr<TDiscardedAtEnd> m_discarded;
};

// The user renames a cell: a double-click on it opens its editor, Ctrl+A selects what it shows, the
// text is typed and Return commits it; renamed says when the model has taken it.
inline std::vector<TMainWindowHarness::TStep> RenameCellSteps(QAbstractItemView* table,
                                                              QModelIndex const& cell, QString const& text,
                                                              std::function<bool()> const& renamed)
{
  return {
      {[table, cell]
       { return TMainWindowHarness::ClickOn(table->viewport(), table->visualRect(cell).center(), 2); },
       [table] { return TMainWindowHarness::ShownCellEditor(table) != nullptr; }},
      {[] {
         return QStringList{"key", "--delay", "30", "ctrl+a"};
       },
       [table]
       {
         return TMainWindowHarness::ShownCellEditor(table) &&
                TMainWindowHarness::ShownCellEditor(table)->selectedText() ==
                    TMainWindowHarness::ShownCellEditor(table)->text();
       }},
      {[text] {
         return QStringList{"type", "--delay", "30", text};
       },
       [table, text]
       {
         return TMainWindowHarness::ShownCellEditor(table) &&
                TMainWindowHarness::ShownCellEditor(table)->text() == text;
       }},
      {[] {
         return QStringList{"key", "Return"};
       },
       renamed},
  };
}

// The user types the text into the field, replacing what it showed.
inline bool TypeInto(TMainWindowHarness& harness, QLineEdit* field, QString const& text)
{
  if (!TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(field); }) ||
      !TMainWindowHarness::ClickWithMouse(field) ||
      !TMainWindowHarness::WaitFor([&] { return field->hasFocus(); }))
    return false;
  harness.Press(Qt::Key_A, Qt::ControlModifier);
  harness.Type(text);
  return field->text() == text;
}

// What the tool prints for the arguments, trimmed; empty when it fails.
inline QString ToolOutput(QString const& tool, QStringList const& arguments)
{
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The audio files of the folder whose names start with the title (not the peak files beside them).
inline QStringList FilesNamed(QString const& folder, QString const& title)
{
  QStringList files;
  for (QFileInfo const& info : QDir(folder).entryInfoList(QDir::Files))
    if (info.fileName().startsWith(title) && info.suffix() != QLatin1String("gpk"))
      files << info.absoluteFilePath();
  return files;
}

// The montage's render settings as the render page leaves them, put back afterwards.
struct TRenderSettingsScope
{
  TRenderSettings kept = GetRenderSettings(2);
  ~TRenderSettingsScope() { GetRenderSettings(2) = kept; }
};

// The montage's render settings for a whole render to a named 32-bit float stereo Wave file at 44.1 kHz in
// the folder, past the Master Section, with no peak file and no result opened.
inline TRenderSettings& WholeWaveRenderSettings(QString const& folder, QString const& title)
{
  TRenderSettings& settings = GetRenderSettings(2);
  settings = TRenderSettings();
  settings.rangeKind = TRenderSettings::ERangeWhole;
  settings.formats = TAudioFileFormatSet(TAudioFileFormatConfig(TSamplePattern(0x8105, 2, true, 44100), 1));
  settings.folder = TFileName(folder);
  settings.fileTitle = title;
  settings.namedFile = true;
  settings.bypassMasterSection = true;
  settings.peakFiles = false;
  settings.openResult = false;
  return settings;
}

// With the backstage on show: clicks its "Save As" item where a user would, shows the folder in the
// shared file browser and gives the page's title field, or null when the page never came.
inline QLineEdit* OpenSaveAsPage(TVarneloBackstageView& backstage, QString const& folder)
{
  QToolButton* saveAs = nullptr;
  if (!TMainWindowHarness::WaitFor(
          [&]
          {
            saveAs = TMainWindowHarness::ShownButton<QToolButton>(&backstage, "Save As");
            return saveAs && TMainWindowHarness::IsStill(saveAs) &&
                   TMainWindowHarness::IsSeenAt(saveAs, QPoint(12, saveAs->height() / 2));
          }) ||
      !TMainWindowHarness::ClickWithMouse(saveAs, QPoint(12, saveAs->height() / 2)))
    return nullptr;
  auto* const title = backstage.PageOfKind(EBackstageSaveAs)->findChild<QLineEdit*>("m_fileTitle");
  if (title)
    GetSharedFileBrowser()->ShowFolder(folder);
  return title;
}

// The metadata editor while it is open and shown, else null.
inline TRiffMetaDataDialog* ShownMetaDataEditor()
{
  auto* const dialog = qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

// A 1 s 48 kHz 16-bit mono sine made by sox, tagged by the metadata fixture script (mutagen) with
// every chunk the editor shows; false when either tool fails.
inline bool MakeTaggedWave(QString const& path)
{
  return QProcess::execute("sox", {"-R", "-D", "-n", "-r", "48000", "-b", "16", "-c", "1", path, "synth", "1",
                                   "sine", "440"}) == 0 &&
         QProcess::execute("/usr/bin/python3",
                           {QStringLiteral(VARNELO_TESTS_DIR "/source/metadata/wave_metadata_fixture.py"),
                            "tag", path}) == 0;
}

// The row of the ID3v2 frame (by its four-letter id) in the open metadata editor's table, or -1.
inline int ShownId3Row(char const* id)
{
  QTableWidget* const table = ShownMetaDataEditor()->m_id3v2Table;
  for (int row = 0; row < table->rowCount(); ++row)
    if (table->item(row, 0)->text().startsWith(QLatin1String(id)))
      return row;
  return -1;
}

// The user edits the value of an ID3v2 frame in the open editor: a double-click on its cell opens the
// cell's editor, the typing steps replace its text, OK asks whether to update the MP3 file now and the
// user agrees.
inline std::vector<TMainWindowHarness::TStep>
EditId3CellSteps(char const* id, std::vector<TMainWindowHarness::TStep> const& typing)
{
  std::vector<TMainWindowHarness::TStep> steps = {
      {[id]
       {
         QTableWidget* const table = ShownMetaDataEditor()->m_id3v2Table;
         table->scrollToItem(table->item(ShownId3Row(id), 2));
         TMainWindowHarness::ClickWithMouse(
             table->viewport(), table->visualItemRect(table->item(ShownId3Row(id), 2)).center(), 2);
         return QStringList{"sleep", "0.1"};
       },
       [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }}};
  steps.insert(steps.end(), typing.begin(), typing.end());
  steps.push_back({[] {
                     return TMainWindowHarness::ClickOn(
                         ShownMetaDataEditor()->m_buttonBox->button(QDialogButtonBox::Ok));
                   },
                   []
                   {
                     auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                     return box && box->text().contains("update the meta-data in the MP3 file now") &&
                            TMainWindowHarness::IsSeenAt(box->button(QMessageBox::Ok));
                   }});
  steps.push_back(
      {[]
       {
         return TMainWindowHarness::ClickOn(
             qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->button(QMessageBox::Ok));
       },
       [] { return QApplication::activeModalWidget() == nullptr; }});
  return steps;
}
