// TVarneloActionInformer: tells the framework about the program's action contexts and command groups:
// their names, the keys of their command bars, the shortcut scope of the Master Section and the
// labels of argumented actions. It holds no state; the application creates one and deletes it. Main
// thread only.
#pragma once

#include "platform/ambrel/TActionInformer.h"

class QAction;

class TVarneloActionInformer : public TActionInformer
{
public:
  TVarneloActionInformer() = default;
  ~TVarneloActionInformer() override;

  bool IsActionContextActive(int context) const override;
  QString GetActionContextUiName(int context, QIcon* icon) const override;
  bool GetActionCommandBarKey(int group, int n, QByteArray& key) const override;
  QString GetActionLogicalGroupUiName(int group, int n) const override;
  int GetActionShortcutContext(int context) const override;
  int GetPreferredCommandBarArea(int group, int n, QByteArray* key, bool* flag) const override;
  QString GetArgumentedActionUiName(QByteArray const& keyName, TActionGerm const& germ, bool* flag,
                                    TActionRegistry* registry) const override;
  QString GetArgumentedActionWhatsThis(QByteArray const& keyName, TActionGerm const& germ,
                                       bool* flag) const override;
  QString AdjustActionText(QString const& text) const override;
  void PolishAction(TActionRegistry* registry, TAction* action) const override;
};

// The action of that name in the main window's registry; null without one (or without the window).
QAction* FindAction(QByteArray const& name);
