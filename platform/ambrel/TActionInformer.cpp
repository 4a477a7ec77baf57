/*
 * Gives the framework's default answers about action contexts, texts and menu roles, which an
 * application replaces by setting its own informer. TAction asks GetActionInformer for these while
 * it is constructed.
 */
#include "platform/ambrel/TActionInformer.h"

#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/ToolTips.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>

TActionInformer::~TActionInformer() = default;

bool TActionInformer::IsActionContextActive(int context) const
{
  return context < kFirstDocumentContext;
}

QString TActionInformer::GetActionContextUiName(int context, QIcon*) const
{
  return context < kFirstDocumentContext ? QCoreApplication::translate("TAction", "Global") : QString();
}

bool TActionInformer::GetActionCommandBarKey(int, int, QByteArray& key) const
{
  return !key.isEmpty();
}

QString TActionInformer::GetActionLogicalGroupUiName(int, int) const
{
  return QString();
}

int TActionInformer::GetActionShortcutContext(int) const
{
  return 0;
}

int TActionInformer::GetPreferredCommandBarArea(int, int, QByteArray*, bool*) const
{
  return 0;
}

QString TActionInformer::GetArgumentedActionUiName(QByteArray const& keyName, TActionGerm const& germ, bool*,
                                                   TActionRegistry*) const
{
  if (!germ.text.isEmpty())
    return germ.text;
  // Only the last suffix is cut: data ending in "My.Preset.dat" gives "My.Preset".
  if (germ.seed && germ.seed->data)
    return QFileInfo(QString::fromUtf8(germ.seed->data)).completeBaseName();
  return QString::fromUtf8(ActionArgument(keyName));
}

QString TActionInformer::GetArgumentedActionWhatsThis(QByteArray const&, TActionGerm const& germ, bool*) const
{
  return germ.seed ? SeedText(germ.seed->whatsThis) : QString();
}

QString TActionInformer::AdjustActionText(QString const& text) const
{
  return text;
}

int TActionInformer::GetMenuRole(QByteArray const& keyName) const
{
  if (keyName == "ActExitApp")
    return QAction::QuitRole;
  if (keyName == "ActAbout")
    return QAction::AboutRole;
  // NoRole is 0 and TAction sets a role only when it is not 0, so such an action keeps Qt's
  // default role, which Qt derives from the text.
  return QAction::NoRole;
}

void TActionInformer::PolishAction(TActionRegistry*, TAction*) const {}

TActionInformer const& GetActionInformer()
{
  static TActionInformer const framework;
  // The application is asked at each call, so an informer set later takes effect at once; before
  // g_app exists the framework's own answers serve.
  if (g_app && g_app->GetActionInformer())
    return *g_app->GetActionInformer();
  return framework;
}

void TActionGerm::SetButtonHelp(QAbstractButton* button, TAction const& action,
                                QString const& helpTopic) const
{
  if (!button)
    return;
  QString tip = text;
  // GetKeys gives the keys even while they are not live, so the tip shows them for a disabled
  // action too.
  if (!action.GetKeys().isEmpty())
    tip += QLatin1Char('\n') + action.GetKeys().toString(QKeySequence::NativeText);
  button->setToolTip(tip);
  button->setWhatsThis(action.whatsThis());
  AddHelpLinkToWhatsThis(button, helpTopic);
}
