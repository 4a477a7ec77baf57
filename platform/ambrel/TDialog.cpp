/*
 * Carries dialogs from filling their controls through storing, committing or reverting to sizing
 * and placing the window. A change in a watched control runs _OnNewSetting, which stores the
 * controls and marks the edited preset changed, unless a TScopedUpdate is open. Both accept and
 * the adapter's Commit go through CommitData, while reject runs RevertConfig. TDialogBase is no
 * QObject, so its helpers find the widget by dynamic_cast and tie their connections to a control
 * or widget. A folder settings page and two repaint helpers build on the same Qt ground.
 */
#include "platform/ambrel/TDialog.h"

#include "platform/ambrel/EntryControls.h"
#include "platform/ambrel/RadioGroup.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TPresetBox.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// Embedding drops the given flags altogether, since window flags would turn the page into a window
// of its own. Otherwise Qt::Dialog is added even if the caller left it out.
Qt::WindowFlags DialogWindowFlags(BEmbeddedDialog embedded, Qt::WindowFlags flags)
{
  return embedded ? Qt::WindowFlags(Qt::Widget) : flags | Qt::Dialog;
}

Qt::WindowFlags ModalModelessFlags(BModal)
{
  return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

Qt::WindowFlags DialogOrSheetFlags(QWidget*)
{
  return ModalModelessFlags(EModal);
}

// activeWindow() knows just this application's windows, so the result is 0 while another program
// has the focus.
quintptr GetActiveWindowSystemId()
{
  QWidget* const window = QApplication::activeWindow();
  return window ? quintptr(window->winId()) : 0;
}

// Searches all levels below root. Call it after buddies and their help texts are set, because the
// text is copied once and does not follow later changes.
void SetLabelsWhatsThis(QWidget* root, bool overwrite)
{
  if (!root)
    return;
  for (QLabel* label : root->findChildren<QLabel*>())
    if (QWidget* buddy = label->buddy(); buddy && (overwrite || label->whatsThis().isEmpty()))
      label->setWhatsThis(buddy->whatsThis());
}

// TDialogBase

void TDialogBase::CommitData()
{
  // The order matters: CommitConfig works on the preset, so the last state of the controls must be
  // in it first.
  SaveData();
  CommitConfig();
}

// The first cast that fits decides which signal is watched; a control of another type is ignored.
// The control is the context of the connection, so the connection ends with it, but the lambda
// holds this, so the control must not outlive the dialog. Watching one control twice would run
// each change twice.
void TDialogBase::WatchPresetChange(QWidget* control)
{
  auto const changed = [this] { _OnNewSetting(); };
  if (auto* combo = qobject_cast<QComboBox*>(control))
    QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, changed);
  else if (auto* edit = qobject_cast<QLineEdit*>(control))
    QObject::connect(edit, &QLineEdit::textEdited, edit, changed);
  else if (auto* spin = qobject_cast<QSpinBox*>(control))
    QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin, changed);
  else if (auto* number = qobject_cast<TNumericEditControl*>(control))
    QObject::connect(number, &TNumericEditControl::SignalNewValue, number, changed);
  else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(control))
    QObject::connect(decimal, QOverload<double>::of(&QDoubleSpinBox::valueChanged), decimal, changed);
  else if (auto* group = qobject_cast<QGroupBox*>(control))
    QObject::connect(group, &QGroupBox::toggled, group, changed);
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    QObject::connect(button, &QAbstractButton::toggled, button, changed);
  else if (auto* box = qobject_cast<TPresetBox*>(control))
  {
    // A block preset loaded or edited in a box of its own changes the dialog's preset too.
    QObject::connect(box, &TPresetBox::SignalLoadedPreset, box, changed);
    QObject::connect(box, &TPresetBox::SignalEditedPreset, box, changed);
  }
}

// The group must already be defined on the widget; without one nothing is connected.
void TDialogBase::WatchPresetChangeRadioGroup(QWidget* groupWidget)
{
  QButtonGroup* const group = RadioGroup::GetGroup(groupWidget);
  if (!group)
    return;
  // Only the button that became checked counts: one change, not two.
  QObject::connect(group, QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), group,
                   [this](QAbstractButton*, bool checked)
                   {
                     if (checked)
                       _OnNewSetting();
                   });
}

namespace
{

// Runs fit on the dialog's widget once the events pending now have run; nothing when it is gone.
template<typename TFit> void QueueOnWidget(TDialogBase* dialog, TFit fit)
{
  // TDialogBase does not derive from QWidget. The cast crosses to the widget side of the complete
  // object, for a TDialog its QDialog base, and gives null for a dialog that has none.
  auto* widget = dynamic_cast<QWidget*>(dialog);
  if (!widget)
    return;
  QTimer::singleShot(0, widget, [widget, fit] { fit(*widget); });
}

} // namespace

// Timer and trigger are captured by reference, which holds because exec() does not return before
// the dialog has ended and both live in this call. An interval of 0 or less becomes 1 ms.
int TDialogBase::ExecuteOnTrigger(int intervalMs, std::function<bool(int& result)> trigger)
{
  auto* dialog = dynamic_cast<QDialog*>(this);
  if (!dialog)
    return -1;
  QTimer timer;
  timer.setInterval(std::max(1, intervalMs));
  QObject::connect(&timer, &QTimer::timeout, dialog,
                   [dialog, &timer, &trigger]
                   {
                     // The preset answer: a trigger that returns true without touching result
                     // closes the dialog as accepted.
                     int result = QDialog::Accepted;
                     if (trigger && trigger(result))
                     {
                       // Stopped before done(), since handlers of the dialog's end may run events
                       // and another tick would call the trigger again. done() does not pass
                       // through accept() or reject(), so neither CommitData nor RevertConfig runs
                       // on this path.
                       timer.stop();
                       dialog->done(result);
                     }
                   });
  timer.start();
  return dialog->exec();
}

void TDialogBase::QueuedAdjustSize(bool fixedSize)
{
  QueueOnWidget(this,
                [fixedSize](QWidget& widget)
                {
                  widget.adjustSize();
                  if (fixedSize)
                    widget.setFixedSize(widget.size());
                });
}

// The layout's hint is preferred to the widget's own. With a hint of 240, a minimum of 300 gives
// 300 and a minimum of 0 gives 240. Unlike AdjustHeightLater, this can also make the dialog lower.
void TDialogBase::QueuedAdjustHeight(bool fixedHeight, int minHeight)
{
  QueueOnWidget(this,
                [fixedHeight, minHeight](QWidget& widget)
                {
                  int const wanted =
                      widget.layout() ? widget.layout()->sizeHint().height() : widget.sizeHint().height();
                  int const height = std::max(wanted, minHeight);
                  if (fixedHeight)
                    widget.setFixedHeight(height);
                  else
                    widget.resize(widget.width(), height);
                });
}

// Works at once, not queued, so the contents must be complete when it is called. A width of 400
// with a hint of 520 is fixed at 520; a width of 600 stays 600.
void TDialogBase::SetFixedWidth()
{
  auto* widget = dynamic_cast<QWidget*>(this);
  if (!widget)
    return;
  int const wanted = widget->layout() ? widget->layout()->sizeHint().width() : widget->sizeHint().width();
  widget->setFixedWidth(std::max(widget->width(), wanted));
}

void TDialogBase::_OnFinished(int) {}

void TDialogBase::_OnNewSetting()
{
  // While the controls are being filled, some still show old values. Storing them now would
  // overwrite the preset with a mixture.
  if (IsUpdating())
    return;
  SaveData();
  // SaveData runs even without an edited preset; just the changed mark needs one. The mark comes
  // after the store, so whoever reacts to it finds the new values.
  if (m_editedPreset)
    m_editedPreset->SetChanged(true);
}

// TDialog

TDialog::TDialog(QWidget* parent, BEmbeddedDialog embedded, Qt::WindowFlags flags)
    : QDialog(parent, DialogWindowFlags(embedded, flags)), m_embedded(embedded)
{
  // Both accept and reject end in finished(), so an override of _OnFinished sees each ending,
  // after the commit or the revert has run.
  connect(this, &QDialog::finished, this, [this](int result) { _OnFinished(result); });
}

TDialog::~TDialog() = default;

// The plain title is kept at the first call and reused, so titles do not pile up: "Fill" with
// preset "Blue" becomes "Fill - Blue", and later "Fill - Red". A window title set by other code
// after that first call is replaced at the next one.
void TDialog::UpdateTitle()
{
  if (m_baseTitle.isEmpty())
    m_baseTitle = windowTitle();
  TAbstractPreset* preset = GetEditedPreset();
  QString const presetTitle = preset ? preset->ComputeTitle() : QString();
  setWindowTitle(presetTitle.isEmpty() ? m_baseTitle
                                       : QStringLiteral("%1 - %2").arg(m_baseTitle, presetTitle));
}

// button() gives null for a standard button the box does not have, so the same call serves boxes
// with different buttons.
void TDialog::SetCommonButtonIcons(QDialogButtonBox* box, int alternative)
{
  if (!box)
    return;
  QStyle* style = box->style();
  if (QAbstractButton* ok = box->button(QDialogButtonBox::Ok))
    ok->setIcon(StandardStyleIcon(style, QStyle::SP_DialogOkButton));
  if (QAbstractButton* cancel = box->button(QDialogButtonBox::Cancel))
    cancel->setIcon(StandardStyleIcon(style, QStyle::SP_DialogCancelButton));
  if (QAbstractButton* help = box->button(QDialogButtonBox::Help))
    help->setIcon(StandardStyleIcon(style, QStyle::SP_DialogHelpButton));
  if (alternative != 3)
    return;
  if (QAbstractButton* apply = box->button(QDialogButtonBox::Apply))
    apply->setIcon(StandardStyleIcon(style, QStyle::SP_DialogApplyButton));
  if (QAbstractButton* close = box->button(QDialogButtonBox::Close))
    close->setIcon(StandardStyleIcon(style, QStyle::SP_DialogCloseButton));
}

void TDialog::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // Just the first show places the dialog. Once it has been shown, it reopens where the user left
  // it, and a position set later has no effect. An embedded dialog is placed by its page.
  if (!m_placed && !m_embedded && m_forcedOpenPosition != 0)
    MoveToForcedOpenPosition();
  m_placed = true;
}

// Position 1 without a visible parent window falls back to the screen of the mouse pointer, as for
// 3. Other values leave the anchor empty, and the dialog stays where it is.
void TDialog::MoveToForcedOpenPosition()
{
  QRect anchor;
  QScreen* screen = nullptr;
  QWidget const* const owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (m_forcedOpenPosition == 1 && owner && owner->isVisible())
  {
    anchor = owner->frameGeometry();
    screen = owner->screen();
  }
  else if (m_forcedOpenPosition == 1 || m_forcedOpenPosition == 3)
  {
    screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
      screen = QGuiApplication::primaryScreen();
    if (screen)
      anchor = screen->availableGeometry();
  }
  if (anchor.isEmpty())
    return;
  QRect frame = frameGeometry();
  frame.moveCenter(anchor.center());
  if (screen)
  {
    QRect const room = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919 a frame 400
    // wide may start at 1520 at most and then ends at 1919. The outer max wins for a frame wider
    // than the screen, so its left edge stays visible; the next line does the same for the top.
    frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() - frame.width() + 1)));
    frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() - frame.height() + 1)));
  }
  move(frame.topLeft());
}

// Grows the dialog if needed but does not shrink it: a height of 500 with a hint of 420 stays 500.
// The call is dropped if the dialog is destroyed first.
void TDialog::AdjustHeightLater()
{
  QTimer::singleShot(0, this,
                     [this]
                     {
                       if (layout())
                         resize(width(), std::max(height(), layout()->sizeHint().height()));
                     });
}

// With a layout the size keeps following the contents as they change. Without one the present size
// hint is frozen.
void TDialog::SetFixedSize()
{
  if (layout())
    layout()->setSizeConstraint(QLayout::SetFixedSize);
  else
    setFixedSize(sizeHint());
  setSizeGripEnabled(false);
}

void TDialog::InitModelessSys()
{
  setModal(false);
  ConnectApplyButton();
}

void TDialog::HideCloseButton(QDialogButtonBox* box)
{
  if (box)
    if (QAbstractButton* close = box->button(QDialogButtonBox::Close))
      close->hide();
}

// Goes by role, so a help button added under another text is found too. buttons() returns a list
// of its own, so deleting from the box does not disturb the loop.
void TDialog::RemoveHelpButtons(QDialogButtonBox* box)
{
  // Deleted rather than hidden: the box shows its buttons again whenever it lays them out anew.
  if (box)
    for (QAbstractButton* const button : box->buttons())
      if (box->buttonRole(button) == QDialogButtonBox::HelpRole)
        delete button;
}

// The search covers nested widgets as well, so a page with its own button box could be found
// first. Naming the dialog's box "m_buttonBox" settles the choice.
QDialogButtonBox* TDialog::GetButtonBox() const
{
  if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("m_buttonBox")))
    return box;
  return findChild<QDialogButtonBox*>();
}

// May be called repeatedly. Without a box the flag stays false and a later call tries again; once
// connected, the flag prevents a second connection, which would run Apply twice for each click.
void TDialog::ConnectApplyButton()
{
  QDialogButtonBox* box = GetButtonBox();
  if (m_applyConnected || !box)
    return;
  m_applyConnected = true;
  connect(box, &QDialogButtonBox::clicked, this,
          [this, box](QAbstractButton* button)
          {
            QDialogButtonBox::StandardButton const which = box->standardButton(button);
            if (which == QDialogButtonBox::Apply)
            {
              // Asked again at the click, because the button's state dates from the last check.
              // Applying may change the answer, so the button is brought up to date afterwards.
              if (CanApply())
                Apply();
              _CheckCanApply();
            }
            else if (which == QDialogButtonBox::Close)
              close();
          });
}

// Connects as well as enables, so a dialog whose button box was made after InitModelessSys still
// gets a working Apply button.
void TDialog::_CheckCanApply()
{
  ConnectApplyButton();
  if (QDialogButtonBox* box = GetButtonBox())
    if (QAbstractButton* apply = box->button(QDialogButtonBox::Apply))
      apply->setEnabled(CanApply());
}

// Commits first, because QDialog::accept() emits finished() and ends exec(); whoever waits for
// either finds the preset already committed.
void TDialog::accept()
{
  CommitData();
  QDialog::accept();
}

// Escape and closing a visible dialog by its title bar also arrive here through QDialog, so they
// revert just as Cancel does.
void TDialog::reject()
{
  RevertConfig();
  QDialog::reject();
}

// TDialogAdapter

TDialogAdapter::TDialogAdapter(QWidget* parent, TDialog* dialog) : QWidget(parent), m_dialog(dialog)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (dialog)
  {
    // The adapter becomes the owner, and Qt::Widget takes away the window flags, so the dialog
    // lies in the layout as a page. A null dialog leaves an empty adapter whose Commit and
    // SetActiveDoc do nothing.
    dialog->setParent(this, Qt::Widget);
    layout->addWidget(dialog);
  }
}

TDialogAdapter::~TDialogAdapter() = default;

// Runs the commit without accept(), so the page stays open and finished() is not emitted. It can
// be repeated.
void TDialogAdapter::Commit()
{
  if (m_dialog)
    m_dialog->CommitData();
}

void TDialogAdapter::SetActiveDoc(TDocument* document)
{
  if (m_dialog)
    m_dialog->SetActiveDoc(document);
}

namespace
{
// A page with one section for each editable document kind. Edits stay in the controls until
// CommitConfig writes them to the factories; leaving without a commit changes nothing.
class TFolderPreferencesDialog : public TDialog
{
public:
  TFolderPreferencesDialog(QWidget* parent, QByteArray const& key, bool openFolders, bool favorites)
      : TDialog(parent, EEmbeddedDialog, Qt::Widget)
  {
    setObjectName(QStringLiteral("FolderPreferences"));
    auto* const form = new QFormLayout(this);
    for (TDocFactory* const factory : TDocManager::EditableDocFactories())
    {
      if (!key.isEmpty() && factory->GetKindName() != key)
        continue;
      // A control left null marks a part that is not shown. UpdateControls and CommitConfig skip
      // it, so folders the user could not see are not overwritten.
      TEntry entry{factory, nullptr, nullptr};
      form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(factory->GetDocumentType()), this));
      if (openFolders)
      {
        entry.openFolder = new TFolderNameControl(this);
        entry.openFolder->setObjectName(QStringLiteral("open_") + QString::fromUtf8(factory->GetKindName()));
        form->addRow(QCoreApplication::translate("TFolderPreferences", "Open Folder"), entry.openFolder);
      }
      if (favorites)
      {
        entry.favorites = new QPlainTextEdit(this);
        entry.favorites->setObjectName(QStringLiteral("favorites_") +
                                       QString::fromUtf8(factory->GetKindName()));
        entry.favorites->setMaximumHeight(80);
        form->addRow(QCoreApplication::translate("TFolderPreferences", "Favorite Folders"), entry.favorites);
      }
      m_entries.append(entry);
    }
    // Comes after the loop because it walks m_entries. Called in the constructor, it runs this
    // class's own version.
    UpdateControls();
  }
  void UpdateControls() override
  {
    for (TEntry const& entry : m_entries)
    {
      if (entry.openFolder)
        entry.openFolder->setText(entry.factory->GetOpenPath().qString());
      if (entry.favorites)
      {
        entry.favorites->setPlainText(
            entry.factory->GetFavoriteFolders().ToQStringList().join(QLatin1Char('\n')));
      }
    }
  }
  void CommitConfig() override
  {
    for (TEntry const& entry : m_entries)
    {
      if (entry.openFolder)
        entry.factory->UpdateOpenPath(TFileName(entry.openFolder->GetFolder()));
      if (entry.favorites)
      {
        // Blank lines are dropped and the others trimmed: "/a", an empty line and " /b " give the
        // two paths "/a" and "/b". An emptied field gives an empty list, which replaces the former
        // favorites.
        QStringList paths;
        for (QString const& line : entry.favorites->toPlainText().split(QLatin1Char('\n')))
          if (!line.trimmed().isEmpty())
            paths << line.trimmed();
        TFileNameList folders;
        StringListToFileNameList(paths, folders, false);
        entry.factory->SetFavoriteFolders(folders);
      }
    }
  }

private:
  // Owns nothing: the controls are Qt children of the dialog, and the factory comes from
  // TDocManager.
  struct TEntry
  {
    TDocFactory* factory;
    TFolderNameControl* openFolder;
    QPlainTextEdit* favorites;
  };
  QList<TEntry> m_entries;
};
} // namespace

TDialogAdapter* CreateFolderPreferencesDialog(QWidget* parent, QByteArray const& key, bool showOpenFolders,
                                              bool showFavorites, bool)
{
  return new TDialogAdapter(parent,
                            new TFolderPreferencesDialog(parent, key, showOpenFolders, showFavorites));
}

TScopedAntiFlicker::TScopedAntiFlicker(QWidget* widget, int, int maxMs) : m_widget(widget)
{
  if (!widget)
    return;
  // Remembered so that scopes can be nested: an inner one finds updates already off and leaves it
  // to the outer one to turn them on.
  m_wasEnabled = widget->updatesEnabled();
  widget->setUpdatesEnabled(false);
  // Never longer than asked, should the scope outlast it (a modal loop inside).
  QTimer::singleShot(maxMs, widget,
                     [guarded = m_widget, enabled = m_wasEnabled]()
                     {
                       // The lambda holds copies, since the scope object may be gone when the time
                       // is up. The guarded pointer is null if the widget was deleted meanwhile.
                       if (guarded && enabled)
                         guarded->setUpdatesEnabled(true);
                     });
}

// A widget whose updates were off before the scope keeps them off, and one deleted inside the
// scope is skipped.
TScopedAntiFlicker::~TScopedAntiFlicker()
{
  if (m_widget && m_wasEnabled)
  {
    m_widget->setUpdatesEnabled(true);
    m_widget->update();
  }
}

// Compares Qt's hover flag with where the pointer really is. While both agree nothing is sent, so
// a button that is truly under the mouse keeps its hover look.
void FixButtonNotUnderMouse(QAbstractButton* button)
{
  if (!button || button->underMouse() == button->rect().contains(button->mapFromGlobal(QCursor::pos())))
    return;
  // The widget kept the hover state of a position the mouse left while the contents moved.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
  button->update();
}
