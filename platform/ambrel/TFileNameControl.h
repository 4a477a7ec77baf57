// TFileNameControl: a file name entry with a browse button that asks for an existing file. Main thread.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;
class TFileSelector;

class TFileNameControl : public QWidget
{
  Q_OBJECT

public:
  explicit TFileNameControl(QWidget* parent = nullptr);
  ~TFileNameControl() override;

  QString GetFileName() const;
  void SetFileName2(QString const& name);
  // The same from a UTF-8 text (a file name as documents store it).
  void SetUtf8FileName2(char const* name);
  // The filter of the browse dialog.
  void SetFilter(QString const& filter) { m_filter = filter; }
  // The selection that browses from now on (filters, remembered folder); not owned, null: the plain
  // open dialog over the filter and start folder above.
  void SetFileSelector(TFileSelector* selector) { m_selector = selector; }
  QLineEdit* GetEdit() const { return m_edit; }

signals:
  void SignalFileNameChanged(QString const& name);

private:
  void Browse();

  QLineEdit* m_edit = nullptr;
  QToolButton* m_browse = nullptr;
  QString m_filter;
  TFileSelector* m_selector = nullptr;
};
