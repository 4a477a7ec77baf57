// TActionInformer: the object through which the application tells the framework about its own action
// contexts and command groups. The application creates and deletes it; the framework only keeps the
// pointer. Every answer here is the framework's own, for its contexts and groups. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

class QAbstractButton;
class QIcon;
class TAction;
class TActionRegistry;
struct TActionSeed;

// An action's seed with its translated text.
struct TActionGerm
{
  TActionSeed const* seed = nullptr;
  QString text;

  // A button standing for the action: the text and the action's key (when it has one) as its tip,
  // the action's What's-This with the link to the help topic as its own.
  void SetButtonHelp(QAbstractButton* button, TAction const& action, QString const& helpTopic) const;
};

class TActionInformer
{
public:
  TActionInformer() = default;
  virtual ~TActionInformer();
  TActionInformer(TActionInformer const&) = delete;
  TActionInformer& operator=(TActionInformer const&) = delete;

  // Whether the context's commands reach their handlers now. The framework's contexts (below
  // 0x10000) are always active; document contexts are the application's to answer.
  virtual bool IsActionContextActive(int context) const;
  // The name of a context for the shortcut editor; icon (may be null) gets its icon.
  virtual QString GetActionContextUiName(int context, QIcon* icon) const;
  // The key of the command bar of a group; true when key is not empty afterwards.
  virtual bool GetActionCommandBarKey(int group, int n, QByteArray& key) const;
  virtual QString GetActionLogicalGroupUiName(int group, int n) const;
  // 1: the context's keys work wherever the window has the focus, whatever is active.
  virtual int GetActionShortcutContext(int context) const;
  virtual int GetPreferredCommandBarArea(int group, int n, QByteArray* key, bool* flag) const;
  // The text of one instance of an argumented action: the germ's text, else the base name of the
  // seed's data ("%factory%/Standard.dat" gives "Standard"), else the argument.
  virtual QString GetArgumentedActionUiName(QByteArray const& keyName, TActionGerm const& germ, bool* flag,
                                            TActionRegistry* registry) const;
  virtual QString GetArgumentedActionWhatsThis(QByteArray const& keyName, TActionGerm const& germ,
                                               bool* flag) const;
  virtual QString AdjustActionText(QString const& text) const;
  // Qt's menu role of an action (QAction::MenuRole).
  virtual int GetMenuRole(QByteArray const& keyName) const;
  virtual void PolishAction(TActionRegistry* registry, TAction* action) const;
};

// The application's informer, or the framework's own answers when none is set.
TActionInformer const& GetActionInformer();
