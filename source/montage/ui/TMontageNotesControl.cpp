#include "source/montage/ui/TMontageNotesControl.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TRichTextEditor.h"
#include "platform/ambrel/TView.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/montage/TMontage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

TMontageNotesControl::TMontageNotesControl(QWidget* parent, bool deferContents) : TToolPanel(parent)
{
  setObjectName(QStringLiteral("NotesWindow"));
  SetTabPanelDescription({"NotesWindow",
                          QCoreApplication::translate("TMontageNotesControl", "<color1>NOTES</color1>"),
                          Icon(QStringLiteral("notes 12")), kDockFeatures});
  if (!deferContents)
    EnsureContents();
}

void TMontageNotesControl::BuildContents()
{
  m_editor = new TRichTextEditor(this);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_editor);
  m_editor->GetTextEdit()->setReadOnly(true);
  connect(m_editor->GetTextEdit(), &QTextEdit::textChanged, this, &TMontageNotesControl::_TextChanged);
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    if (TEditArea* const area = workspace->GetEditArea())
      connect(area, &TEditArea::SignalNewFocusedDocument, this, &TMontageNotesControl::_OnNewFocusedDocument);
  // Built after the montage got the focus: it shows that montage at once.
  if (TView* const view = GetActiveView())
    _OnNewFocusedDocument(nullptr, view->GetDocument());
}

TRichTextEditor* TMontageNotesControl::GetEditor() const
{
  EnsureContents();
  return m_editor;
}

QSize TMontageNotesControl::sizeHint() const
{
  return QSize(500, 150);
}

QSize TMontageNotesControl::minimumSizeHint() const
{
  // The editor scrolls: like the Markers window it shares the bottom dock with, it asks no more
  // height than the screen leaves, so that the main window fits a laptop's screen.
  QScreen const* const shownOn = screen();
  return QSize(300,
               TMarkersControl::MinimumHeightForScreen(shownOn ? shownOn->availableSize().height() : 1024));
}

TMontage* TMontageNotesControl::GetShownMontage() const
{
  return qobject_cast<TMontage*>(m_shown.data());
}

void TMontageNotesControl::_OnNewFocusedDocument(TDocument*, TDocument* document)
{
  // Until its editor is made the window follows nothing: making it shows the montage then in focus.
  if (!m_editor)
    return;
  auto* const montage = qobject_cast<TMontage*>(document);
  QSignalBlocker const blocker(m_editor->GetTextEdit());
  m_shown = montage;
  if (montage)
    m_editor->SetText(montage->GetNotes());
  else
    m_editor->SetText(QString());
  m_editor->GetTextEdit()->setReadOnly(!montage);
}

void TMontageNotesControl::_TextChanged()
{
  TMontage* const montage = GetShownMontage();
  if (!montage)
    return;
  if (!montage->IsChanged())
    montage->_SetChangedStatus(true);
  montage->SetNotes(m_editor->RichText());
}
