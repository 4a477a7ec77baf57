// THintMenu: the menu of suggestions of a line edit. Before it opens it asks whoever listens for
// the context of its texts and the object its commands go to. Least form: it holds what it was
// given and offers no entries of its own yet. Main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/TLineEdit.h"

#include <QMenu>
#include <QPointer>

class THintMenu : public QMenu
{
  Q_OBJECT

public:
  explicit THintMenu(TLineEdit* lineEdit, QWidget* parent = nullptr);
  ~THintMenu() override;

  // Asks the listeners again; runs each time the menu is about to show.
  void Prepare();
  TLineEdit* GetLineEdit() const { return m_lineEdit; }
  ShAbstractContextData const& GetContextData() const { return m_contextData; }
  QObject* GetActionTarget() const { return m_actionTarget; }

signals:
  // Listeners connect directly and fill in the context data and the action target.
  void SignalInitHintMenu(TLineEdit* le, THintMenu* menu, ShAbstractContextData* ppContextData,
                          QObject** ppActionTarget);

private:
  QPointer<TLineEdit> m_lineEdit;
  ShAbstractContextData m_contextData;
  QPointer<QObject> m_actionTarget;
};
