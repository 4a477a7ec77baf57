// TFileSelector: one file selection of the framework: the owning window, caption, filters (Qt's
// ";;"-separated form) with the chosen one, start folder (remembered under a path key when one is
// given), default extension, the proposed file name and format of a save, and the chosen names.
// The open and save dialogs can be replaced for tests. Main thread only; a plain value that owns
// nothing but its format reference.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TDocument.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TFileFormat;

// The filter as a Qt file dialog shows it: each ";;"-separated piece written as a filter text
// ("{name}Label|*.a;*.b|...") becomes the labels of its filters; pieces already in Qt's form stay.
QString DialogFilterText(QString const& filter);

// A selection of the owner's own (a dialog that chooses the name itself).
class TSpecialFileSelector
{
public:
  virtual ~TSpecialFileSelector();
  // The chosen file name in result; false when the user cancelled.
  virtual bool SelectFileName(QString& result) = 0;
};

class TFileSelector
{
public:
  // mode 0 chooses existing files to open, 1 a name to save, 2 an existing folder.
  explicit TFileSelector(int mode = 0);

  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode; }
  void SetParent(QWidget* parent) { m_parent = parent; }
  QWidget* GetParent() const { return m_parent; }
  void SetCaption(QString const& caption) { m_caption = caption; }
  QString const& GetCaption() const { return m_caption; }
  void SetFilter(QString const& filter) { m_filter = filter; }
  QString const& GetFilter() const { return m_filter; }
  // Index into the filter list; -1: none chosen.
  void SetSelectedFilter(int index) { m_selectedFilter = index; }
  void SetMultiSelection(bool several) { m_several = several; }
  // Without a path key the folder is only the start of this selection.
  void SetPathRegistration(QString const& key) { m_pathKey = key; }
  // The folder registered under the key, else the given default.
  static QString GetRegisteredPath(QString const& key, QString const& fallback);
  static void RegisterPath(QString const& key, QString const& folder);
  void SetFolder(QString const& folder) { m_folder = folder; }
  // The registered folder of the key when there is one, else the folder set.
  QString GetFolder() const;
  // Without the dot; empty: none.
  void SetExtension(QString const& extension) { m_extension = extension; }
  QString const& GetExtension() const { return m_extension; }

  void SetDocument(TDocument* document) { m_document = document; }
  TDocument* GetDocument() const { return m_document; }
  void SetProposedFileName(TFileName const& name) { m_proposed = name; }
  TFileName const& GetProposedFileName() const { return m_proposed; }
  void SetFileFormat(QSharedPointer<TFileFormat> const& format) { m_format = format; }
  QSharedPointer<TFileFormat> const& GetFileFormat() const { return m_format; }

  QList<TFileName> const& GetFileNames() const { return m_names; }
  void SetFileNames(QList<TFileName> const& names) { m_names = names; }
  TFileName GetFileName() const { return m_names.value(0); }

  // Runs the dialog of the mode; the chosen names replace the list and their folder is registered.
  // False, the list unchanged, when the user cancelled.
  bool Select();
  // The owner's own selection chooses the name.
  bool Select(TSpecialFileSelector* special);
  // The save dialog with the caption and the extension given here (the default extension without).
  bool SelectNameToSave(QString const& caption, QString const& extension);

  // (parent, caption, folder or proposed name, filter, mode, several) → chosen paths; an empty
  // function restores the file dialogs. Answers the one it replaces.
  using TDialogRunner = std::function<QStringList(QWidget*, QString const&, QString const&, QString const&,
                                                  int mode, bool several)>;
  static TDialogRunner SetDialogRunner(TDialogRunner runner);

private:
  bool TakeChosen(QStringList const& chosen);

  int m_mode = 0;
  QPointer<QWidget> m_parent;
  QString m_caption;
  QString m_filter;
  int m_selectedFilter = -1;
  bool m_several = false;
  QString m_pathKey;
  QString m_folder;
  QString m_extension;
  QPointer<TDocument> m_document;
  TFileName m_proposed;
  QSharedPointer<TFileFormat> m_format;
  QList<TFileName> m_names;
};

// Prepares a selection of picture files: mode, owner and start folder as given, the caption "Select
// Picture" followed by the extra text when there is one, and the filters of formats: bit 1 JPEG, bit 2
// PNG (the first filter offers both), then every picture Qt reads and every file.
void InitPictureFileSelector(TFileSelector& selector, int mode, QWidget* parent, QString const& folder,
                             QString const& extraText, int formats);
