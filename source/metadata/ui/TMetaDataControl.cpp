/*
 * Shows the meta-data of the focused wave or montage as rich text next to its picture, and
 * refreshes it when the workspace reports a new document or changed meta-data. BuildContents makes
 * the widgets and connects the signals; after that a refresh runs through ShowMetaDataOfDocument,
 * which picks a type record, and UpdateMetaDataPreview, which turns the record into text and a
 * pixmap. The pixmap is kept at full size: _UpdateSizes derives the label's size hint from it, and
 * _UpdatePixmap draws it again when the label is resized. The methods that fill or arrange the
 * panel call EnsureContents first, because the widgets may not exist yet.
 */
#include "source/metadata/ui/TMetaDataControl.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/ToolTips.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataSummary.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/metadata/id3/Id3MetaDataKeys.h"
#include "source/metadata/ui/TPictureLabel.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"
#include "source/montage/TMontage.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{
void TriggerEditAction()
{
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    workspace->GetActionRegistry().TriggerAction("ActEditMetaData");
}
} // namespace

// ---- TMetaDataPreview ----

TMetaDataPreview::TMetaDataPreview(QWidget* parent, bool withButton) : QPlainTextEdit(parent)
{
  setProperty("_ambrel_ColorThemeAware", true);
  setFrameShape(QFrame::NoFrame);
  setUndoRedoEnabled(false);
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  if (withButton)
  {
    // The button is a child of the view and in no layout, so it floats over the text and stays
    // where PlaceEditButton last put it.
    m_editButton = new QToolButton(this);
    m_editButton->setIcon(Icon(QStringLiteral("settings 16")));
    m_editButton->setText(QCoreApplication::translate("TMetaDataControl", "Edit..."));
    m_editButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_editButton->adjustSize();
  }
}

void TMetaDataPreview::PlaceEditButton()
{
  if (!m_editButton)
    return;
  m_editButton->setEnabled(HasActiveAudioObject());
  if (m_empty)
  {
    m_editButton->move(4, 4);
    return;
  }
  // Keeps a margin of 4 pixels: a view 400 wide with a button 80 wide gives x = 400 - 80 - 4 =
  // 316, less the width of a visible vertical scroll bar.
  int x = width() - m_editButton->width() - 4;
  int y = height() - m_editButton->height() - 4;
  if (verticalScrollBar()->isVisible())
    x -= verticalScrollBar()->width();
  if (horizontalScrollBar()->isVisible())
    y -= horizontalScrollBar()->height();
  m_editButton->move(x, y);
}

void TMetaDataPreview::mouseDoubleClickEvent(QMouseEvent*)
{
  // No word selection: a double click is the edit command, where the view has one.
  if (m_editButton)
    TriggerEditAction();
}

void TMetaDataPreview::resizeEvent(QResizeEvent* event)
{
  PlaceEditButton();
  QPlainTextEdit::resizeEvent(event);
}

// ---- TMetaDataControl ----

TMetaDataControl::TMetaDataControl(QWidget* parent, bool inToolWindow)
    : TToolPanel(parent), m_inToolWindow(inToolWindow)
{
  SetTabPanelDescription(
      {"MetaDataWindow",
       QCoreApplication::translate("TMetaDataControl", "<color1>META</color1><color2>DATA</color2>"),
       Icon(QStringLiteral("label 12")), inToolWindow ? 91 : 2});
  setWindowTitle(QCoreApplication::translate("TMetaDataControl", "Meta-Data"));
  setFrameShape(QFrame::StyledPanel);
  setMinimumSize(40, 40);
  SetWhatsThisLinkToManual(this, QCoreApplication::translate("TMetaDataControl", "Meta-data window"),
                           QStringLiteral("meta_data.html"));
  // The tool window makes its view when first shown; the Info page shows the embedded form at once.
  if (!inToolWindow)
    EnsureContents();
}

void TMetaDataControl::BuildContents()
{
  bool const inToolWindow = m_inToolWindow;
  auto* const layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_preview = new TMetaDataPreview(this, inToolWindow);
  // Queued, so the edit command starts from the event loop after the button has finished handling
  // its click.
  if (QToolButton* const button = m_preview->GetEditButton())
    connect(button, &QToolButton::clicked, this, &TMetaDataControl::_EditMetaData, Qt::QueuedConnection);
  SetWidgetBackgroundIcon(m_preview->viewport(), QStringLiteral("label 32"), 2,
                          inToolWindow ? QString()
                                       : QCoreApplication::translate("TMetaDataControl", "Meta-Data"));
  m_pictureLabel = new TPictureLabel(this);
  m_pictureLabel->m_transformation = Qt::FastTransformation;
  // The layout gives the label the size _UpdateSizes asks for (an ignored hint left it 16 pixels wide).
  m_pictureLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  m_pictureLabel->hide();
  m_layout = layout;
  ArrangeContent(!inToolWindow);

  connect(m_pictureLabel, &TPictureLabel::SignalResized, this, &TMetaDataControl::_UpdatePixmap);
  if (inToolWindow)
    connect(m_pictureLabel, &TPictureLabel::SignalDoubleClick, this, &TMetaDataControl::_EditMetaData,
            Qt::QueuedConnection);
  if (TMainWorkspace* const workspace = GetMainWorkspace())
  {
    connect(workspace, &TMainWorkspace::SignalMetaDataChanged, this,
            &TMetaDataControl::_UpdateCurrentContents);
    if (TEditArea* const area = workspace->GetEditArea())
      connect(area, &TEditArea::SignalNewFocusedDocument, this, &TMetaDataControl::_OnNewFocusedDocument);
  }
  // The connections above only report later changes, so the document that is already active must
  // be fetched once here.
  _UpdateCurrentContents();
}

QSize TMetaDataControl::minimumSizeHint() const
{
  QSize const own = TToolPanel::minimumSizeHint();
  return {std::max(own.width(), 300), std::max(own.height(), 100)};
}

void TMetaDataControl::ArrangeContent(bool vertical)
{
  EnsureContents();
  // Only the places change: the sizing of the picture stays the one of the panel's form.
  m_layout->removeWidget(m_pictureLabel);
  // Taking a widget out of the layout neither hides nor deletes it; both are added again at once,
  // since a widget left in its old cell would overlap the new arrangement.
  m_layout->removeWidget(m_preview);
  m_layout->addWidget(m_pictureLabel, 0, 0);
  m_layout->addWidget(m_preview, vertical ? 1 : 0, vertical ? 0 : 1);
}

void TMetaDataControl::ShowMetaDataOfDocument(TDocument* document)
{
  if (auto* const wave = qobject_cast<TWave*>(document))
  {
    // A wave without an audio file does not return here; it goes on to the checks below.
    if (TAudioFile const* const file = wave->GetAudioFile())
    {
      UpdateMetaDataPreview(&file->GetTypeRecord(), wave->m_sampleRate);
      return;
    }
  }
  if (auto* const montage = qobject_cast<TMontage*>(document))
  {
    // This record is a local made from the render format. It lives only for the call, so
    // UpdateMetaDataPreview must not keep the pointer.
    TAudioFileType const type(montage->GetRenderFormat().ToValues());
    UpdateMetaDataPreview(&type, montage->m_sampleRate);
    return;
  }
  UpdateMetaDataPreview(nullptr, 0);
}

void TMetaDataControl::UpdateMetaDataPreview(TAudioFileType const* type, int sampleRate)
{
  EnsureContents();
  m_pixmap = QPixmap();
  QString text;
  QImage picture;
  QString const colour = GetModernStyleData().Color(EStyleAccent).name();
  if (type && type->type == EFileTypeWave)
    MetaDataSummaryText(type->properties.metaData, sampleRate, text, colour, &picture);
  else if (type && type->module && type->module->EditMetaData)
  {
    // The record is const but the module wants a pointer it may write through, so it gets a copy.
    // A result other than 0 leaves the text empty.
    TFIO_FileProperties properties = type->properties;
    QString description;
    if (type->module->EditMetaData(0, &properties, 4, 0, &description) == 0)
      text = EnsureRichText(description);
    if ((type->kind == EFileTypeMpeg3 || type->kind == EFileTypeMpeg4) &&
        !type->properties.metaData.isEmpty())
      MapId3v2Frames(GetId3Chunk(type->properties.metaData), text, &picture, nullptr, colour);
  }
  if (!picture.isNull())
    m_pixmap = QPixmap::fromImage(picture);
  // Must come before PlaceEditButton, which reads this flag to choose the button's corner.
  m_preview->SetEmpty(text.isEmpty());
  m_preview->viewport()->setProperty("BackgroundDisplayOptions", text.isEmpty() ? 2 : 1);
  m_preview->PlaceEditButton();
  m_preview->clear();
  m_preview->appendHtml(text);
  // Appending leaves the text cursor untouched by design of this call, so the view is sent to the
  // top explicitly and a long text starts with its first line.
  m_preview->moveCursor(QTextCursor::Start);
  TRiffMetaDataDialog::ShowPictureInLabel(m_pictureLabel, m_pixmap, true, nullptr);
  _UpdateSizes();
}

void TMetaDataControl::resizeEvent(QResizeEvent* event)
{
  TToolPanel::resizeEvent(event);
  // Runs once the current event is done, so the sizes are computed from the settled geometry. With
  // the panel as context object, the call is dropped if the panel is destroyed first.
  QTimer::singleShot(0, this, &TMetaDataControl::_UpdateSizes);
}

void TMetaDataControl::_UpdateSizes()
{
  // A resize can arrive before the tool window has been shown, when there is no label yet.
  if (!HasContents())
    return;
  if (m_pixmap.isNull())
  {
    m_pictureLabel->hide();
    return;
  }
  QSize hint(-1, -1);
  QSize const picture = m_pixmap.size();
  if (!m_inToolWindow)
  {
    if (picture.width() > 0)
    {
      // Embedded form: fit to the width, then cap at half the height. In a panel 300 by 400, a
      // picture of 600 by 600 gives w = 300 and h = 300, and the hint becomes 300 by 200.
      int const w = std::min(picture.width(), width());
      int const h = int(std::lround(double(picture.height()) * w / picture.width()));
      hint = QSize(w, std::min(h, height() / 2));
    }
  }
  else if (picture.height() > 0)
  {
    // Tool window: fit to the height, then cap at half the width. In a panel 500 by 200, a picture
    // of 800 by 400 gives h = 200 and w = 400, and the hint becomes 250 by 200.
    int const h = std::min(picture.height(), height());
    int const w = int(std::lround(double(picture.width()) * h / picture.height()));
    hint = QSize(std::min(w, width() / 2), h);
  }
  m_pictureLabel->m_sizeHint = hint;
  m_pictureLabel->show();
  m_pictureLabel->updateGeometry();
}

void TMetaDataControl::_UpdatePixmap()
{
  // Starts from the stored pixmap and not from what the label shows, so repeated resizing does not
  // add up scaling losses.
  TRiffMetaDataDialog::ShowPictureInLabel(m_pictureLabel, m_pixmap, true, nullptr);
}

void TMetaDataControl::_EditMetaData()
{
  TriggerEditAction();
}

void TMetaDataControl::_OnNewFocusedDocument(TDocument*, TDocument* document)
{
  ShowMetaDataOfDocument(document);
}

void TMetaDataControl::_UpdateCurrentContents()
{
  TView* const view = GetActiveView();
  ShowMetaDataOfDocument(view ? view->GetDocument() : nullptr);
}
