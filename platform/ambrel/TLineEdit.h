// TLineEdit: the framework's one-line text field. It may let the transport keys through (Space plays
// while it has the focus) when it is not meant for typing. Main thread only.
#pragma once

#include <QLineEdit>

class TLineEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit TLineEdit(QWidget* parent = nullptr);
  ~TLineEdit() override;

  // Off by default: a text field keeps the keys it is typed with.
  bool HasTransportKeys() const { return m_transportKeys; }
  void SetTransportKeys(bool on) { m_transportKeys = on; }

private:
  bool m_transportKeys = false;
};
