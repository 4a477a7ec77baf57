// The ID3 page of the meta-data editor: the ID3v1 fields, the ID3v2 frame table with the main comment
// and the lyrics, and the pictures. Table cells carry their frame bodies byte for byte (role 256), so
// an edit changes only the frame it belongs to.
#include "core/files/TFile.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TLineEditItemDelegate.h"
#include "source/metadata/id3/Id3FrameTable.h"
#include "source/metadata/id3/Id3MetaDataKeys.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "source/metadata/id3/Mp4AtomTags.h"
#include "source/metadata/ui/TPictureLabel.h"
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace
{
// Shared by all dialogs of the process, so a newly opened editor starts with the choice last made
// through _FitToWindow.
bool g_fitToWindow = true;

int const kBodyRole = 256;

// Raises a depth counter for the life of the guard.
class TDepthGuard
{
public:
  // Counting instead of a flag lets guards nest: _Id3TextChanged holds depth 1 while
  // EnsureEmptyTxxxRow goes to 2 and back, and the outer guard still holds.
  explicit TDepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~TDepthGuard() { --m_depth; }
  TDepthGuard(TDepthGuard const&) = delete;
  TDepthGuard& operator=(TDepthGuard const&) = delete;

private:
  int& m_depth;
};

// Raises the label's busy counter, so that the resize a placing causes does not place it again.
class TBusyGuard
{
public:
  explicit TBusyGuard(TPictureLabel* label) : m_label(label) { ++m_label->m_busy; }
  ~TBusyGuard() { --m_label->m_busy; }
  TBusyGuard(TBusyGuard const&) = delete;
  TBusyGuard& operator=(TBusyGuard const&) = delete;

private:
  TPictureLabel* m_label;
};

// One entry of the picture type box. The type goes in as item data, since the gap at 2 shifts the
// positions: type 3 sits at index 2.
struct TPictureTypeItem
{
  int type;
  char const* text;
};

// Type 2 (other file icon) is not offered.
TPictureTypeItem const kPictureTypes[] = {
    {0, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Other")},
    {1, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "32x32 Pixels File Icon (PNG Only)")},
    {3, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Cover (Front)")},
    {4, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Cover (Back)")},
    {5, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Leaflet Page")},
    {6, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Media (e.g. Label Side of CD)")},
    {7, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Lead Artist")},
    {8, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Artist")},
    {9, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Conductor")},
    {10, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Band/Orchestra")},
    {11, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Composer")},
    {12, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Text Writer")},
    {13, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Recording Location")},
    {14, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "During Recording")},
    {15, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "During Performance")},
    {16, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Video Screen Capture")},
    {17, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Reserved")},
    {18, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Illustration")},
    {19, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Band/Artist Logo")},
    {20, QT_TRANSLATE_NOOP("TRiffMetaDataDialog", "Publisher/Studio Logo")},
};

QTableWidgetItem* FixedItem(QString const& text)
{
  auto* const item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

// The bar's position is the picture's index. It is also 0 with no pictures, so callers check it
// against the list.
int ShownPicture(QScrollBar const* bar)
{
  return bar->value();
}
} // namespace

void TRiffMetaDataDialog::SetUpId3Page()
{
  QHeaderView* const header = m_id3v2Table->horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::Interactive);
  header->setSectionResizeMode(1, QHeaderView::Interactive);
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  header->setSectionsClickable(false);
  QHeaderView* const rows = m_id3v2Table->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::ResizeToContents);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(rows->minimumSectionSize());
  // Queued, so that the cell editor opens from the event loop after the table has finished
  // handling the key or click that activated the cell.
  connect(m_id3v2Table, &QTableWidget::activated, this, &TRiffMetaDataDialog::_EditId3Text,
          Qt::QueuedConnection);
  connect(m_id3v2Table, &QTableWidget::cellChanged, this, &TRiffMetaDataDialog::_Id3TextChanged);
  m_id3v2Table->setItemDelegateForColumn(1, new TLineEditItemDelegate(m_id3v2Table, false, m_context));
  auto* const values = new TLineEditItemDelegate(m_id3v2Table, true, m_context);
  m_id3v2Table->setItemDelegateForColumn(2, values);
  connect(values, &TLineEditItemDelegate::SignalWantObjectName, this, &TRiffMetaDataDialog::_ObjectName);

  {
    QSignalBlocker const genreBlocker(m_genre);
    QSignalBlocker const typeBlocker(m_pictureType);
    m_genre->clear();
    // The item data is the genre byte, and 255 stands for none. The empty item shifts the rest by
    // one: genre 17 sits at index 18.
    m_genre->addItem(QString(), 255);
    QStringList const& genres = Id3v1GenreNames();
    for (int i = 0; i < genres.size(); ++i)
      m_genre->addItem(genres[i], i);
    m_pictureType->clear();
    for (TPictureTypeItem const& item : kPictureTypes)
      m_pictureType->addItem(tr(item.text), item.type);
  }

  m_pictureScrollArea->setBackgroundRole(QPalette::Dark);
  m_pictureScrollArea->setWidget(m_pictureLabel);
  {
    QSignalBlocker const blocker(m_fitToWindow);
    m_fitToWindow->setChecked(g_fitToWindow);
  }
  connect(m_pictureLabel, &TPictureLabel::SignalResized, this, &TRiffMetaDataDialog::_UpdatePixmap);
  connect(m_pictureLabel, &TPictureLabel::SignalDoubleClick, this, &TRiffMetaDataDialog::_SwapPicture);
  connect(m_id3v2Comment, &QWidget::customContextMenuRequested, this,
          &TRiffMetaDataDialog::_VariableMenuId3Comment);
}

// Refills the whole page from m_id3v1 and m_id3Tag. Signals are blocked around the writes, so that
// loading does not look like editing; the picture is therefore shown by a direct call at the end.
void TRiffMetaDataDialog::ShowId3Metadata(bool resizeColumns)
{
  EnsurePageBuilt(EMetaDataId3);
  TId3v1Tag v1;
  v1.Read(m_id3v1);
  // A genre byte no item carries (148 to 254) shows the empty item; the commit keeps the byte.
  if (!ComboBox::SelectFromInt(m_genre, uint8_t(v1.bytes[TId3v1Tag::kGenre]), BBlockSignals(true)))
  {
    QSignalBlocker const blocker(m_genre);
    m_genre->setCurrentIndex(0);
  }
  struct TField
  {
    TLineEdit* control;
    int offset;
  };
  TField const fields[] = {{m_title, TId3v1Tag::kTitle},
                           {m_artist, TId3v1Tag::kArtist},
                           {m_album, TId3v1Tag::kAlbum},
                           {m_comments, TId3v1Tag::kComment}};
  for (TField const& field : fields)
  {
    QSignalBlocker const blocker(field.control);
    field.control->setMaxLength(30);
    field.control->SetText5(Id3v1FieldToText(v1.bytes + field.offset, 30), 0, true, true);
  }
  {
    QSignalBlocker const blocker(m_year);
    m_year->setMaxLength(4);
    m_year->setText(Id3v1FieldToText(v1.bytes + TId3v1Tag::kYear, 4));
  }

  auto const showFirst = [this](QPlainTextEdit* edit, QByteArray const& id)
  {
    QSignalBlocker const blocker(edit);
    auto const first = m_id3Tag.lyricsAndMainComment.constFind(id);
    if (first == m_id3Tag.lyricsAndMainComment.constEnd())
      edit->clear();
    else
      edit->setPlainText(DecodeId3FrameText(id, first.value()));
  };
  showFirst(m_lyrics, "USLT");
  showFirst(m_id3v2Comment, "COMM");

  QList<QByteArray> ids = m_id3Tag.knownFrames.uniqueKeys();
  std::stable_sort(ids.begin(), ids.end(), CompareId3FrameIds);
  {
    QSignalBlocker const blocker(m_id3v2Table);
    TDepthGuard const depth(m_id3TableUpdateDepth);
    // Counts frames, not ids: one TIT2 and two TXXX give two ids but three rows. Equal keys lie
    // side by side in the container, so the inner loop ends at the first other id.
    m_id3v2Table->setRowCount(m_id3Tag.knownFrames.size());
    int row = 0;
    for (QByteArray const& id : ids)
      for (auto it = m_id3Tag.knownFrames.constFind(id);
           it != m_id3Tag.knownFrames.constEnd() && it.key() == id; ++it)
        ShowId3FrameRow(row++, id, it.value());
  }
  if (resizeColumns)
    m_id3v2Table->resizeColumnsToContents();

  UpdatePictureControls();
  if (!m_id3Tag.pictures.isEmpty())
  {
    QSignalBlocker const blocker(m_pictureScrollBar);
    m_pictureScrollBar->setValue(0);
  }
  _NewPicture(0);
}

// Fills one existing row from a frame body: code, description or name, and text. setItem emits
// cellChanged, so the callers here raise m_id3TableUpdateDepth first; otherwise _Id3TextChanged
// could take the filling for an edit.
void TRiffMetaDataDialog::ShowId3FrameRow(int row, QByteArray const& id, QByteArray const& body)
{
  EnsurePageBuilt(EMetaDataId3);
  QString description;
  QString const text = DecodeId3FrameText(id, body, &description);
  QString code = QString::fromUtf8(id);
  // The suffix marks a frame that also has an MP4 atom; Id3TableRowFrameId cuts it off again by
  // taking four characters.
  if (!GetMp4AtomName(id).isEmpty())
    code += QStringLiteral(" (i)");
  m_id3v2Table->setItem(row, 0, FixedItem(code));

  QTableWidgetItem* name = nullptr;
  if (Id3FrameHasDescription(id))
  {
    name = new QTableWidgetItem(description);
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
    name->setData(kBodyRole, body);
  }
  else
  {
    name = FixedItem(description.isEmpty() ? Id3FrameDisplayName(id) : description);
    name->setFont(m_boldFont);
  }
  m_id3v2Table->setItem(row, 1, name);

  auto* const value = new QTableWidgetItem(text);
  value->setData(kBodyRole, body);
  m_id3v2Table->setItem(row, 2, value);
}

// "TIT2 (i)" gives "TIT2"; a row without a code item gives an empty id.
QByteArray TRiffMetaDataDialog::Id3TableRowFrameId(int row) const
{
  QTableWidgetItem const* const code = m_id3v2Table->item(row, 0);
  return code ? code->text().left(4).toLatin1() : QByteArray();
}

// Opens the text column for every frame and the description column only for frames that have one;
// the code column is never edited.
void TRiffMetaDataDialog::_EditId3Text(QModelIndex index)
{
  if (IsItemViewEditing(m_id3v2Table) || !index.isValid() || index.column() == 0)
    return;
  if (index.column() == 2 || Id3FrameHasDescription(Id3TableRowFrameId(index.row())))
    m_id3v2Table->edit(index);
}

// Turns a cell edit into a new frame body and swaps it for the old one in m_id3Tag. The row keeps
// no index into the tag: the old body stored in the value cell identifies the frame, which also
// tells several TXXX frames apart.
void TRiffMetaDataDialog::_Id3TextChanged(int row, int)
{
  if (m_id3TableUpdateDepth > 0)
    return;
  QTableWidgetItem* const name = m_id3v2Table->item(row, 1);
  QTableWidgetItem* const value = m_id3v2Table->item(row, 2);
  if (!name || !value)
    return;
  QByteArray const id = Id3TableRowFrameId(row);
  QByteArray const oldBody = value->data(kBodyRole).toByteArray();
  QString shown;
  QByteArray const newBody = BuildId3FrameBody(id, name->text(), value->text(), &shown);

  auto entry = m_id3Tag.knownFrames.find(id, oldBody);
  // The row was refilled since the edit began: the edit no longer belongs to a frame.
  if (entry == m_id3Tag.knownFrames.end())
    return;
  TDepthGuard const depth(m_id3TableUpdateDepth);
  // The builder hands back a text of its own, and the cell takes it when it differs from what was
  // typed. The guard above makes the nested cellChanged return at once.
  if (shown != value->text())
    value->setText(shown);
  entry.value() = newBody;
  // The stored body must follow the tag. With the old one left here, the next edit of this row
  // would find no frame and be dropped.
  value->setData(kBodyRole, newBody);
  if (Id3FrameHasDescription(id))
    name->setData(kBodyRole, newBody);
  m_id3v2Changed = true;
  if (id == "TXXX")
    EnsureEmptyTxxxRow();
}

// Keeps a TXXX row with an empty description on offer, so a user text can be added by typing into
// it. Nothing happens when one exists. m_id3v2Changed stays untouched, as an offered row is not an
// edit.
void TRiffMetaDataDialog::EnsureEmptyTxxxRow()
{
  EnsurePageBuilt(EMetaDataId3);
  TDepthGuard const depth(m_id3TableUpdateDepth);
  int firstTxxx = -1;
  for (int row = 0; row < m_id3v2Table->rowCount(); ++row)
  {
    if (Id3TableRowFrameId(row) != "TXXX")
      continue;
    if (firstTxxx < 0)
      firstTxxx = row;
    QTableWidgetItem const* const name = m_id3v2Table->item(row, 1);
    if (!name || name->text().isEmpty())
      return;
  }
  // The new row goes above the first TXXX: with TIT2, TXXX, TXXX it lands at index 1. Without any
  // TXXX it goes to the end.
  int const row = firstTxxx < 0 ? m_id3v2Table->rowCount() : firstTxxx;
  QByteArray const body = BuildId3FrameBody("TXXX", QString(), QString());
  m_id3v2Table->insertRow(row);
  // The blank frame must be in the tag as well, because _Id3TextChanged looks up the row's body
  // there.
  m_id3Tag.knownFrames.insert("TXXX", body);
  ShowId3FrameRow(row, "TXXX", body);
}

void TRiffMetaDataDialog::UpdatePictureControls()
{
  EnsurePageBuilt(EMetaDataId3);
  int const count = m_id3Tag.pictures.size();
  {
    // A shrinking range can move the bar's value and emit a change; blocked here, so the callers
    // show the picture themselves. Three pictures give 0 to 2, none gives 0 to 0.
    QSignalBlocker const blocker(m_pictureScrollBar);
    m_pictureScrollBar->setRange(0, std::max(0, count - 1));
  }
  m_pictureScrollBar->setEnabled(count > 1);
  for (QWidget* control : std::initializer_list<QWidget*>{
           m_removePicture, m_fitToWindow, m_pictureDescription, m_labPictureDescription, m_pictureType})
    control->setEnabled(count > 0);
}

// Shows type and description of picture i at once and leaves the image pending. An index outside
// the list, such as -1 after the last removal, leads to an empty pixmap instead.
void TRiffMetaDataDialog::_NewPicture(int i)
{
  EnsurePageBuilt(EMetaDataId3);
  m_pixmap = QPixmap();
  m_pixmapPending = -1;
  if (i >= 0 && i < m_id3Tag.pictures.size())
  {
    int type = -1;
    QString description;
    QByteArray mime;
    SplitId3Picture(m_id3Tag.pictures[i], &type, &description, &mime);
    ComboBox::SelectFromInt(m_pictureType, type, BBlockSignals(true));
    QSignalBlocker const blocker(m_pictureDescription);
    m_pictureDescription->SetText5(description, 0, true, true);
    // Decoding a large picture is most of opening the editor: it waits until the page shows it.
    m_pixmapPending = i;
    if (m_id3Tab->isVisible())
      ShowPendingPicture();
    return;
  }
  if (m_kinds & EMetaDataId3)
    ShowPictureInLabel(m_pictureLabel, m_pixmap, g_fitToWindow, m_pictureScrollArea);
}

void TRiffMetaDataDialog::ShowPendingPicture()
{
  if (m_pixmapPending < 0 || !IsPageBuilt(EMetaDataId3))
    return;
  // Taken out before decoding: the label's resize may lead back to _UpdatePixmap, which then finds
  // nothing pending and does not decode again.
  int const i = std::exchange(m_pixmapPending, -1);
  if (i < m_id3Tag.pictures.size())
    m_pixmap = QPixmap::fromImage(DecodeId3Picture(m_id3Tag.pictures[i], nullptr, nullptr, nullptr));
  if (m_kinds & EMetaDataId3)
    ShowPictureInLabel(m_pictureLabel, m_pixmap, g_fitToWindow, m_pictureScrollArea);
}

QPixmap const& TRiffMetaDataDialog::GetPixmap()
{
  EnsurePageBuilt(EMetaDataId3);
  // A page that was never shown still has its picture pending, so it is decoded before the
  // reference is handed out.
  ShowPendingPicture();
  return m_pixmap;
}

void TRiffMetaDataDialog::_NewPicture()
{
  _NewPicture(0);
}

// Rebuilds the shown picture's frame from the type and description controls. The image bytes and
// mime type come out of the old body and go back unchanged, so the picture is not compressed
// again.
void TRiffMetaDataDialog::_NewPictureInfo()
{
  int const i = ShownPicture(m_pictureScrollBar);
  if (i < 0 || i >= m_id3Tag.pictures.size())
    return;
  int type = -1;
  QString description;
  QByteArray mime, imageBytes;
  m_pixmap =
      QPixmap::fromImage(DecodeId3Picture(m_id3Tag.pictures[i], &type, &description, &mime, &imageBytes));
  m_pixmapPending = -1;
  m_id3Tag.pictures[i] = BuildId3PictureBody(mime, ComboBox::GetSelectedInt(m_pictureType, type),
                                             m_pictureDescription->text(), imageBytes);
  m_id3v2Changed = true;
}

void TRiffMetaDataDialog::_AddPicture()
{
  LoadPictureFromFile(true);
}

void TRiffMetaDataDialog::_SwapPicture()
{
  LoadPictureFromFile(m_id3Tag.pictures.isEmpty());
}

void TRiffMetaDataDialog::LoadPictureFromFile(bool insert)
{
  EnsurePageBuilt(EMetaDataId3);
  TFileSelector selector;
  QString const pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  InitPictureFileSelector(
      selector, 0, this, TFileSelector::GetRegisteredPath(QStringLiteral("Picture"), pictures), QString(), 3);
  if (!selector.Select())
    return;
  QString const path = selector.GetFileName().qString();
  TFileSelector::RegisterPath(QStringLiteral("Picture"), QFileInfo(path).absolutePath());
  QByteArray const bytes = TFile::LoadFileBA(TFileName(path));
  // Decoded only as a test; the file's own bytes go into the frame.
  if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
    return;
  QByteArray const mime = QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0
                              ? QByteArray("image/png")
                              : QByteArray("image/jpeg");
  QByteArray const body = BuildId3PictureBody(mime, ComboBox::GetSelectedInt(m_pictureType, 0),
                                              m_pictureDescription->text(), bytes);
  int const shown = ShownPicture(m_pictureScrollBar);
  if (insert)
  {
    // Right after the shown picture: with 3 pictures and index 1 shown, the new one goes to 2.
    int const at = m_id3Tag.pictures.isEmpty() ? 0 : std::min(shown + 1, int(m_id3Tag.pictures.size()));
    m_id3Tag.pictures.insert(at, body);
    // Widens the range first; with one picture before the insert it is 0 to 0, and setValue(1)
    // would be held at 0.
    UpdatePictureControls();
    // Setting a bar to the value it already has emits nothing, so the first picture of an empty
    // list, at 0, is shown directly.
    if (m_pictureScrollBar->value() == at)
      _NewPicture(at);
    else
      m_pictureScrollBar->setValue(at);
    m_id3v2Changed = true;
  }
  else if (shown >= 0 && shown < m_id3Tag.pictures.size())
  {
    m_id3Tag.pictures[shown] = body;
    _NewPicture(shown);
    m_id3v2Changed = true;
  }
}

void TRiffMetaDataDialog::_RemovePicture()
{
  int const i = ShownPicture(m_pictureScrollBar);
  if (i < 0 || i >= m_id3Tag.pictures.size())
    return;
  m_id3Tag.pictures.removeAt(i);
  UpdatePictureControls();
  // The following picture moves into the gap; after the last one its predecessor is shown.
  // Removing index 2 of 3 gives 1, removing the only one gives -1, which empties the display while
  // the bar stays at 0.
  int const next = std::min(i, int(m_id3Tag.pictures.size()) - 1);
  {
    QSignalBlocker const blocker(m_pictureScrollBar);
    m_pictureScrollBar->setValue(std::max(0, next));
  }
  _NewPicture(next);
  m_id3v2Changed = true;
}

void TRiffMetaDataDialog::_FitToWindow(bool on)
{
  g_fitToWindow = on;
  if (m_pixmapPending >= 0)
    ShowPendingPicture();
  else if (m_kinds & EMetaDataId3)
    ShowPictureInLabel(m_pictureLabel, m_pixmap, g_fitToWindow, m_pictureScrollArea);
}

void TRiffMetaDataDialog::_UpdatePixmap()
{
  // A resize of the hidden tab leaves the picture pending, which keeps the decoding out of opening
  // the editor.
  if (m_pixmapPending >= 0 && m_id3Tab->isVisible())
    ShowPendingPicture();
  else if (m_kinds & EMetaDataId3)
    ShowPictureInLabel(m_pictureLabel, m_pixmap, g_fitToWindow, m_pictureScrollArea);
}

void TRiffMetaDataDialog::ShowPictureInLabel(TPictureLabel* label, QPixmap const& pixmap, bool fit,
                                             QScrollArea* area)
{
  if (!label || label->m_busy != 0)
    return;
  TBusyGuard const busy(label);
  // Measured on the scroll area because the label is resized to the picture below; its own size
  // would hold the result of the last placing.
  QSize const available = area ? area->rect().size() : label->rect().size();
  if (pixmap.isNull())
  {
    label->clear();
    return;
  }
  // Fitting only shrinks: a 200x200 picture in a 400x300 area stays as it is.
  if (!fit || (pixmap.width() <= available.width() && pixmap.height() <= available.height()))
  {
    label->setPixmap(pixmap);
    if (area)
      area->setWidgetResizable(fit);
    label->resize(pixmap.size());
    return;
  }
  QPixmap const scaled = pixmap.scaled(available, Qt::KeepAspectRatio, label->m_transformation);
  label->setPixmap(scaled);
  if (area)
    area->setWidgetResizable(true);
  label->resize(scaled.size());
}
