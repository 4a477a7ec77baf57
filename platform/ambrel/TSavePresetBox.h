// TSavePresetBox: the framework's preset-save control of a save dialog: the title entry of the
// preset file, placed in the preset kind's folder. Main thread.
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class TLineEdit;

class TSavePresetBox : public QWidget
{
  Q_OBJECT

public:
  explicit TSavePresetBox(QWidget* parent = nullptr);
  ~TSavePresetBox() override;

  // The folder the file goes to, a proposed file name (its title is shown when no title is given),
  // the title, the framework's data text, the dialog's shortcut check box (may be null) and the
  // action of the save record.
  void InitPresetBox(QString const& rootFolder, QString const& fileName, QString const& title,
                     QString const& frameworkData, QCheckBox* shortcut, int action);
  // The file chosen: the typed title with the extension in the root folder; empty without a title.
  QString GetResultFileName() const;
  TLineEdit* GetLineEdit() const { return m_title; }

signals:
  // Return in the title entry: the user chose this file.
  void SignalUserHasSelectedFileName(QString const& fileName);

private:
  TLineEdit* m_title = nullptr;
  QString m_rootFolder;
  QString m_frameworkData;
  int m_action = 0;
};

// What a save dialog hands back to the framework's save: the chosen file, the save record's action
// and whether a shortcut is to be made for the preset.
struct TSavePresetHelper
{
  QString fileName;
  int action = 0;
  bool shortcut = false;
};
