/*
 * Builds and runs the editor window of one audio file: an overview pane above a main pane in a
 * splitter, with a status bar below. The constructor restores saved state, initialises the panes
 * and connects document, scene and style signals to slots that refresh labels and panes. Requests
 * from outside, such as scrolling, cursor moves and snapshots, go to the main pane, while
 * OnViewMessage spreads the document's numeric notifications over the visible scenes. The document
 * may be null, so code that reads it checks first.
 */
#include "source/waveeditor/views/TWaveView.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TDocMemento.h"
#include "platform/ambrel/TDocMimeData.h"
#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TSplitter.h"
#include "platform/ambrel/TStatusBarLabel.h"
#include "platform/ambrel/TTabGroupBar.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMemento.h"
#include "source/preferences/TWavePref.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/preferences/ui/TTimeFormatDialog.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/WaveWindowMemento.h"
#include "source/waveeditor/ui/TAudioPropertiesDialog.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TOp_ApplyWaveControlSnapshot.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "source/workspace/TActionRegistry.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/TTimeFormatSupplier.h"
#include "source/workspace/WorkspaceApplication.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

namespace
{
// The documents find the active editor through the framework's active view.
bool const s_activeViewQueryInstalled =
    (SetActiveViewQuery([]() -> QObject* { return GetActiveView(); }), true);

// The transport bar asks for the first view's editor many times a second: the meta-object answers it
// without the cross-cast's walk through every base.
bool const s_editorPaneCastInstalled =
    (SetEditorPaneCast([](QObject* view) -> IAudioEditorPane* { return qobject_cast<TWaveView*>(view); }),
     true);

// Guards SetTool against re-entry from the views it notifies.
int s_toolDepth = 0;

// The window opens in a file tab group of a dock space that holds other groups too: there the
// overview would take room from every group's neighbours.
bool InCrowdedTabGroup(QWidget const* parent)
{
  auto const* const group = qobject_cast<TFileTabGroup const*>(parent);
  if (!group)
    return false;
  // The nearest enclosing dock space decides; spaces further out are not looked at. With a single
  // tab group in it the answer is false, with two or more it is true.
  for (QWidget const* up = group->parentWidget(); up; up = up->parentWidget())
    if (auto const* const space = qobject_cast<TDockSpace const*>(up))
      return space->TabGroups().size() > 1;
  return false;
}

} // namespace

TWaveView::TWaveView(TWave* document, QWidget* parent, TWaveViewMemento const* memento)
    : TAudioObjectWidget(document, parent), m_document(document)
{
  setObjectName(QStringLiteral("WaveView"));
  resize(823, 620);
  auto* const grid = new QGridLayout(this);
  grid->setObjectName(QStringLiteral("gridLayout"));
  grid->setSpacing(0);
  grid->setContentsMargins(0, 0, 0, 0);
  m_waveControls = new TSplitter(Qt::Vertical, this);
  m_waveControls->setObjectName(QStringLiteral("m_waveControls"));
  m_topWaveControl = new TWaveControl(m_waveControls);
  m_topWaveControl->setObjectName(QStringLiteral("m_topWaveControl"));
  m_mainWaveControl = new TWaveControl(m_waveControls);
  m_mainWaveControl->setObjectName(QStringLiteral("m_mainWaveControl"));
  m_waveControls->addWidget(m_topWaveControl);
  m_waveControls->addWidget(m_mainWaveControl);
  m_statusBar = new QStatusBar(this);
  m_statusBar->setSizeGripEnabled(false);
  m_statusBar->setProperty("_ambrel_StopLayoutPropagation", true);
  grid->addWidget(m_waveControls, 0, 0);
  grid->addWidget(m_statusBar, 1, 0);
  SetLabelsWhatsThis(this, false);
  setAttribute(Qt::WA_DeleteOnClose);

  // A window restored from the document's memento takes the bytes the document kept for it.
  TWaveViewMemento restored;
  // A memento passed by the caller wins over the one stored with the document. The restored copy
  // is declared outside this block because memento may point to it until both panes have been
  // initialised further down.
  if (!memento && document)
  {
    TWaveMementoRef const docMemento = document->GetDocMemento();
    if (docMemento && restored.FromBytes(docMemento->GetSubWindowMemento()))
      memento = &restored;
  }

  connect(m_waveControls, &QSplitter::splitterMoved, this, &TWaveView::_UserResizedSplitter);
  // Index 1 is the main pane: the user can drag the overview shut but not the main pane.
  m_waveControls->setCollapsible(1, false);
  bool const restoringLayout = g_guiApp && g_guiApp->StartupOrRestoringGeneralWindowLayout();
  // While a window layout is being restored the overview is left alone. Otherwise it starts
  // collapsed if the general preference is off, or if that is on but the extra tab group
  // preference is off and the window opens beside other groups.
  if (!restoringLayout && (!g_wavePref.OpenWaveWithOverView ||
                           (!g_wavePref.openWaveWithOverViewInExtraTabGroup && InCrowdedTabGroup(parent))))
    m_waveControls->Collapse(0, 16);
  m_waveControls->setStretchFactor(0, 25);
  m_waveControls->setStretchFactor(1, 100);
  // Comes after the collapse, so saved heights have the last word. An overview height of 0 is
  // valid and means no overview, whereas a main height of 0 marks a memento without usable sizes.
  if (memento && memento->m_mainHeight > 0 && memento->m_overviewHeight >= 0)
    m_waveControls->setSizes({memento->m_overviewHeight, memento->m_mainHeight});

  m_mainWaveControl->Init(this, document, 0, memento ? &memento->m_mainMemento : nullptr);
  m_topWaveControl->Init(this, document, 1, memento ? &memento->m_overviewMemento : nullptr);
  connect(m_mainWaveControl->GetScene(), &TWaveScene::SignalSceneZoomingX, this,
          &TWaveView::_UpdatedMainControlXZoom);
  connect(m_mainWaveControl->GetScene(), &TWaveScene::SignalSceneZoomingY, this,
          [] { TWaveView::UpdateAction("ActZoomResetVertical"); });
  // The links are set here without PushRangeToLinked, since each pane has just been given its own
  // part of the memento and neither should impose its range on the other.
  if (memento && memento->m_syncViews)
  {
    m_syncViews = true;
    m_topWaveControl->SetLinkedControl(m_mainWaveControl);
    m_mainWaveControl->SetLinkedControl(m_topWaveControl);
  }
  // Called before the style signals are connected, so the change it may announce does not come
  // back to this half-built view, whose status bar does not exist yet.
  _SelectStyle();
  connect(&GetWaveStyleSignals(), &TWaveStyleSignals::SignalUpdatedWaveStyleCondition, this,
          &TWaveView::_SelectStyle);
  connect(&GetWaveStyleSignals(), &TWaveStyleSignals::SignalUpdatedWaveStyle, this,
          &TWaveView::_UpdatedWaveStyle);
  if (document)
  {
    connect(document, &TAudioObject::SignalPossibleStyleSwitch, this, &TWaveView::_SelectStyle);
    connect(document, &TAudioObject::SignalViewNotification, this,
            [this](int hint, frame_t a, frame_t b) { OnViewMessage(hint, a, b); });
  }
  // These three calls depend on their order: the first creates the labels, the second the master
  // section button, and the third hands all of them to the status bar layout.
  SetupStatusBar();
  SetupMasterSectionButton();
  GroupStatusBarButtons();
  // Queued, so the message is shown once control is back in the event loop and not in the middle
  // of the operation that reports it.
  if (document)
    connect(document, &TWave::SignalOperationDone, this, &TWaveView::_OperationDone, Qt::QueuedConnection);
  // Leaves the tool as it is but runs the side effects of a tool change: the tool actions are
  // refreshed, and for tool 0 the document's views are notified.
  SetTool(m_tool);
}

// The panes are child widgets, which Qt deletes in the base class destructor, when the members of
// this class are already gone. Gestures must therefore end here, while the view is still whole.
TWaveView::~TWaveView()
{
  // The panes' gestures read the view: they go first.
  for (TWaveControl* const pane : {m_mainWaveControl, m_topWaveControl})
    if (TWaveScene* const scene = pane ? pane->GetScene() : nullptr)
      scene->EndGesture();
}

TWaveScene* TWaveView::GetMainScene() const
{
  return m_mainWaveControl->GetScene();
}

// Null while the overview is collapsed, which is how OnViewMessage avoids working on a scene
// nobody sees. Code that needs the scene regardless goes through m_topWaveControl.
TWaveScene* TWaveView::GetOverviewScene() const
{
  return m_waveControls->IsCollapsed(0) ? nullptr : m_topWaveControl->GetScene();
}

void TWaveView::SetupStatusBar()
{
  m_statusBar->setFixedHeight(23);
  GetProgressControl().Init(m_statusBar);
  m_mousePositionLabel = new QLabel(m_statusBar);
  // Both panes report to the same label; the slot receives the sending scene, so the position is
  // written in that pane's own ruler format.
  for (TWaveControl* pane : {m_mainWaveControl, m_topWaveControl})
    connect(pane->GetScene(), &TWaveScene::SignalMouseFramePosition, this,
            &TWaveView::_ChangedMouseFramePosition);

  m_cursorLabel = NewCursorLabel(m_statusBar);
  m_cursorLabel->setObjectName(QStringLiteral("m_cursorLabel"));
  connect(m_cursorLabel, &TStatusBarLabel::SignalLeftClick, this,
          [this] { RunCommandSlot(m_mainWaveControl, "_ActMoveCursorCustom"); });
  connect(m_cursorLabel, &TStatusBarLabel::SignalRightClick, this,
          [this]
          {
            // The registered command is tried first; direct scrolling is the fallback when no
            // command slot ran and there is a document.
            if (!RunCommandSlot(m_mainWaveControl, "_ActScrollToCursor") && m_document)
              m_mainWaveControl->ScrollToFrame(m_document->GetCursorPosition(), false);
          });

  m_selectionLabel = new TStatusBarLabel(m_statusBar);
  m_selectionLabel->setObjectName(QStringLiteral("m_selectionLabel"));
  m_selectionLabel->setToolTip(tr("Audio Selection Indicator"));
  m_selectionLabel->setWhatsThis(
      EnsureRichText(tr("Displays the total audio length, or the length of a range, if selected.") +
                     tr("<br><br><b>Left click:</b> %1.").arg(tr("Zoom to the range"))));
  connect(m_selectionLabel, &TStatusBarLabel::SignalLeftClick, this,
          [this]
          {
            if (RunCommandSlot(m_mainWaveControl, "_ZoomOutSelectionOrAll") || !m_document)
              return;
            // With a selection the main pane shows just that, otherwise the whole file: a length
            // of 1000 gives the range 0 to 999. An empty file would give -1 as the end, which
            // std::max lifts to 0.
            if (m_document->HasSelection())
              m_mainWaveControl->ShowRange(m_document->GetSelection(), 0, false, true);
            else
              m_mainWaveControl->ShowRange({0, std::max<frame_t>(0, m_document->GetLength() - 1)}, 0, false,
                                           true);
          });

  m_zoomLabel = NewZoomLabel(m_statusBar, CommandWhatsThis("ActZoomCustom"),
                             tr("Menu with various zooming functions."));
  m_zoomLabel->setObjectName(QStringLiteral("m_zoomLabel"));
  connect(m_zoomLabel, &TStatusBarLabel::SignalLeftClick, m_mainWaveControl, &TWaveControl::_WaveZoomMenu);
  connect(m_zoomLabel, &TStatusBarLabel::SignalRightClick, this,
          [this] { RunCommandSlot(m_mainWaveControl, "_ActZoomCustom"); });
  connect(m_mainWaveControl->GetScene(), &TWaveScene::SignalSceneZoomingX, this,
          &TWaveView::_UpdatedSceneZoomingX);

  m_propertiesLabel = new TStatusBarLabel(m_statusBar);
  m_propertiesLabel->setObjectName(QStringLiteral("m_propertiesLabel"));
  m_propertiesLabel->SetIconByName(QStringLiteral("info 12"));
  m_propertiesLabel->setToolTip(tr("Audio File Properties"));
  m_propertiesLabel->setWhatsThis(
      EnsureRichText(tr("Displays the audio properties (according to the file header).") +
                     tr("<br><br><b>Left click:</b> %1").arg(CommandWhatsThis("ActEditWaveProperties"))));
  connect(m_propertiesLabel, &TStatusBarLabel::SignalAnyClick, this,
          [this] { RunCommandSlot(this, "_ActEditWaveProperties"); });
  if (m_document)
  {
    // The sample rate is connected to three slots because the cursor time, the length text and the
    // properties text can all change with it.
    connect(m_document, &TAudioObject::SignalNewCursorPosition, this, &TWaveView::_UpdatedCursorPosition);
    connect(m_document, &TAudioObject::SignalUpdatedSampleRate, this, &TWaveView::_UpdatedCursorPosition);
    connect(m_document, &TAudioObject::SignalUpdatedSelectedRange, this, &TWaveView::_UpdatedSelectionRange);
    connect(m_document, &TAudioObject::SignalNewSize, this, &TWaveView::_UpdatedSelectionRange);
    connect(m_document, &TAudioObject::SignalUpdatedSampleRate, this, &TWaveView::_UpdatedSelectionRange);
    connect(m_document, &TAudioObject::SignalUpdatedBitFormat, this, &TWaveView::_UpdatedAudioProperties);
    connect(m_document, &TAudioObject::SignalUpdatedSampleRate, this, &TWaveView::_UpdatedAudioProperties);
  }
  // The cursor and selection texts are written in the main pane's ruler format, so they must be
  // rebuilt when that format changes even though the document has not.
  connect(this, &TWaveView::SignalNewTimeFormat, this, &TWaveView::_UpdatedCursorPosition);
  connect(this, &TWaveView::SignalNewTimeFormat, this, &TWaveView::_UpdatedSelectionRange);
  // Fills the labels once by hand, as none of the signals connected above has fired for this view
  // yet.
  _UpdatedCursorPosition();
  _UpdatedSelectionRange();
  _UpdatedSceneZoomingX();
  _UpdatedAudioProperties();
}

void TWaveView::SetupMasterSectionButton()
{
  m_masterSectionButton = new QToolButton(m_statusBar);
  m_masterSectionButton->setIconSize(QSize(12, 12));
  m_masterSectionButton->setFixedSize(18, 18);
  m_masterSectionButton->setAutoRaise(true);
  m_masterSectionButton->setToolTip(tr("Bypass Master Section"));
  m_masterSectionButton->setWhatsThis(tr(
      "If this button is activated, the Master Section is ignored. If the button is deactivated, the audio "
      "is played through the Master Section."));
  if (m_document)
  {
    // A click goes only to the document. The button is brought up to date by the document's
    // SignalUseMasterSection, so it also follows changes made elsewhere.
    connect(m_masterSectionButton, &QToolButton::clicked, m_document, &TAudioObject::_ToggleUseMasterSection);
    connect(m_document, &TAudioObject::SignalUseMasterSection, this, &TWaveView::_UseMasterSection);
  }
  _UseMasterSection();
}

void TWaveView::GroupStatusBarButtons()
{
  AddStatusBarGroups(m_statusBar, m_mousePositionLabel,
                     {m_cursorLabel, m_selectionLabel, m_zoomLabel, m_propertiesLabel},
                     m_masterSectionButton);
}

void TWaveView::_UpdatedMainControlXZoom() {}

// Picks a style entry from the file's name, extension, sample rate, bit depth and channel count
// and gives its index to both panes. It runs at construction, when the style conditions change and
// when the document reports a possible switch.
void TWaveView::_SelectStyle()
{
  if (!m_document)
    return;
  TStyleSubject subject;
  QString const title = m_document->GetTitle(1);
  subject.title = QFileInfo(title).completeBaseName();
  subject.extension = StyleExtensionOf(title);
  subject.sampleRate = int(m_document->m_sampleRate);
  // The sign of the stored bit depth is dropped, so -32 and 32 are matched as the same depth.
  subject.bitsPerSample = std::abs(int(m_document->m_bitsPerSample));
  subject.channels = int(m_document->m_channelCount);
  WaveStyleEntry(0);
  int const index = ChooseWaveStyleEntry(g_waveStyles, subject);
  for (TWaveControl* pane : {m_mainWaveControl, m_topWaveControl})
  {
    // A pane that already has the index is skipped, which keeps repeated calls quiet. The signal
    // is sent once for each pane that changes and goes through the shared style signals, so other
    // open views receive it too.
    if (pane->GetStyleIndex() == index)
      continue;
    pane->SetStyleIndex(index);
    emit GetWaveStyleSignals().SignalUpdatedWaveStyle(EChangeStyleIndex);
  }
}

void TWaveView::_UpdatedWaveStyle(EChange change)
{
  for (TWaveControl* pane : {m_mainWaveControl, m_topWaveControl})
  {
    pane->GetScene()->_ForceUpdate(change);
    pane->GetLevelRuler()->_UpdatedWaveStyle(change);
  }
}

void TWaveView::_ChangedMouseFramePosition(TWaveScene* scene, frame_t frame, int y)
{
  // A negative frame, or no scene, means there is no position to show, and the label is blanked
  // with a single space.
  if (frame < 0 || !scene)
  {
    m_mousePositionLabel->setText(QStringLiteral(" "));
    return;
  }
  QString text = scene->GetRulerFormat().PositionToString(frame, true, 0);
  QString const level = scene->LevelTextAt(y);
  if (!level.isEmpty())
    text += QStringLiteral(", ") + level;
  m_mousePositionLabel->setText(text);
}

void TWaveView::_UpdatedCursorPosition()
{
  // Both this text and the selection text use the main scene's ruler format, even when the
  // overview has a different one.
  if (m_document)
    m_cursorLabel->setText(
        GetMainScene()->GetRulerFormat().PositionToString(m_document->GetCursorPosition(), true, 0));
}

void TWaveView::_UpdatedSelectionRange()
{
  if (!m_document)
    return;
  TTimeRulerFormat const& format = GetMainScene()->GetRulerFormat();
  // Without a selection the label shows the length of the whole file; the icon changes along with
  // the meaning of the number.
  if (!m_document->HasSelection())
  {
    m_selectionLabel->SetIconByName(QStringLiteral("horizontal_ruler 12"));
    m_selectionLabel->setText(format.LengthToString(m_document->GetLength()));
  }
  else
  {
    m_selectionLabel->SetIconByName(QStringLiteral("wave_selection 12"));
    m_selectionLabel->setText(format.LengthToString(m_document->GetSelectionLength()));
  }
}

void TWaveView::_UpdatedAudioProperties()
{
  if (!m_document)
    return;
  QString text = m_document->TSamplePattern::GetDescription(true) + QLatin1Char(' ') +
                 QStringFromSampleRate(int(m_document->m_sampleRate));
  // A bit rate of 0 adds nothing to the text. Others are divided as integers, so 192000 shows as
  // 192 kbps and 127999 as 127.
  if (int32_t const bitRate = m_document->GetFileType().properties.bitRate; bitRate != 0)
    text += QString::asprintf(" [%d kbps]", int(bitRate / 1000));
  m_propertiesLabel->setText(text);
}

void TWaveView::_UpdatedSceneZoomingX()
{
  m_zoomLabel->setText(GetMainScene()->GetZoom().ToString());
}

void TWaveView::_UpdatedMusicKey() {}

void TWaveView::_UseMasterSection()
{
  UpdateMasterSectionButton(false);
}

void TWaveView::_ActEditWaveProperties(TActionRegistry const* ar)
{
  // With a registry, IsExecuteContext is told whether a document exists and decides if the command
  // goes on to the dialog. A null registry skips that question, which leaves the document check
  // below as the only guard.
  if (ar && !ar->IsExecuteContext(m_document != nullptr, false, nullptr, nullptr))
    return;
  if (!m_document)
    return;
  TMainWorkspace* const workspace = GetMainWorkspace();
  // The dialog belongs to the main window when there is one, otherwise to this view.
  EditWaveProperties(workspace ? static_cast<QWidget*>(workspace) : this,
                     workspace ? &workspace->GetActionRegistry() : nullptr, m_document);
}

void TWaveView::_OperationDone(QString const& mess, int recommendedReadTimeAsMs, int)
{
  m_statusBar->showMessage(mess, recommendedReadTimeAsMs);
}

void TWaveView::_UserResizedSplitter()
{
  // Qt sends splitterMoved for drags of the handle and not for setSizes, so this list holds sizes
  // the user chose and stays empty until the first drag.
  m_splitterSizes = m_waveControls->sizes();
}

// Links the panes in both directions or cuts both links. When switching on, the pane passed in
// sets the common range by pushing its own to the other; with a null pane nothing is pushed. A
// call that changes nothing returns early and pushes nothing either.
void TWaveView::SetSyncViews(bool on, TWaveControl* pane)
{
  if (on == m_syncViews)
    return;
  m_syncViews = on;
  m_topWaveControl->SetLinkedControl(on ? m_mainWaveControl : nullptr);
  m_mainWaveControl->SetLinkedControl(on ? m_topWaveControl : nullptr);
  if (pane && on)
    pane->PushRangeToLinked();
}

void UpdateWaveToolActions()
{
  // Tool actions are left alone once the application object is being destroyed, as views may still
  // be closing then.
  if (QCoreApplication::closingDown())
    return;
  for (char const* name : {"ActWaveToolTimeSelection", "ActWaveToolPlay", "ActWaveToolZoom"})
    TWaveView::UpdateAction(name);
}

void TWaveView::UpdateAction(QByteArray const& name)
{
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    workspace->GetActionRegistry().UpdateMappedAction(name);
}

void TWaveView::SetTool(int tool)
{
  // The counter is shared by all views. A call that arrives while a tool change is still notifying
  // is dropped, not queued, so the outer call's tool stays in force.
  if (s_toolDepth > 0)
    return;
  ++s_toolDepth;
  // Stored before the notifications, so that whoever reads the tool in response gets the new one.
  m_tool = tool;
  if (tool == 0 && m_document)
    m_document->NotifyViews(0);
  UpdateWaveToolActions();
  --s_toolDepth;
}

void TWaveView::SetGestureTool(int tool)
{
  // Holds a tool for the length of a gesture; -1 means none. While set, it outranks both the
  // modifier keys and the tool chosen with SetTool.
  m_gestureTool = tool;
  UpdateWaveToolActions();
}

// Works out the tool at the moment of the call: a gesture's tool first, then Alt, which gives 1,
// then Ctrl on its own. In the main pane Ctrl gives 2 and no modifier gives m_tool; in the
// overview Ctrl gives 0 and no modifier gives 2, so m_tool never affects the overview. Ctrl with
// Shift does not count as Ctrl alone, so the main pane then keeps m_tool.
int TWaveView::GetPaneTool(bool mainPane) const
{
  if (m_gestureTool != -1)
    return m_gestureTool;
  Qt::KeyboardModifiers const modifiers = QGuiApplication::keyboardModifiers();
  if (modifiers & Qt::AltModifier)
    return 1;
  bool const controlAlone =
      (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier)) == Qt::ControlModifier;
  if (mainPane)
    return controlAlone ? 2 : m_tool;
  return controlAlone ? 0 : 2;
}

std::unique_ptr<TWaveViewMemento> TWaveView::GetMemento() const
{
  auto memento = std::make_unique<TWaveViewMemento>();
  // Sizes from the user's last drag are preferred; before any drag the list is empty and the
  // splitter's current sizes are taken.
  QList<int> const sizes = m_splitterSizes.size() == 2 ? m_splitterSizes : m_waveControls->sizes();
  if (sizes.size() == 2)
  {
    memento->m_overviewHeight = sizes[0];
    memento->m_mainHeight = sizes[1];
  }
  memento->m_syncViews = m_syncViews;
  m_mainWaveControl->GetScene()->GrabMemento(memento->m_mainMemento);
  m_topWaveControl->GetScene()->GrabMemento(memento->m_overviewMemento);
  return memento;
}

void TWaveView::ApplyMemento(TWaveViewMemento const& memento)
{
  // Applies the pane heights only, under the same test as the constructor. The sync flag and the
  // panes' own mementos are used only at construction.
  if (memento.m_mainHeight > 0 && memento.m_overviewHeight >= 0)
    m_waveControls->setSizes({memento.m_overviewHeight, memento.m_mainHeight});
}

// Switches the window between editing and processing: while disabled, the labels give way to the
// progress control, the scenes take no input and the tab spins. Each call with false needs a later
// one with true to bring the labels and scenes back.
void TWaveView::EnableEdit(bool enable, int editingType)
{
  if (!enable)
    m_statusBar->clearMessage();
  GetProgressControl().Reset(!enable, editingType);
  for (QWidget* label : {static_cast<QWidget*>(m_mousePositionLabel), static_cast<QWidget*>(m_cursorLabel),
                         static_cast<QWidget*>(m_selectionLabel), static_cast<QWidget*>(m_zoomLabel),
                         static_cast<QWidget*>(m_propertiesLabel)})
    label->setVisible(enable);
  m_mainWaveControl->GetScene()->setEnabled(enable);
  m_topWaveControl->GetScene()->setEnabled(enable);
  // The tab spins while the document is being processed, so a group showing another tab tells too.
  for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    if (auto* const group = qobject_cast<TFileTabGroup*>(up))
    {
      // Only the nearest enclosing tab group is told, and the loop stops there.
      group->GetTabGroupBar()->SetBusySpin(group->indexOf(this), !enable);
      break;
    }
}

void TWaveView::DeferRedraw(bool defer)
{
  ScheduleRedraw(defer);
  m_mainWaveControl->RequestRepaint(defer);
  m_topWaveControl->RequestRepaint(defer);
}

void TWaveView::RedrawContent(bool)
{
  // Nothing is painted under the backstage view: the panes paint when its hiding exposes them.
  if (IsMainWindowCoveredByBackstage())
    return;
  // A blink changes nothing but the cursor: its columns are all that is painted again.
  if (IsBlinkRedraw())
  {
    // This is reached only for a blink; any other redraw goes on to the two calls at the end.
    m_mainWaveControl->GetScene()->RepaintEditCursor();
    m_topWaveControl->GetScene()->RepaintEditCursor();
    return;
  }
  m_mainWaveControl->RedrawUnlessCovered();
  m_topWaveControl->RedrawUnlessCovered();
}

// Turns the document's message numbers into scene work. Message 0 invalidates the image, or just
// the ruler if a is 1008; 1000, 1001, 1002 and 1007 repaint; 1005 sets the playback position from
// a and b; 1008 repaints the ruler. Unknown numbers do nothing, yet the result is still true.
bool TWaveView::OnViewMessage(int message, int64_t a, int64_t b)
{
  QList<TWaveScene*> scenes{GetMainScene()};
  if (TWaveScene* const overview = GetOverviewScene())
    scenes << overview;
  for (TWaveScene* scene : scenes)
  {
    switch (message)
    {
    case 0:
      if (a == 1008)
        scene->InvalidateRuler();
      else
        scene->InvalidateImage();
      break;
    case 1000:
    case 1001:
    case 1002:
    case 1007:
      scene->update();
      break;
    case 1005:
      scene->SetPlaybackPosition(a, b, true, true);
      break;
    case 1006:
      // The pair -1, -1 stands for no playback position and removes the one set by message 1005.
      scene->SetPlaybackPosition(-1, -1, true, true);
      break;
    case 1008:
      scene->RepaintRuler();
      break;
    default:
      break;
    }
  }
  // Kept outside the loop because these concern the view as a whole: they must run once, not once
  // per scene. Messages 1005 and 1006 also refresh the tab icon, which depends on whether the
  // document is being played.
  if (message == 1003)
    ScheduleRedraw(false);
  else if (message == 1004)
    ScheduleRedraw(true);
  else if (message == 1005 || message == 1006)
    RefreshTabIcon();
  return true;
}

void TWaveView::closeEvent(QCloseEvent* event)
{
  event->accept();
}

void TWaveView::EnsureFrameVisible(frame_t frame, int mode)
{
  m_mainWaveControl->EnsureFrameVisible(frame, mode);
}

void TWaveView::ScrollToFrame(frame_t frame, bool forced)
{
  m_mainWaveControl->ScrollToFrame(frame, forced);
}

frame_t TWaveView::PixelsToFrames(int pixels) const
{
  return m_mainWaveControl->FramesInPixels(pixels);
}

QIcon TWaveView::TabIcon() const
{
  TAudioObject const* const document = GetAudioObject();
  TWorkspaceApplication const* const application = GetWorkspaceApplication();
  // The sequencer icon is used only while the document is not playing; during playback the base
  // class chooses the icon.
  if (document && !document->IsBeingPlayed() && application &&
      application->IsSequencerDocument(document->GetId()))
  {
    // Kept to the process's end: pixmaps must not go after the application object.
    static QIcon const* const icon = new QIcon(Icon(QStringLiteral("orvane 16")));
    return *icon;
  }
  return TAudioObjectWidget::TabIcon();
}

bool TWaveView::IsViewVisible() const
{
  return isVisible();
}

frame_t TWaveView::TakePendingScrollFrame()
{
  // Reads and clears in one step, so a pending scroll is carried out once: a second call returns
  // -1, meaning nothing is pending.
  frame_t const frame = m_pendingScrollFrame;
  m_pendingScrollFrame = -1;
  return frame;
}

void TWaveView::MoveCursorBySteps(int direction, int unit, double amount)
{
  if (m_mainWaveControl)
    m_mainWaveControl->MoveCursorBySteps(direction, unit, amount);
}

void TWaveView::MoveCursorRemotely(int direction, int mode, double magnitude)
{
  MoveCursorContinuously(direction, mode, magnitude);
}

TTimeRulerFormat TWaveView::GetTimeRulerFormat() const
{
  return GetMainScene()->GetRulerFormat();
}

QString TWaveView::FormatPosition(frame_t frame) const
{
  return m_mainWaveControl->PositionText(frame);
}

QByteArray TWaveView::GetViewMemento() const
{
  return GetMemento()->ToBytes();
}

bool TWaveView::GetControlSnapshot(TWaveControlSnapshot& snapshot) const
{
  // The argument is both input and output: its m_kind is read to choose what to capture, and then
  // the whole snapshot is overwritten. The caller must set m_kind beforehand.
  snapshot = m_mainWaveControl->CaptureSnapshot(snapshot.m_kind);
  return true;
}

void TWaveView::ApplyControlSnapshot(TWaveControlSnapshot const& snapshot)
{
  // Restores only the selection, the visible range and the cursor.
  snapshot.ApplyTo(*m_mainWaveControl, ENavigationSelection | ENavigationVisibleRange | ENavigationCursor);
}

TDocument* TWaveView::CopyRangeToNewDocument(TFrameRange const* range, uint64_t channels, bool allowMerge,
                                             bool mergeFlag, TFilePlacement const& placement)
{
  // The leading :: selects the free function; without it the name would resolve to this member.
  return ::CopyRangeToNewDocument(GetMainWorkspace(), m_document, 0, 10, range, allowMerge, mergeFlag,
                                  channels, placement);
}

void TWaveView::SetTransportRange(TPlaybackHints const& range, int partMask)
{
  GetMainScene()->SetTransportRange(range, partMask);
}

// Copies only the parts named in the mask into the main scene's format: 1 is the origin, 2 the
// unit with its time formats, 4 the metrics with the bytes per frame. A mask of 5 thus changes
// origin and metrics and keeps the unit.
void TWaveView::SetTimeRulerFormat(TTimeRulerFormat const& format, int partsMask)
{
  TTimeRulerFormat& ruler = GetMainScene()->GetRulerFormat();
  if (partsMask & 1)
    ruler.originOffset = format.originOffset;
  if (partsMask & 2)
  {
    ruler.unit = format.unit;
    ruler.timeFormat = format.timeFormat;
    ruler.timecodeFormat = format.timecodeFormat;
    ruler.clockFormat = format.clockFormat;
  }
  // Metrics that fail the check are passed over without notice, while the other requested parts
  // still take effect.
  if ((partsMask & 4) && AreRulerMetricsSound(format.metrics))
  {
    ruler.metrics = format.metrics;
    ruler.bytesPerFrame = format.bytesPerFrame;
  }
  GetMainScene()->InvalidateImage();
}

bool TWaveView::EditTimeRulerFormat(QWidget* parent, TWaveControl* pane, frame_t cursor, int page)
{
  if (!pane)
    return false;
  TWaveScene* const scene = pane->GetScene();
  // A reference to the pane's live format, so what the dialog writes to it needs no copying back,
  // only a new image.
  TTimeRulerFormat& format = scene->GetRulerFormat();
  if (!ExecTimeFormatDialog(parent, m_document, format, cursor, page))
    return false;
  scene->InvalidateImage();
  // The status bar texts follow the main pane's format, so only a change there is announced, first
  // to this view's labels and then through the workspace. A change in the overview stays local to
  // it.
  if (pane == m_mainWaveControl)
  {
    emit SignalNewTimeFormat(format.timeFormat);
    if (TMainWorkspace* const workspace = GetMainWorkspace())
      emit workspace->GetNotifier().SignalNewTimeFormat(ETimeFormat(format.timeFormat), format.metrics);
  }
  return true;
}

TDocViewMimeData* TWaveView::CreateDragData()
{
  return new TDocViewMimeData(m_document, QByteArrayLiteral("Wave"), this, TFilePlacement::DefaultValid());
}

void TWaveView::_DragStart()
{
  // exec() runs until the drop or cancel, and the drag object may be gone by then. The QPointer
  // turns null in that case, which the check before deleteLater relies on.
  QPointer<QDrag> const drag = new QDrag(this);
  drag->setMimeData(CreateDragData());
  // The drag picture is the window itself scaled to 160 pixels wide; at the initial 823 by 620 it
  // becomes about 120 high.
  drag->setPixmap(grab().scaledToWidth(160, Qt::SmoothTransformation));
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
  if (drag)
    drag->deleteLater();
}

IMarkerPositionSnap const* TWaveView::GetMarkerPositionSnap() const
{
  // The main pane itself implements the snapping, so the pointer is valid only as long as this
  // view lives, and the caller must not delete it.
  return m_mainWaveControl;
}
