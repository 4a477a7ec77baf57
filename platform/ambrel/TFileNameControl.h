// TFileNameControl: a file name entry with a browse button that asks for an existing file. Main thread.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TFileNameControl : public QWidget
{
  Q_OBJECT

public:
  explicit TFileNameControl(QWidget* parent = nullptr);
  ~TFileNameControl() override;

  QString GetFileName() const;
  void SetFileName(QString const& name);
  // The filter and start folder of the browse dialog.
  void SetFilter(QString const& filter) { m_filter = filter; }
  void SetStartFolder(QString const& folder) { m_folder = folder; }
  QLineEdit* GetEdit() const { return m_edit; }

signals:
  void SignalFileNameChanged(QString const& name);

private:
  void Browse();

  QLineEdit* m_edit = nullptr;
  QToolButton* m_browse = nullptr;
  QString m_filter;
  QString m_folder;
};
