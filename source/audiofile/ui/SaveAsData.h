// The save-as state of one save: the widgets that collect name, folder and format
// (TSaveAsWidgets), the state that turns them into a file name (TSaveAsData) and, for audio
// files, into an output format with the copy notice and the kept format (TAudioFileSaveAsData).
// The owner (a dialog or the backstage page) fills the widgets and keeps them alive while the state
// is bound to them. Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "core/text/TString.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/base/TSamplePattern.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;
class TFileBrowser;
class TFileSelector;
class TFolderNameControl;
class TPresetBox;
class TWave;
struct TSaveMode;

// The widgets a save-as state works on; null members are absent.
struct TSaveAsWidgets
{
  QWidget* owner = nullptr;
  QCheckBox* saveCopy = nullptr;
  QLineEdit* fileTitle = nullptr;
  // Null when a file browser gives the folder.
  TFolderNameControl* folder = nullptr;
  TFileBrowser* pathWidget = nullptr;
  // Receives _OnNewSaveCopyOption(bool copyMode, bool copyChoice) by name.
  QObject* notifyTarget = nullptr;
  QCheckBox* keepFormat = nullptr;
  TPresetBox* formatPresetBox = nullptr;
  QLabel* info = nullptr;
};

class TSaveAsData
{
public:
  TSaveAsData() = default;
  TSaveAsData(TSaveAsData const&) = delete;
  TSaveAsData& operator=(TSaveAsData const&) = delete;
  virtual ~TSaveAsData();

  // Binds the state to the owner's widgets, selector and mode (all three kept as pointers).
  void Bind(TSaveAsWidgets* widgets, TFileSelector* selector, TSaveMode* mode);

  // Puts the selector's proposed name, fitted to its format and the mode by the document, into the
  // name entry and its folder into the path control or the browser; nothing for a null document.
  virtual void PrepareForDocument(QObject* document);
  // The chosen folder joined with the trimmed name entry (with the extension text when there is
  // one); empty when the name cannot name a file.
  virtual QString GetChosenFileName();
  // The path control's path, else the browser's current folder, else the null name.
  TFileName GetChosenFolder() const;
  // The copy box is visible exactly when offered, allowed by the caller, bound and the save mode is 2.
  void UpdateSaveCopyVisibility();

  TSaveAsWidgets* m_widgets = nullptr;
  TFileSelector* m_selector = nullptr;
  TSaveMode* m_saveMode = nullptr;
  TString<char> m_extension;
  bool m_bound = false;
  bool m_copyOffered = true;
  // The caller allows a copy that leaves the document on its file.
  bool m_canSaveCopy = true;
  bool m_userWantsCopy = false;
};

class TAudioFileSaveAsData : public TSaveAsData
{
public:
  TAudioFileSaveAsData();
  ~TAudioFileSaveAsData() override;

  // The base's work, then the format's extension on the name and the format selector's title.
  void PrepareForDocument(QObject* document) override;
  // The base's name; with one, the format choice is committed: the keep flag takes the keep box,
  // the chosen format becomes the kept one (fitted to the document), the document keeps it and the
  // name when the flag is on; the selector gets the format to write.
  QString GetChosenFileName() override;

  // The format's extension replaces the name entry's and becomes the selector's.
  void UpdateFileTitleExtension();
  // The format selector's Edit: the audio file format dialog on the format; accepted, the name's
  // extension, the selector's title and the copy option follow. False when the user cancels.
  bool EditSaveAsFormat();
  // The format selector shows the format's title.
  void UpdateFormatTitle();
  // The information label's notice, the copy box and the notified owner's copy option.
  void UpdateSaveCopyOption(QObject* document);
  // Chooses the format for the document (kept, the selector's, or PCM for a format that cannot be
  // written), binds the format selector to it and sets the keep box. dialog may be null.
  void InitSaveAsFormat(QWidget* dialog, QObject* document);

  void SetDocument(TWave* document);
  TWave* GetDocument() const;
  TAudioFileFormatConfig& GetFormat() { return m_format; }

  // The notices of the information label.
  static QString CopyNotice();
  static QString EncodedNotice();

private:
  QPointer<QObject> m_document;
  TAudioFileFormatConfig m_format;
  TSamplePattern m_pattern;
  bool m_canEditFormat = true;
};
