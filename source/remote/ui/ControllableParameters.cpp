/*
 * Turns remote knob and button input into actions on whatever the user interface shows: a plug-in
 * parameter, an emulated mouse wheel turn or a montage nudge. Input arrives as OnStepChange or
 * OnAbsoluteChange on the class that CreateProgramControllableParameter chose for a seed name. The
 * knob that follows the mouse looks for its target in FindTarget and drives one of two built-in
 * targets or a widget that is itself a parameter. A lock is the stored digest of a target, so
 * locking and unlocking come down to comparing digests. Windows and widgets can go at any time,
 * hence the weak references and destroyed signals.
 */
#include "source/remote/ui/ControllableParameters.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/KeyboardServices.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/mastersection/ui/TMasterSectionFaderControllableParameter.h"
#include "source/montage/TMontage.h"
#include "source/remote/RemoteEq.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/vst/ui/TPluginViewWidget.h"
#include "source/vst/ui/TPluginWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace
{
// Seeds of the two targets that the mouse knob holds as members.
// CreateProgramControllableParameter does not know either name.
TControllableParameter::TSeed const kVst3Seed{"Vst3Param", nullptr, 0, nullptr, nullptr, 1, 3, 0x2};
TControllableParameter::TSeed const kWidgetSeed{"GenWidget", nullptr, 0, nullptr, nullptr, 1, 3, 0x2};

struct TEqBand
{
  char const* name;
  char const* title;
};
// Pairs a seed name with the title the parameter has in the plug-in: "EQ2_F" is looked up as
// "FreqP1L". A row added here also makes the creation rule claim that name, because the rule asks
// PluginParameterTitle.
TEqBand const kEqBands[] = {
    {"EQ1_ON", "On1L"},   {"EQ2_ON", "On2L"},   {"EQ3_ON", "On3L"},   {"EQ4_ON", "On4L"},
    {"EQ1_G", "GainLFL"}, {"EQ2_G", "GainP1L"}, {"EQ3_G", "GainP2L"}, {"EQ4_G", "GainHFL"},
    {"EQ1_F", "FreqLFL"}, {"EQ2_F", "FreqP1L"}, {"EQ3_F", "FreqP2L"}, {"EQ4_F", "FreqHFL"},
    {"EQ1_Q", "QLFL"},    {"EQ2_Q", "QP1L"},    {"EQ3_Q", "QP2L"},    {"EQ4_Q", "QHFL"},
};

TRemoteControlManager::TSettings const& Settings()
{
  return TRemoteControlManager::GetSettings();
}

// The step scaled by the modifier: coarse ten times, fine a tenth.
double ScaledStep(double step, int modifier)
{
  if (modifier == 2)
    return step * 10.0;
  if (modifier == 0)
    return step / 10.0;
  // Modifier 1 leaves the step as it is, and so does a value outside 0 to 2.
  return step;
}

double PluginStep(double step, int modifier)
{
  // The setting says how many steps span the whole range. With 200 of them, a step of 1 at
  // modifier 2 becomes 1 / 200 * 10 = 0.05. The floor of 1 keeps a zero setting from dividing by
  // zero and a negative one from reversing the turn.
  return ScaledStep(step / std::max(1, Settings().stepsPerVstParameterRange), modifier);
}

// The identity part of every digest: identifier text and index.
void AddIdentity(QCryptographicHash& hash, TControllableParameter const& parameter)
{
  hash.addData(parameter.GetIdentifierText());
  int32_t const index = parameter.GetIndex();
  hash.addData(reinterpret_cast<char const*>(&index), sizeof index);
}

void AddPointer(QCryptographicHash& hash, void const* pointer)
{
  // The address itself is hashed, not the object behind it, so the digest means something only
  // within this run of the program. Widening to 64 bits gives the same input length on each
  // platform.
  uint64_t const address = uint64_t(reinterpret_cast<uintptr_t>(pointer));
  hash.addData(reinterpret_cast<char const*>(&address), sizeof address);
}

bool IsUsableWindow(QWidget const* window)
{
  return window && window->isEnabled() && window->isVisible();
}

// The comma expression runs the call while globals are initialised; the flag exists only to carry
// it. The creator reads nothing but constant tables, so it does not depend on the order in which
// other globals are set up.
[[maybe_unused]] bool const s_creatorInstalled =
    (TRemoteControlManager::SetParameterCreator(&CreateProgramControllableParameter), true);
} // namespace

// ---- TVst3ControllableParameter ----

TVst3ControllableParameter::TVst3ControllableParameter() : TControllableParameter(kVst3Seed) {}

void TVst3ControllableParameter::SetTarget(TPluginWindow* window, uint32_t parameterId)
{
  m_window = window;
  m_parameterId = parameterId;
}

void TVst3ControllableParameter::Release()
{
  m_window = nullptr;
  m_parameterId = 0;
}

TPluginWindow* TVst3ControllableParameter::GetWindow() const
{
  return m_window;
}

TPluginUi* TVst3ControllableParameter::UsableEditor() const
{
  // The weak reference reads as null once the window is destroyed, so a turn of the knob after the
  // plug-in window has gone does nothing.
  return IsUsableWindow(m_window) ? m_window->GetEditor() : nullptr;
}

void TVst3ControllableParameter::OnStepChange(double step, int modifier)
{
  // The editor takes parameter ids as decimal text, for example 1234 as "1234". FindTarget parses
  // the same form when it reads an id from the editor.
  if (TPluginUi* editor = UsableEditor())
    editor->ChangeParameterBy(QByteArray::number(m_parameterId), PluginStep(step, modifier));
}

void TVst3ControllableParameter::OnAbsoluteChange(double value)
{
  if (!std::isfinite(value))
    return;
  if (TPluginUi* editor = UsableEditor())
    editor->SetParameterValue(QByteArray::number(m_parameterId), value);
}

QByteArray TVst3ControllableParameter::CryptographicHash() const
{
  QCryptographicHash hash(QCryptographicHash::Md5);
  AddIdentity(hash, *this);
  // Window and id both go in, so the same parameter number in two plug-in windows gives two
  // digests and a lock on one does not match the other.
  AddPointer(hash, m_window.data());
  hash.addData(reinterpret_cast<char const*>(&m_parameterId), sizeof m_parameterId);
  return hash.result();
}

// ---- TWidgetControllableParameter ----

TWidgetControllableParameter::TWidgetControllableParameter() : TControllableParameter(kWidgetSeed) {}

// A step of 1 at modifier 1 gives -120, one wheel notch; at modifier 0 it gives -12, and with
// Shift held as well -120 again. If Shift and Alt are both held, Shift decides the scale and Alt
// still flips the sign, so that step gives +1200.
int TWidgetControllableParameter::WheelDelta(double step, int modifier, Qt::KeyboardModifiers keys)
{
  double scaled = ScaledStep(step, modifier);
  if (keys & Qt::ShiftModifier)
    scaled *= 10.0;
  else if (keys & Qt::AltModifier)
    scaled /= 10.0;
  // The rounding of the multiplications must not lose a whole notch (0.1 * 10 is 1 here).
  double const exact = std::round(scaled * -120.0 * 1e6) / 1e6;
  // What is left below one unit is dropped: a step of 0.005 gives -0.6 and so a delta of 0.
  int const delta = int(std::trunc(exact));
  return (keys & Qt::AltModifier) ? -delta : delta;
}

void TWidgetControllableParameter::OnStepChange(double step, int modifier)
{
  QWidget* const widget = m_widget;
  if (!widget || !Settings().knobEmulatesMouseWheel || !widget->isEnabled() || !widget->isVisible() ||
      !std::isfinite(step))
    return;
  if (QWidget* popup = QApplication::activePopupWidget())
    popup->close();
  // Closing the popup can delete the target, for instance when the target sits inside it. The raw
  // pointer taken above would then dangle, so the weak reference is asked again.
  if (!m_widget)
    return;
  GiveFocusAccordingToFocusPolicy(widget, Qt::WheelFocus, Qt::MouseFocusReason);
  Qt::KeyboardModifiers const keys = g_remoteControlManager.GetKeyboardModifiers();
  int const delta = WheelDelta(step, modifier, keys);
  QPoint const global = QCursor::pos();
  QWheelEvent wheel(QPointF(widget->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(delta, 0),
                    Qt::NoButton, keys, Qt::NoScrollPhase, false);
  // Delivery through notify is synchronous, which is why the event can live on the stack.
  QApplication::instance()->notify(widget, &wheel);
}

QByteArray TWidgetControllableParameter::CryptographicHash() const
{
  QCryptographicHash hash(QCryptographicHash::Md5);
  AddIdentity(hash, *this);
  AddPointer(hash, m_widget.data());
  return hash.result();
}

bool TWidgetControllableParameter::CanBeChanged() const
{
  QWidget* const modal = QApplication::activeModalWidget();
  // A modal dialog blocks targets in other windows but not those inside itself. Without a modal
  // dialog, or without a widget, the answer is yes.
  return !(modal && m_widget && m_widget->window() != modal);
}

// ---- TPolymorphControllableParameter ----

TPolymorphControllableParameter::TPolymorphControllableParameter(TSeed const& seed)
    : TAbstractPolymorhControllableParameter(seed)
{
}

int TPolymorphControllableParameter::LockState() const
{
  // After SetLock has cleared the lock the stored hash is empty and cannot equal a 16-byte digest,
  // so an unlocked knob gets 2 here.
  return CryptographicHash() == m_lockHash ? 1 : 2;
}

// Returns 0 when nothing editable was found, 1 when the target is the locked one and 2 when it is
// another one. The search goes from the focused numeric entry to a VST3 parameter under the mouse,
// then to the widget under the mouse.
int TPolymorphControllableParameter::FindTarget(bool force)
{
  // While a lock holds, the target stays the same wherever the mouse moves. ToggleLock passes
  // force because it needs to know what is under the mouse now.
  if (!force && IsLocked() && m_target)
    return 1;
  // Both built-in targets are emptied before the search because CryptographicHash covers them
  // both. A widget or window left from an earlier search would change the digest, and the locked
  // target would no longer be recognised.
  m_target = nullptr;
  m_ownTargetObject = nullptr;
  m_widgetTarget.SetWidget(nullptr);
  m_vst3Target.Release();

  // The focused numeric entry first, whatever the lock; it is turned like any widget.
  if (Settings().knobEditsNumericControls)
    if (auto* numeric = qobject_cast<TNumericEditControl*>(QApplication::focusWidget()))
    {
      // This cast crosses to an unrelated base class and succeeds only if the concrete control
      // also derives from TControllableParameter. Such a control is driven directly, without wheel
      // events.
      if (auto* own = dynamic_cast<TControllableParameter*>(static_cast<QWidget*>(numeric)))
      {
        m_target = own;
        m_ownTargetObject = numeric;
        // FindTarget runs again and again over the same object. Without the unique flag each run
        // would add one more connection to the slot.
        connect(numeric, &QObject::destroyed, this,
                &TPolymorphControllableParameter::_PotentialUnlockParameter, Qt::UniqueConnection);
      }
      else
      {
        m_widgetTarget.SetWidget(numeric);
        connect(numeric, &QObject::destroyed, this,
                &TPolymorphControllableParameter::_PotentialUnlockParameter, Qt::UniqueConnection);
        m_target = &m_widgetTarget;
      }
      return 2;
    }

  QPoint const cursor = QCursor::pos();
  QWidget* const topLevel = QApplication::topLevelAt(cursor);
  if (!topLevel || !topLevel->isEnabled())
    return 0;
  if (auto* window = qobject_cast<TPluginWindow*>(topLevel))
  {
    TPluginUi* const editor = window->GetEditor();
    if (!editor)
      return 0;
    // Only a VST3 editor is asked for the parameter at a position. A window with another kind of
    // plug-in falls through to the plain widget search below.
    if (editor->GetVst3Plugin())
    {
      QWidget* const container = window->GetPluginViewWidget();
      if (!container)
        return 0;
      QByteArray const id = editor->FindParameterAt(container->mapFromGlobal(cursor),
                                                    QApplication::widgetAt(cursor), container->height());
      bool ok = false;
      uint32_t const parameterId = id.toUInt(&ok);
      // An id that is not a decimal number within 32 bits gives no target. The previous target has
      // already been cleared by then.
      if (id.isEmpty() || !ok)
        return 0;
      m_vst3Target.SetTarget(window, parameterId);
      connect(window, &QObject::destroyed, this, &TPolymorphControllableParameter::_PotentialUnlockParameter,
              Qt::UniqueConnection);
      m_target = &m_vst3Target;
      return LockState();
    }
  }
  QWidget* const widget = QApplication::widgetAt(cursor);
  if (!widget || !widget->isEnabled())
    return 0;
  // A widget that is itself a parameter comes before wheel emulation and works with that setting
  // off. The target is kept as a raw pointer, so m_ownTargetObject records whose destruction must
  // clear it.
  if (auto* own = dynamic_cast<TControllableParameter*>(widget))
  {
    m_target = own;
    m_ownTargetObject = widget;
    connect(widget, &QObject::destroyed, this, &TPolymorphControllableParameter::_PotentialUnlockParameter,
            Qt::UniqueConnection);
  }
  else if (Settings().knobEmulatesMouseWheel)
  {
    m_widgetTarget.SetWidget(widget);
    connect(widget, &QObject::destroyed, this, &TPolymorphControllableParameter::_PotentialUnlockParameter,
            Qt::UniqueConnection);
    m_target = &m_widgetTarget;
  }
  else
    return 0;
  return LockState();
}

// Pressing once over an unlocked slider locks it; pressing again finds the same digest, gets 1 and
// unlocks. An answer of 0 clears the lock too. A different target replaces the old lock, and one
// that is not lockable leaves the lock as it was.
void TPolymorphControllableParameter::ToggleLock()
{
  if (FindTarget(true) == 2)
  {
    if (m_target && m_target->IsLockable())
      SetLock(CryptographicHash());
    return;
  }
  SetLock(QByteArray());
}

void TPolymorphControllableParameter::SetLock(QByteArray const& hash)
{
  m_lockHash = hash;
  g_remoteControlManager.SendExplicitParameterValue(
      QByteArrayLiteral("Global"), QByteArrayLiteral("LockParamAtMouse"), 0, hash.isEmpty() ? 0.0 : 1.0);
}

QByteArray TPolymorphControllableParameter::CryptographicHash() const
{
  QCryptographicHash hash(QCryptographicHash::Md5);
  AddIdentity(hash, *this);
  AddPointer(hash, m_target);
  // The widget part counts only while wheel emulation is on, so digests taken under different
  // values of this setting do not compare equal.
  if (Settings().knobEmulatesMouseWheel)
    hash.addData(m_widgetTarget.CryptographicHash());
  hash.addData(m_vst3Target.CryptographicHash());
  return hash.result();
}

void TPolymorphControllableParameter::_PotentialUnlockParameter()
{
  // Only the address is used from here on. When destroyed is emitted the derived parts of the
  // object are already torn down, so it must not be cast back to a widget.
  QObject* const going = sender();
  // A target that is itself a parameter is not watched by a weak reference: never keep it dangling.
  if (going && going == m_ownTargetObject)
  {
    m_ownTargetObject = nullptr;
    m_target = nullptr;
  }
  if (!IsLocked())
    return;
  // The weak references may still hold the object being destroyed: a live target is one whose object
  // is not the one going.
  if (m_target == &m_widgetTarget && Settings().knobEmulatesMouseWheel && m_widgetTarget.GetWidget() &&
      m_widgetTarget.GetWidget() != going)
    return;
  if (m_target == &m_vst3Target && m_vst3Target.GetWindow() && m_vst3Target.GetWindow() != going)
    return;
  // A target that is itself a parameter and is still set here is not the one going, since that
  // case was cleared above. Its lock stays.
  if (m_target && m_target != &m_widgetTarget && m_target != &m_vst3Target)
    return;
  m_target = nullptr;
  SetLock(QByteArray());
}

// ---- TCorvaneEqControllableParameter ----

TCorvaneEqControllableParameter::TCorvaneEqControllableParameter(TSeed const& seed)
    : TControllableParameter(seed), m_classId(kCorvaneEqClassId)
{
}

QString TCorvaneEqControllableParameter::PluginParameterTitle(QByteArray const& name)
{
  for (TEqBand const& band : kEqBands)
    if (name == band.name)
      return QString::fromLatin1(band.title);
  return {};
}

bool TCorvaneEqControllableParameter::FindEqEditor(TPluginWindow** window, TPluginUi** editor,
                                                   QByteArray* id) const
{
  // Window and editor are filled in even when the id is not found, and CanBeChanged relies on
  // this. If the editor is missing nothing is written, so callers start with null pointers.
  TPluginWindow* const found = TPluginWindow::FindOpenWindowOfClass(m_classId);
  TPluginUi* const foundEditor = found ? found->GetEditor() : nullptr;
  if (!foundEditor)
    return false;
  *window = found;
  *editor = foundEditor;
  *id = foundEditor->FindParameterByTitle(PluginParameterTitle(GetName()));
  return !id->isEmpty();
}

bool TCorvaneEqControllableParameter::FindUsableEditor(TPluginUi** editor, QByteArray* id) const
{
  TPluginWindow* window = nullptr;
  return FindEqEditor(&window, editor, id) && IsUsableWindow(window);
}

void TCorvaneEqControllableParameter::OnStepChange(double step, int modifier)
{
  TPluginUi* editor = nullptr;
  QByteArray id;
  // The editor is looked up afresh for each step, so the EQ window may be closed and opened
  // between two turns without any tracking here.
  if (std::isfinite(step) && FindUsableEditor(&editor, &id))
    editor->ChangeParameterBy(id, PluginStep(step, modifier));
}

void TCorvaneEqControllableParameter::OnAbsoluteChange(double)
{
  // Gains, frequencies and Qs take steps only; each press of a switch toggles its band.
  if (!IsSwitch())
    return;
  TPluginUi* editor = nullptr;
  QByteArray id;
  if (!FindUsableEditor(&editor, &id))
    return;
  double const current = editor->GetParameterValue(id);
  // Any value but 0 counts as on, NaN included, and goes to 0; 0 goes to 1.
  editor->SetParameterValue(id, (current != 0.0 || std::isnan(current)) ? 0.0 : 1.0);
}

double TCorvaneEqControllableParameter::GetValue() const
{
  // -1 stands for no value: for parameters that take steps only, and for a switch whose EQ window
  // is absent, hidden or disabled.
  if (!IsSwitch())
    return -1.0;
  TPluginUi* editor = nullptr;
  QByteArray id;
  return FindUsableEditor(&editor, &id) ? editor->GetParameterValue(id) : -1.0;
}

bool TCorvaneEqControllableParameter::CanBeChanged() const
{
  QWidget* const modal = QApplication::activeModalWidget();
  if (!modal)
    return true;
  TPluginWindow* window = nullptr;
  TPluginUi* editor = nullptr;
  QByteArray id;
  // The result is ignored on purpose: only the window matters here, and it stays null when no EQ
  // editor is open.
  FindEqEditor(&window, &editor, &id);
  return window && window == modal;
}

// ---- TUserSelectedControllableParameter, TPolymorphDefaulter ----

void TUserSelectedControllableParameter::OnStepChange(double step, int modifier)
{
  auto* const montage = qobject_cast<TMontage*>(GetActiveAudioObject());
  if (!montage || !std::isfinite(step))
    return;
  int const remoteTarget = montage->GetRemoteEditTarget();
  if (remoteTarget == 0)
    return;
  // Target 0 was refused above, -1 means follow the montage's own nudge target, and another value
  // is used directly.
  int const target = remoteTarget == -1 ? montage->GetNudgeTarget() : remoteTarget;
  montage->NudgeFromRemote(std::clamp(modifier, 0, 2), target, step);
}

void TPolymorphDefaulter::OnAbsoluteChange(double)
{
  // The incoming value is dropped and -1.0 is sent to the first such knob in the manager's list.
  // With an empty list the press does nothing.
  std::vector<TControllableParameter*> const& polymorphs = g_remoteControlManager.PolymorphParameters();
  if (!polymorphs.empty())
    polymorphs.front()->OnAbsoluteChange(-1.0);
}

// ---- the creation rule ----

std::unique_ptr<TControllableParameter>
CreateProgramControllableParameter(TControllableParameter::TSeed const& seed)
{
  if (!seed.name || !*seed.name)
    return nullptr;
  QByteArray const name(seed.name);
  if (name == "MasterSectionFader")
    return std::make_unique<TMasterSectionFaderControllableParameter>(seed);
  if (name == "EditItemAtMouse")
    return std::make_unique<TPolymorphControllableParameter>(seed);
  if (name == "SetDefValueAtMouse")
    return std::make_unique<TPolymorphDefaulter>(seed);
  if (name == "Nudge")
    return std::make_unique<TUserSelectedControllableParameter>(seed);
  // The band table decides here, so the EQ names are not repeated. The fixed names above are
  // tested first and would win over an equal row.
  if (!TCorvaneEqControllableParameter::PluginParameterTitle(name).isEmpty())
    return std::make_unique<TCorvaneEqControllableParameter>(seed);
  return nullptr;
}
