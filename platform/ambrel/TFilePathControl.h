// TFilePathControl: a folder entry with a browse button that asks for an existing folder; the text
// is kept as typed (no check that the folder exists). Main thread.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TFilePathControl : public QWidget
{
  Q_OBJECT

public:
  explicit TFilePathControl(QWidget* parent = nullptr);
  ~TFilePathControl() override;

  QString GetPath() const;
  void SetPath(QString const& path);
  // The caption of the folder chooser.
  void SetCaption(QString const& caption) { m_caption = caption; }
  QLineEdit* GetEdit() const { return m_edit; }

signals:
  void SignalPathChanged(QString const& path);

private:
  void Browse();

  QLineEdit* m_edit = nullptr;
  QToolButton* m_browse = nullptr;
  QString m_caption;
};
