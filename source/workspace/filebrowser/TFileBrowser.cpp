/*
 * Runs the file browser as a dialog, a tool window or an embedded page. Paths from the tree, the
 * favourites, the look-in combo and the file list meet in _ShowDirectory, which checks them,
 * records them in the history and calls ShowFolder; stepping through the history calls ShowFolder
 * directly. The file list shows a proxy over m_model, so its indexes have to be mapped before the
 * model can use them. Accepting ends in done, which reports files or a wish to save according to
 * m_action. Row changes also drive the region list, the play button and the preview.
 */
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TWrappingRowLayout.h"

#include "platform/ambrel/TAppMainWindow.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TFileSearchPattern.h"
#include "core/text/QStringUtilities.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/AsyncSlotCalls.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TStyledFileSystemModel.h"
#include "source/documents/FileInfoCache.h"
#include "source/filelists/TFileBrowserMemento.h"
#include "source/transport/Playback.h"
#include "source/transport/PlaybackKeys.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/workspace/filebrowser/PathWidgets.h"
#include "source/workspace/filebrowser/TAudioRegionWidget.h"
#include "source/workspace/filebrowser/TFavoriteFoldersWidget.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"
#include "source/workspace/filebrowser/TFileSystemSortFilterProxy.h"
#include "source/workspace/filebrowser/TFilterComboWidget.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>
#include <QVector>

namespace
{
// This context and that of TrDialog are Qt's own, so the texts are found in Qt's translations; Tr
// uses the browser's.
QString TrQFile(char const* text)
{
  return QCoreApplication::translate("QFile", text);
}

QString TrDialog(char const* text)
{
  return QCoreApplication::translate("QFileDialog", text);
}

QString Tr(char const* text)
{
  return QCoreApplication::translate("FileBrowser", text);
}

// Decides whether a change of document type needs other columns: _UpdateModelWithDocumentType
// resets the list only when this answer changes.
bool IsAudioDocType(int type)
{
  return type == 1 || type == 2 || type == 64;
}

TApplication* FrameworkApplication()
{
  return qobject_cast<TApplication*>(QCoreApplication::instance());
}

// An application object of another class counts as not quitting.
bool IsQuitting()
{
  TApplication const* const app = FrameworkApplication();
  return app && app->IsQuitting();
}

QToolButton* NewToolButton(QWidget* parent, char const* name)
{
  auto* const button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoRaise(true);
  return button;
}

// A group of tool buttons side by side, without gaps.
QHBoxLayout* ButtonGroup(QList<QToolButton*> const& buttons)
{
  // The layout has no parent yet; the row that takes it in becomes its owner.
  auto* const layout = new QHBoxLayout;
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QToolButton* const button : buttons)
    layout->addWidget(button);
  return layout;
}

// Reads a saved state's fields one by one, so that a damaged count never reaches Qt's readers,
// which reserve room for any count they read before they find the bytes missing.
class TStateReader
{
public:
  explicit TStateReader(QByteArray const& state) : m_stream(state), m_size(state.size()) {}
  bool Skip(int bytes)
  {
    if (bytes < 0 || Left() < bytes)
      return false;
    return m_stream.skipRawData(bytes) == bytes;
  }
  bool Int(qint32& value)
  {
    // The length is tested before reading, so a short state leaves value as it was.
    if (Left() < 4)
      return false;
    m_stream >> value;
    return m_stream.status() == QDataStream::Ok;
  }
  // A container's count followed by count items of itemBytes each.
  bool Items(int itemBytes)
  {
    qint32 count = 0;
    return Int(count) && count >= 0 && qint64(count) * itemBytes <= Left() && Skip(count * itemBytes);
  }
  // A count whose items (at least itemBytes each) fit in what is left.
  bool CountFits(int itemBytes)
  {
    qint32 count = 0;
    // The product is formed in 64 bits. A damaged count of 0x40000000 with 4-byte items would wrap
    // to 0 in 32 bits and seem to fit.
    return Int(count) && count >= 0 && qint64(count) * itemBytes <= Left();
  }
  qint64 Left() const { return m_size - m_stream.device()->pos(); }

private:
  QDataStream m_stream;
  qint64 m_size;
};

// Checks the start of a splitter state: the marker, a version and a list of 4-byte sizes that fits
// in the remaining bytes. The rest is left to restoreState.
bool IsSoundSplitterState(QByteArray const& state)
{
  TStateReader reader(state);
  qint32 magic = 0, version = 0;
  return reader.Int(magic) && magic == 0xff && reader.Int(version) && reader.CountFits(4);
}

// Walks through the whole header state and accepts it only if the counts agree, the section
// numbers are in range and the sizes add up. The numbers are gathered on the way because the
// section count that limits them comes later in the state.
bool IsSoundHeaderState(QByteArray const& state)
{
  TStateReader reader(state);
  qint32 marker = 0, version = 0, visual = 0, logical = 0, bits = 0, hidden = 0, length = 0, count = 0,
         sections = 0;
  // Marker and version; orientation, sort order and section, and the sort indicator's flag.
  if (!reader.Int(marker) || marker != 0xff || !reader.Int(version) || !reader.Skip(13))
    return false;
  // Visual and logical indexes (each a section number), the hidden sections' bits and sizes.
  QVector<qint32> indexes;
  for (qint32* list : {&visual, &logical})
  {
    // Bounding the count by the bytes left also bounds the loop and the growth of the vector.
    if (!reader.Int(*list) || *list < 0 || qint64(*list) * 4 > reader.Left())
      return false;
    for (int i = 0; i < *list; ++i)
    {
      qint32 index = 0;
      if (!reader.Int(index))
        return false;
      indexes.append(index);
    }
  }
  // The bits are packed into whole bytes, so 10 sections take (10 + 7) / 8 = 2 bytes. A hidden
  // section is a number and a size, 8 bytes together.
  if (!reader.Int(bits) || bits < 0 || !reader.Skip(int((qint64(bits) + 7) / 8)) || !reader.Int(hidden) ||
      hidden < 0 || qint64(hidden) * 8 > reader.Left())
    return false;
  for (int i = 0; i < hidden; ++i)
  {
    qint32 section = 0, size = 0;
    if (!reader.Int(section) || !reader.Int(size) || size < 0)
      return false;
    indexes.append(section);
  }
  // Length and count, five flags, the stretched and sized-to-contents counts, default and minimum
  // sizes, alignment and resize mode; then the sections, one per count.
  if (!reader.Int(length) || length < 0 || !reader.Int(count) || count < 0 || !reader.Skip(5 + 8 + 16) ||
      !reader.Int(sections) || sections != count || qint64(sections) * 8 > reader.Left())
    return false;
  // The optional lists are either empty or hold one entry per section; a length in between would
  // not match the header.
  if ((visual != 0 && visual != count) || (logical != 0 && logical != count) ||
      (bits != 0 && bits != count) || hidden > count)
    return false;
  for (qint32 const index : qAsConst(indexes))
    if (index < 0 || index >= count)
      return false;
  // Each section: its size, its resize mode and (in this Qt) one more value; then the precision, a
  // flag and the last section's size. The sizes add up to the length.
  constexpr int kTail = 4 + 1 + 4;
  // The remaining length tells the two section formats apart. With 4 sections, 57 bytes left mean
  // 12 per section and 41 mean 8, each with the 9-byte tail; other lengths are refused.
  int const itemBytes = reader.Left() == qint64(sections) * 12 + kTail  ? 12
                        : reader.Left() == qint64(sections) * 8 + kTail ? 8
                                                                        : 0;
  if (itemBytes == 0)
    return false;
  // Summed in 64 bits, so that large damaged sizes cannot wrap round to the expected length.
  qint64 total = 0;
  for (int i = 0; i < sections; ++i)
  {
    qint32 size = 0, mode = 0;
    if (!reader.Int(size) || size < 0 || !reader.Int(mode) || mode < 0 || mode > 4 ||
        !reader.Skip(itemBytes - 8))
      return false;
    total += size;
  }
  return total == length;
}

QIcon PlayIcon()
{
  return Icon(QStringLiteral("play_play 16"));
}

QIcon StopIcon()
{
  return Icon(QStringLiteral("play_stop 16"));
}
} // namespace

// ---- history ----

void TBrowserHistory::Push(QString const& path)
{
  // A new folder ends the forward branch. With A, B, C and A current, pushing D drops B and C and
  // leaves A, D with D current.
  if (m_current < m_paths.size() - 1)
    m_paths.erase(m_paths.begin() + m_current + 1, m_paths.end());
  // Showing the newest folder again adds no entry. The entries after the current one are already
  // gone here, so the last one is the current one.
  if (!m_paths.isEmpty() && m_paths.last() == path)
    return;
  m_paths.append(path);
  // Once the list is full, the oldest entry leaves and the position stays: the entries have moved
  // down by one, so the same number now means the new last entry.
  if (m_paths.size() - 1 < kCapacity)
    ++m_current;
  else
    m_paths.removeFirst();
}

// Lists the folder itself first and the root last: "/a/b" gives "/a/b/", "/a/" and "/". The root
// alone gives just "/".
QStringList AncestorPaths(QString const& path)
{
  QStringList const parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QStringList ancestors;
  for (int k = parts.size(); k >= 1; --k)
    ancestors << QLatin1Char('/') + QStringList(parts.mid(0, k)).join(QLatin1Char('/')) + QLatin1Char('/');
  ancestors << QStringLiteral("/");
  return ancestors;
}

// ---- construction ----

TFileBrowser::TFileBrowser(QWidget* parent, QObject* receiver, int docTypeMask, int placement, int action)
    : QDialog(parent, placement == EDialog ? Qt::Dialog : Qt::SubWindow), m_receiver(receiver),
      m_action(action), m_volumesPath(QStringLiteral("/")), m_topPath(QStringLiteral("/")),
      m_placement(placement)
{
  // Queued connections copy their arguments and need these types registered under the names used
  // in the signals.
  qRegisterMetaType<EFileAction>("EFileAction");
  qRegisterMetaType<TFileNameList>("TFileNameList");
  qRegisterMetaType<QItemSelection>("QItemSelection");

  // These objects come before BuildForm, which places several of them in its layouts. The look-in
  // combo and the favourites need m_model, so the model is made before them.
  m_treeModel = new TStyledFileSystemModel(this);
  m_proxy = new TFileSystemSortFilterProxy(this);
  m_model = new TFileSystemModel(this);
  m_fileList = new TFileBrowserFileView(this);
  m_regions = new TAudioRegionWidget(this);
  m_forwardButton = NewToolButton(this, "forwardButton");
  m_filterCombo = new TFilterComboWidget(this, uint(docTypeMask));
  m_lookIn = new TLookInComboWidget(this, m_model);
  m_playback = std::make_unique<TFileBrowserPlayback>();
  m_favorites = new TFavoriteFoldersWidget(this, m_model);
  m_parentButton = new TPathToolButton(this, m_volumesPath);
  m_parentButton->setObjectName(QStringLiteral("parentButton"));
  m_backButton = new TPathToolButton(this, m_volumesPath);
  m_backButton->setObjectName(QStringLiteral("backButton"));

  BuildForm();
  setSizeGripEnabled(false);
  setObjectName(QStringLiteral("FileBrowser"));

  // Models.
  m_treeModel->setRootPath(m_volumesPath);
  m_treeModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  m_model->setRootPath(m_volumesPath);
  m_model->setFilter(QDir::Dirs | QDir::Files | QDir::Drives | QDir::AllDirs | QDir::NoDotAndDotDot);
  // Files that do not match the name filters are hidden instead of shown greyed.
  m_model->setNameFilterDisables(false);
  m_proxy->setSourceModel(m_model);

  // Views.
  m_folderTree->setModel(m_treeModel);
  m_folderTree->header()->hide();
  for (int column = 1; column < m_treeModel->columnCount(); ++column)
    m_folderTree->hideColumn(column);
  m_folderTree->setContextMenuPolicy(Qt::CustomContextMenu);
  m_folderTree->setDragDropMode(QAbstractItemView::DragOnly);
  m_folderTree->expand(m_treeModel->index(m_topPath));
  m_fileList->setModel(m_proxy);
  m_fileList->installEventFilter(this);
  // Mouse buttons reach the list's viewport.
  m_fileList->viewport()->installEventFilter(this);
  setTabOrder(m_filterCombo, m_fileList);
  // The empty favourites show where folders go.
  m_favorites->viewport()->installEventFilter(this);
  m_regions->hide();
  connect(m_folderTree, &QTreeView::clicked, this,
          QOverload<QModelIndex const&>::of(&TFileBrowser::_ShowDirectory));
  connect(m_fileList, &QTreeView::activated, this,
          QOverload<QModelIndex const&>::of(&TFileBrowser::_ShowDirectory));
  connect(m_favorites, &TFavoriteFoldersWidget::SignalGoToUrl, this,
          QOverload<QUrl const&>::of(&TFileBrowser::_ShowDirectory));
  connect(m_regions, &QTreeWidget::itemClicked, this, &TFileBrowser::_PlayAudioRegion);
  connect(m_fileList, &QTreeView::clicked, this, &TFileBrowser::_ShowAudioRegionsIndicator,
          Qt::QueuedConnection);
  // Fetched after setModel, because setting a model gives the view a new selection model and
  // connections to the earlier one would be of no use.
  QItemSelectionModel* const selection = m_fileList->selectionModel();
  connect(selection, &QItemSelectionModel::currentRowChanged, this, &TFileBrowser::_SetPlayButtonEnabled);
  // Slots run in the order of their connection, so the region rows and m_fileHasAudioRegions are
  // up to date before the indicator reads them. The auto-play connection is made later still, so
  // the preview sees the new file's regions too.
  connect(selection, &QItemSelectionModel::currentRowChanged, this, &TFileBrowser::_ShowAudioRegions);
  connect(selection, &QItemSelectionModel::currentRowChanged, this,
          [this](QModelIndex const& current) { _ShowAudioRegionsIndicator(current); });
  connect(selection, &QItemSelectionModel::currentRowChanged, this,
          [this](QModelIndex const& current) { KeyboardSelectionRule(current); });

  m_mainSplitter->setSizes({200, 600});
  m_audioRegionSplitter->setSizes({1});

  // Tool buttons.
  m_backButton->setIcon(Icon(QStringLiteral("arrow_nav_left 16")));
  m_backButton->setToolTip(TrDialog("Back"));
  m_forwardButton->setIcon(Icon(QStringLiteral("arrow_nav_right 16")));
  m_forwardButton->setToolTip(TrDialog("Forward"));
  m_parentButton->setIcon(Icon(QStringLiteral("arrow_nav_up 16")));
  m_parentButton->setToolTip(TrDialog("Parent Directory"));
  m_autoPlayButton->setIcon(Icon(QStringLiteral("speaker 16")));
  m_autoPlayButton->setToolTip(Tr("Auto-Play Mode"));
  m_autoPlayButton->setWhatsThis(
      Tr("Playback will start automatically, a short time after you select a file."));
  m_playButton->setIcon(PlayIcon());
  m_playButton->setToolTip(Tr("Play Selected Audio File"));
  m_playButton->setWhatsThis(Tr("Play the selected audio file."));
  m_searchButton->setIcon(Icon(QStringLiteral("zoom 16")));
  m_searchButton->setToolTip(Tr("Search"));
  // The navigation, auto-play and play buttons start disabled; ApplyButtonStates enables them from
  // the flags once a folder or a file gives reason to.
  for (QToolButton* const button :
       {static_cast<QToolButton*>(m_backButton), m_forwardButton, static_cast<QToolButton*>(m_parentButton),
        m_autoPlayButton, m_playButton, m_searchButton})
    button->setEnabled(false);
  m_searchButton->setEnabled(true);
  m_autoPlayButton->setCheckable(true);
  m_searchButton->setCheckable(true);
  m_backButton->m_useHighlighting = true;
  // A click on the button steps back by one entry, while its menu sends a path to the other
  // overload.
  connect(m_backButton, &QToolButton::clicked, this, QOverload<>::of(&TFileBrowser::_NavigateBack));
  connect(m_backButton, &TPathToolButton::SignalOpenPath, this,
          QOverload<QString const&>::of(&TFileBrowser::_NavigateBack));
  connect(m_backButton, &TPathToolButton::SignalIndexChanged, this, &TFileBrowser::_CurrentHistoryChanged);
  connect(m_forwardButton, &QToolButton::clicked, this, &TFileBrowser::_NavigateForward);
  connect(m_parentButton, &QToolButton::clicked, this, &TFileBrowser::_NavigateToParent);
  // The parent menu opens folders through _ShowDirectory and so records them, unlike the back
  // menu, which moves within the history.
  connect(m_parentButton, &TPathToolButton::SignalOpenPath, this,
          QOverload<QString const&>::of(&TFileBrowser::_ShowDirectory));
  connect(m_playButton, &QToolButton::clicked, this, QOverload<>::of(&TFileBrowser::_PlayFile));
  connect(m_autoPlayButton, &QToolButton::clicked, this, &TFileBrowser::_SetAutoPlayEnabled);
  connect(m_searchButton, &QToolButton::toggled, m_filterCombo, &TFilterComboWidget::_SetSearchBarActivated);
  _SetAutoPlayButtonEnabled(m_filterCombo->GetDocType());

  // Combos.
  connect(m_lookIn, &TLookInComboWidget::SignalLookInActivated, this, &TFileBrowser::_LookInActivated);
  m_lookIn->installEventFilter(this);
  m_filterCombo->setMinimumWidth(150);
  m_filterCombo->setMaximumWidth(350);
  m_filterCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(m_filterCombo, &TFilterComboWidget::SignalNameFilterSetSelected, this,
          &TFileBrowser::_SetAutoPlayButtonEnabled);
  connect(m_filterCombo, &TFilterComboWidget::SignalNameFilterSetSelected, this,
          &TFileBrowser::_UpdateModelWithDocumentType);
  connect(m_filterCombo, &TFilterComboWidget::SignalSelectedNameFilter, this,
          &TFileBrowser::_SelectNameFilter);
  connect(m_filterCombo, &QComboBox::editTextChanged, this, &TFileBrowser::_Searched);
  // Called after the connections above, so that a filter it selects and signals reaches the model
  // and the buttons.
  m_filterCombo->Refresh();
  m_favorites->LoadFromFactory(TDocManager::FindFactory(int(m_filterCombo->GetDocType())));
  m_fileList->ResizeColumnsToContents();

  ApplyBrowseMode();
  if (m_placement == EToolWindow)
    m_bottomLayout->setContentsMargins(0, 0, 0, 0);

  // The dialog filters its own events, which lets eventFilter handle Escape and F before QDialog's
  // key handling does.
  installEventFilter(this);
  connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  if (g_playbackEngine)
    connect(g_playbackEngine, &TPlaybackEngine::SignalPlaybackStop, this, &TFileBrowser::_SetPlayButtonState,
            Qt::QueuedConnection);
  connect(m_playback.get(), &TFileBrowserPlayback::SignalPlaybackChanged, this,
          &TFileBrowser::_SetPlayButtonState);

  setProperty("_ambrel_NoWorkspaceDrop", true);
  setProperty("_ambrel_UseXMouseButton", true);
  connect(m_fileList, &TFileBrowserFileView::SignalUserStartsDragging, this,
          &TFileBrowser::SignalUserStartsDragging);
  connect(selection, &QItemSelectionModel::selectionChanged, this, &TFileBrowser::_FileSelectionChanged);
  connect(m_fileList, &QWidget::customContextMenuRequested, this, &TFileBrowser::_CreateFolderMenu);
  connect(m_folderTree, &QWidget::customContextMenuRequested, this, &TFileBrowser::_CreateFolderMenu);

  if (TApplication* const app = FrameworkApplication())
  {
    // These three connections are kept so that OnAboutToQuit can cut them. They are queued, so the
    // file work is done from the event loop and not inside the sender's signal.
    m_connections << connect(app, &TApplication::SignalOpenedFile, this, &TFileBrowser::_OnOpenedFile,
                             Qt::QueuedConnection)
                  << connect(app, &TApplication::SignalClosedFile, this, &TFileBrowser::_OnClosedFile,
                             Qt::QueuedConnection)
                  << connect(
                         app, &TApplication::SignalRenamedFile, this,
                         [this](QString const& path) { _OnClosedFile(path, 4); }, Qt::QueuedConnection);
    connect(app, &TApplication::SignalAboutToQuit_1, this, &TFileBrowser::OnAboutToQuit);
  }
}

TFileBrowser::~TFileBrowser()
{
  // Favourites are kept per document type, so the last edits go to the factory of the type still
  // selected.
  m_favorites->StoreInFactory(TDocManager::FindFactory(int(m_filterCombo->GetDocType())));
}

// Builds the widgets that the constructor has not made and arranges them all. It has to run before
// models and signals are attached, since the folder tree, splitters and button box first exist
// here.
void TFileBrowser::BuildForm()
{
  setWindowTitle(Tr("File Browser"));
  resize(916, 484);
  auto* const layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  m_autoPlayButton = NewToolButton(this, "autoPlayButton");
  m_playButton = NewToolButton(this, "playButton");
  m_searchButton = NewToolButton(this, "searchButton");
  m_searchButton->setContextMenuPolicy(Qt::NoContextMenu);
  // One row where the width allows; a narrow pane or page continues it on further lines instead of
  // cutting off its right part.
  auto* const top = new TWrappingRowLayout(layout->spacing());
  top->AddLayout(ButtonGroup({m_backButton, m_forwardButton, m_parentButton}));
  // The look-in combo takes the row's spare width, as the name-filter combo does.
  m_lookIn->setSizePolicy(QSizePolicy::Expanding, m_lookIn->sizePolicy().verticalPolicy());
  top->addWidget(m_lookIn);
  top->AddLayout(ButtonGroup({m_autoPlayButton, m_playButton}));
  top->AddStretch();
  top->addWidget(m_searchButton);
  top->addWidget(m_filterCombo);
  layout->addLayout(top);

  m_mainSplitter = new QSplitter(Qt::Horizontal, this);
  m_mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
  m_mainSplitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_leftSplitter = new QSplitter(Qt::Vertical, m_mainSplitter);
  m_leftSplitter->setObjectName(QStringLiteral("leftSplitter"));
  m_leftSplitter->setHandleWidth(4);
  m_folderTree = new QTreeView(m_leftSplitter);
  m_folderTree->setObjectName(QStringLiteral("folderTreeView"));
  m_leftSplitter->addWidget(m_folderTree);
  m_leftSplitter->addWidget(m_favorites);
  m_audioRegionSplitter = new QSplitter(Qt::Horizontal, m_mainSplitter);
  m_audioRegionSplitter->setObjectName(QStringLiteral("audioRegionSplitter"));
  m_audioRegionSplitter->setMinimumSize(100, 100);
  // The positions matter: _ShowAudioRegionsIndicator reads the size at position 1 as that of the
  // region list.
  m_audioRegionSplitter->insertWidget(0, m_fileList);
  m_audioRegionSplitter->insertWidget(1, m_regions);
  m_mainSplitter->addWidget(m_leftSplitter);
  m_mainSplitter->addWidget(m_audioRegionSplitter);
  layout->addWidget(m_mainSplitter, 1);

  m_bottomLayout = new QHBoxLayout;
  m_bottomLayout->setObjectName(QStringLiteral("m_bottomHorizontalLayout"));
  m_comment = new QLabel(this);
  m_comment->setObjectName(QStringLiteral("comment"));
  m_comment->hide();
  // The tool window never shows the box: its buttons, and the style icons they decode, are left out.
  m_buttonBox = new QDialogButtonBox(m_placement == EToolWindow
                                         ? QDialogButtonBox::StandardButtons(QDialogButtonBox::NoButton)
                                         : QDialogButtonBox::Open | QDialogButtonBox::Cancel,
                                     this);
  m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
  m_buttonBox->setMinimumHeight(45);
  m_extraSaveButton = new QToolButton(this);
  m_extraSaveButton->setObjectName(QStringLiteral("m_extraSaveButton"));
  m_extraSaveButton->setMinimumHeight(45);
  m_extraSaveButton->setText(Tr("Save"));
  m_extraSaveButton->setIconSize(QSize(32, 32));
  m_extraSaveButton->setPopupMode(QToolButton::MenuButtonPopup);
  m_extraSaveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  m_extraSaveButton->setProperty("SplitButtonHorzLayout", true);
  m_bottomLayout->addWidget(m_comment, 1);
  m_bottomLayout->addWidget(m_buttonBox);
  m_bottomLayout->addWidget(m_extraSaveButton);
  layout->addLayout(m_bottomLayout);
}

// ---- browse mode and document type ----

QPushButton* TFileBrowser::OpenOrSaveButton() const
{
  // The box holds one of the two at most, depending on the mode, and a null result means neither.
  if (QPushButton* const open = m_buttonBox->button(QDialogButtonBox::Open))
    return open;
  return m_buttonBox->button(QDialogButtonBox::Save);
}

void TFileBrowser::SetBrowseMode(int action)
{
  m_action = action;
  ApplyBrowseMode();
}

// Brings buttons, icons, texts and receivers into line with m_action and m_placement. It runs in
// the constructor and again on each change of mode, so its steps must bear repeating.
void TFileBrowser::ApplyBrowseMode()
{
  m_extraSaveButton->hide();
  // The main window takes the files through its own entry; any other receiver through a slot of
  // that name.
  if (auto* window = qobject_cast<TAppMainWindow*>(m_receiver))
  {
    // Qt cannot recognise a repeated lambda connection, so the stored one is tested instead. A
    // second connection would deliver every file list twice.
    if (!m_windowConnection)
      m_windowConnection = connect(
          this, &TFileBrowser::SignalWantedFiles, window,
          [window](EFileAction action, int docType, TFileNameList const& files)
          { window->_WantedFiles(int(action), docType, files); },
          Qt::QueuedConnection);
  }
  else if (m_receiver)
    connect(this, SIGNAL(SignalWantedFiles(EFileAction, int, TFileNameList)), m_receiver,
            SLOT(_WantedFiles(EFileAction, int, TFileNameList)),
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
  if (m_placement == EEmbedded)
  {
    QSizePolicy policy = m_comment->sizePolicy();
    // The hidden label keeps its space, so the bottom row does not shift when it appears.
    policy.setRetainSizeWhenHidden(true);
    m_comment->setSizePolicy(policy);
    m_comment->hide();
  }

  bool const output = IsOutputContext(m_action);
  // Rebuilt only when they change: the box would otherwise make its buttons anew on every show.
  auto const setButtons = [this](QDialogButtonBox::StandardButtons buttons)
  {
    // Setting the same buttons again would replace the button objects, along with their texts and
    // icons.
    if (m_buttonBox->standardButtons() != buttons)
      m_buttonBox->setStandardButtons(buttons);
  };
  if (m_placement == EDialog)
  {
    m_buttonBox->show();
    if (m_action == EFileActionSave || m_action == EFileActionExport)
      setButtons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    else
      setButtons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  }
  else if (m_placement == EEmbedded)
  {
    QSizePolicy policy = m_buttonBox->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_buttonBox->setSizePolicy(policy);
    if (m_action == EFileActionSaveSplit)
    {
      m_buttonBox->hide();
      m_extraSaveButton->setIcon(Icon(QStringLiteral("save_as 24")));
      m_extraSaveButton->show();
    }
    else
    {
      setButtons(output ? QDialogButtonBox::Save : QDialogButtonBox::Open);
      // Indexed by the action and clamped to 0 to 4, so an action outside the table still gets an
      // icon.
      char const* const icons[] = {"open 24", "import 24", "save_as 24", "save_as 24", "export 24"};
      if (QPushButton* const button = OpenOrSaveButton())
      {
        button->setIcon(Icon(QString::fromLatin1(icons[qBound(0, m_action, 4)])));
        button->setIconSize(QSize(32, 32));
      }
      m_buttonBox->show();
    }
  }
  else
    m_buttonBox->hide();

  // Read-only models keep the views from renaming, moving or deleting files.
  m_treeModel->setReadOnly(true);
  if (m_model)
    m_model->setReadOnly(true);

  bool const files = !GetSelectedFileNames().isEmpty();
  if (m_action == EFileActionSave || m_action == EFileActionExport)
  {
    if (QPushButton* const save = m_buttonBox->button(QDialogButtonBox::Save))
    {
      save->setText(m_action == EFileActionSave ? Tr("Save") : Tr("Export"));
      save->setEnabled(files);
    }
  }
  else if (m_action == EFileActionSaveSplit)
    m_extraSaveButton->setEnabled(false);
  else if (QPushButton* const open = m_buttonBox->button(QDialogButtonBox::Open))
  {
    open->setText(m_action == EFileActionOpen ? Tr("Open") : Tr("Import"));
    open->setEnabled(files);
  }

  // The name filter can be chosen for input only; when saving, the document type is set from
  // outside.
  m_filterCombo->setEnabled(IsInputContext(m_action));
  // Cuts every receiver of these three signals. Whoever uses the browser in the new mode has to
  // connect to them again after this call.
  disconnect(this, &TFileBrowser::SignalUserHasPressedSave, nullptr, nullptr);
  disconnect(this, &TFileBrowser::SignalUserStartsDragging, nullptr, nullptr);
  disconnect(this, &TFileBrowser::SignalFileNameSelected, nullptr, nullptr);
  if (QPushButton* const cancel = m_buttonBox->button(QDialogButtonBox::Cancel))
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  UpdateSelectionMode();
}

void TFileBrowser::UpdateSelectionMode()
{
  TDocFactory const* const factory = TDocManager::FindFactory(int(m_filterCombo->GetDocType()));
  // Several files need both an input action and a factory that allows it. Without a factory the
  // list stays with single selection.
  bool const several = IsInputContext(m_action) && factory && factory->CanSelectSeveral();
  m_fileList->setSelectionMode(several ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
}

void TFileBrowser::SetDocType(int docType)
{
  // The favourites are stored before the combo changes, while GetDocType still names the type they
  // belong to; the new type's list is loaded afterwards.
  m_favorites->StoreInFactory(TDocManager::FindFactory(int(m_filterCombo->GetDocType())));
  m_filterCombo->SelectNameFilterSet(uint(docType), m_action);
  m_favorites->LoadFromFactory(TDocManager::FindFactory(docType));
  UpdateSelectionMode();
}

void TFileBrowser::_SetAutoPlayButtonEnabled(uint flag)
{
  // Only type 1 offers auto-play.
  m_autoPlayAllowed = flag == 1;
  m_autoPlayButton->setChecked(
      TFileBrowserMemento::FindOrCreate(int(m_filterCombo->GetDocType()))->GetAutoPlay());
  // Setting the check mark from code does not emit clicked, to which this slot is connected, so it
  // is called by hand.
  _SetAutoPlayEnabled();
  ApplyButtonStates();
}

void TFileBrowser::_UpdateModelWithDocumentType(uint type, QString const& relatedPath)
{
  if (int(type) == m_docType)
    return;
  int const old = m_docType;
  m_docType = int(type);
  if (!m_model)
    return;
  // Moving between audio types, such as 1 and 2, keeps the columns. Crossing between audio and
  // other types gives the model its new type, resets the header and shows the folder again,
  // without a history entry.
  if (IsAudioDocType(old) != IsAudioDocType(m_docType))
  {
    m_model->SetDocType(m_docType);
    m_fileList->ResetHeader();
    ShowFolder(relatedPath.isEmpty() ? m_model->rootPath() : relatedPath);
    m_fileList->header()->setSortIndicator(0, Qt::AscendingOrder);
    m_fileList->ResizeColumnsToContents();
  }
  else if (!relatedPath.isEmpty())
    _ShowDirectory(relatedPath);
}

// ---- accepting ----

QStringList TFileBrowser::GetSelectedFileNames() const
{
  QStringList names;
  if (!m_model)
    return names;
  // One index per row is enough. The rows are the proxy's, so each is mapped before the model is
  // asked.
  for (QModelIndex const& index : m_fileList->selectionModel()->selectedRows(0))
  {
    QModelIndex const source = m_proxy->mapToSource(index);
    // Folders can be selected too, but they are not files to open.
    if (m_model->isDir(source))
      continue;
    QString const path = m_model->filePath(source);
    if (!path.isEmpty())
      names << path;
  }
  return names;
}

void TFileBrowser::done(int result)
{
  // For output the browser only reports the wish to save and stays open; the receiver decides what
  // follows.
  if (result == QDialog::Accepted && IsOutputContext(m_action))
  {
    emit SignalUserHasPressedSave();
    return;
  }
  if (result == QDialog::Accepted)
  {
    QStringList const names = GetSelectedFileNames();
    // Without a selected file the accept has no effect and the dialog stays open.
    if (names.isEmpty())
      return;
    TFileNameList list;
    StringListToFileNameList(names, list, true);
    if (m_action == EFileActionOpen || m_action == EFileActionImport)
      emit SignalWantedFiles(EFileAction(m_action), m_docType, list);
  }
  // A tool window or an embedded page is not closed by accept or reject; only the dialog placement
  // ends here.
  if (m_placement == EDialog)
    QDialog::done(result);
}

void TFileBrowser::_FileSelectionChanged(QItemSelection const&, QItemSelection const&)
{
  QStringList const names = GetSelectedFileNames();
  if (QPushButton* const open = m_buttonBox->button(QDialogButtonBox::Open))
    open->setEnabled(!names.isEmpty());
  // An empty name tells the receiver that no file is selected any more, for instance when a folder
  // is.
  if (IsOutputContext(m_action))
    emit SignalFileNameSelected(names.isEmpty() ? QString() : names.first());
}

void TFileBrowser::SetSaveButtonEnabled(bool enabled)
{
  if (m_action == EFileActionSaveSplit)
    m_extraSaveButton->setEnabled(enabled);
  else if (QPushButton* const save = m_buttonBox->button(QDialogButtonBox::Save))
    save->setEnabled(enabled);
}

void TFileBrowser::SelectFile(QString const& path)
{
  if (!m_model)
    return;
  QModelIndex const index = m_proxy->mapFromSource(m_model->index(path));
  // A file hidden by a filter or unknown to the model has no row, and the selection stays as it
  // is.
  if (!index.isValid())
    return;
  m_fileList->selectionModel()->select(index,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString TFileBrowser::GetCurrentPath() const
{
  // This is the combo's text, so while the user is typing it can differ from the folder shown.
  if (m_lookIn->isVisible() && !m_lookIn->currentText().isEmpty())
    return m_lookIn->currentText();
  return m_model ? m_model->rootPath() : QString();
}

int TFileBrowser::GetLookInComboWidth() const
{
  return m_lookIn->width();
}

void TFileBrowser::SelectNameFilterFor(QByteArray const& key)
{
  m_filterCombo->SelectNameFilterByIntName(key);
}

void TFileBrowser::FocusFileListLater()
{
  CallSlotAsync(m_fileList, "setFocus", 1);
}

// ---- layout ----

QByteArray TFileBrowser::SaveLayout() const
{
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  // RestoreLayout reads these four states in the same order: main, left and region splitter, then
  // the list's header.
  stream << m_mainSplitter->saveState() << m_leftSplitter->saveState() << m_audioRegionSplitter->saveState()
         << m_fileList->header()->saveState();
  return bytes;
}

void TFileBrowser::RestoreLayout(QByteArray const& layout)
{
  if (layout.isEmpty())
    return;
  QDataStream stream(layout);
  QSplitter* const splitters[] = {m_mainSplitter, m_leftSplitter, m_audioRegionSplitter};
  for (QSplitter* const splitter : splitters)
  {
    QByteArray state;
    stream >> state;
    // The state is checked before Qt reads it. The first failure ends the restoring; splitters
    // already restored keep their sizes, and the header stays as it was.
    if (stream.status() != QDataStream::Ok || !IsSoundSplitterState(state) || !splitter->restoreState(state))
      return;
  }
  QByteArray header;
  stream >> header;
  if (stream.status() == QDataStream::Ok && IsSoundHeaderState(header))
    m_fileList->header()->restoreState(header);
}

// ---- quitting ----

void TFileBrowser::OnAboutToQuit()
{
  for (QMetaObject::Connection const& connection : qAsConst(m_connections))
    disconnect(connection);
  m_connections.clear();
  // Disconnecting does not recall calls already queued. Removing them keeps a late file event from
  // reaching the browser while the application shuts down.
  QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

// ---- navigation ----

bool TFileBrowser::IsValidPath(QString const& path) const
{
  if (!m_model)
    return false;
  // The top path and the computer entry are accepted without asking the proxy.
  if (path == m_volumesPath || path == m_model->myComputer().toString())
    return true;
  QModelIndex const source = m_model->index(path);
  // The path has to survive the proxy as well, so something filtered out of the list is treated as
  // not valid.
  return source.isValid() && m_proxy->mapFromSource(source).isValid();
}

void TFileBrowser::_ShowDirectory(QString const& given)
{
  if (!IsValidPath(given))
  {
    AutoCloseMessage_Info(TrQFile("%1 \n is not a valid path.").arg(given), 2000, this);
    return;
  }
  QString path = given;
  QFileInfo const info(path);
  if (info.isFile())
  {
    // The folder is shown (and recorded) first, so that a save or an open that the accept starts
    // works in the file's folder.
    QString const folder = info.absolutePath();
    m_history.Push(folder);
    ShowFolder(folder);
    SelectFile(info.absoluteFilePath());
    // The accept takes its files from the selection, so SelectFile has to come before it.
    accept();
    return;
  }
  // Recorded first, because ShowFolder builds the back menu and the button states from the
  // history.
  m_history.Push(path);
  ShowFolder(path);
}

void TFileBrowser::_ShowDirectory(QUrl const& url)
{
  _ShowDirectory(url.toLocalFile());
}

void TFileBrowser::_ShowDirectory(QModelIndex const& index)
{
  if (!m_model)
    return;
  // The two views use different models: the tree's index belongs to m_treeModel, the list's to the
  // proxy. Asking the wrong model would not give the clicked path.
  if (sender() == m_folderTree)
  {
    QString const path = m_treeModel->filePath(index);
    m_folderTree->resizeColumnToContents(0);
    _ShowDirectory(path);
    return;
  }
  _ShowDirectory(m_model->filePath(m_proxy->mapToSource(index)));
}

void TFileBrowser::_LookInActivated(QString const& path)
{
  if (path == QLatin1String(".."))
    _NavigateToParent();
  else
    _ShowDirectory(path);
}

// Shows a folder without recording it. That is why the history steps call it directly: Push would
// cut off the forward entries they need.
void TFileBrowser::ShowFolder(QString const& path)
{
  if (path.isEmpty() || !m_model)
    return;
  m_parentButton->m_paths = AncestorPaths(path);
  m_parentEnabled = path != QLatin1String("/");
  // The menu lists the newest entry first, the reverse of the history. With A, B, C and B current
  // it shows C, B, A, and 3 - 1 - 1 = 1 highlights B.
  QStringList newestFirst;
  for (int i = m_history.Count() - 1; i >= 0; --i)
    newestFirst << m_history.Paths()[i];
  m_backButton->m_paths = newestFirst;
  m_backButton->m_useHighlighting = true;
  m_backButton->m_highlightingIndex = m_history.Count() - 1 - m_history.Current();
  // More than one entry enables the back button even on the oldest one, since its menu can still
  // lead to the later folders.
  m_backEnabled = m_history.Count() > 1;
  m_forwardEnabled = m_history.Current() < m_history.Count() - 1;
  m_lookIn->SetPath(path);
  ApplyButtonStates();
  QModelIndex const index = m_model->index(path);
  if (m_model->canFetchMore(index))
    m_model->fetchMore(index);
  // The model is moved to the folder before the list's root index is looked up and mapped through
  // the proxy.
  m_model->setRootPath(path);
  m_fileList->setRootIndex(m_proxy->mapFromSource(m_model->index(path)));
  // A re-sort left waiting belonged to the folder shown before.
  m_pendingResortFolder.clear();
  QModelIndexList const selected = m_fileList->selectionModel()->selectedRows();
  if (!selected.isEmpty())
    m_fileList->scrollTo(selected.first());
  // The folder is remembered per document type.
  TFileBrowserMemento::FindOrCreate(int(m_filterCombo->GetDocType()))->SetOpenPath(TFileName(path));
}

// The flags are the source and the buttons their copy, so a change of state sets a flag and then
// calls this.
void TFileBrowser::ApplyButtonStates()
{
  m_backButton->setEnabled(m_backEnabled);
  m_forwardButton->setEnabled(m_forwardEnabled);
  m_parentButton->setEnabled(m_parentEnabled);
  m_autoPlayButton->setEnabled(m_autoPlayAllowed);
  m_playButton->setEnabled(m_playEnabled);
}

void TFileBrowser::_NavigateBack()
{
  if (m_history.Current() <= 0)
    return;
  m_history.SetCurrent(m_history.Current() - 1);
  ShowFolder(m_history.Paths()[m_history.Current()]);
}

// The back button's menu has already moved the history position through _CurrentHistoryChanged, so
// only the folder remains to be shown.
void TFileBrowser::_NavigateBack(QString const& path)
{
  ShowFolder(path);
}

void TFileBrowser::_NavigateForward()
{
  if (m_history.Current() >= m_history.Count() - 1)
    return;
  m_history.SetCurrent(m_history.Current() + 1);
  ShowFolder(m_history.Paths()[m_history.Current()]);
}

void TFileBrowser::_CurrentHistoryChanged(int index)
{
  // Turns a menu position back into a history position: with 3 entries, menu entry 0 is history
  // entry 2, the newest.
  int const current = m_history.Count() - 1 - index;
  if (index >= 0 && current >= 0)
    m_history.SetCurrent(current);
}

void TFileBrowser::_NavigateToParent()
{
  if (!m_model)
    return;
  QDir dir(m_model->rootPath());
  QString const path = dir.absolutePath();
  if (m_model->rootPath().isEmpty() || path.isEmpty())
    return;
  // cdUp changes dir itself and fails at the root, where the top path is used. The parent goes
  // through _ShowDirectory, so it becomes a history entry.
  _ShowDirectory(dir.cdUp() ? dir.absolutePath() : m_topPath);
}

// ---- keys and mouse ----

bool TFileBrowser::event(QEvent* event)
{
  // Accepting a shortcut override makes Qt deliver the key as an ordinary key press instead of
  // running a shortcut bound to it.
  if (event->type() == QEvent::ShortcutOverride)
  {
    int const key = static_cast<QKeyEvent*>(event)->key();
    // Escape is the open search bar's before any shortcut of the window.
    if (key == Qt::Key_Return || key == Qt::Key_Enter ||
        (key == Qt::Key_Escape && m_searchButton->isChecked()))
    {
      event->accept();
      return true;
    }
  }
  return QDialog::event(event);
}

// Serves the favourites' paint hint, the mouse's back and forward buttons and the keys of the
// dialog, the look-in combo and the file list. True ends an event here; what is not handled goes
// on to QDialog.
bool TFileBrowser::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_favorites->viewport())
  {
    if (event->type() == QEvent::Paint && m_favorites->model()->rowCount() == 0)
    {
      QWidget* const viewport = m_favorites->viewport();
      QPainter painter(viewport);
      QRect const area = viewport->rect();
      QPixmap const icon = Icon(QStringLiteral("folder_drop 32")).pixmap(32, 32, QIcon::Disabled);
      // The icon sits just above the middle with the text 4 pixels below it. In an area 200 high
      // the centre is 99, the 32-pixel icon starts at 67 and the text at 103.
      int const iconTop = area.center().y() - 32;
      if (!icon.isNull())
        painter.drawPixmap(area.center().x() - 16, iconTop, icon);
      painter.setPen(viewport->palette().color(QPalette::Disabled, QPalette::Text));
      painter.drawText(QRect(area.left(), iconTop + 36, area.width(), area.height() - iconTop - 36),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Tr("Drop Folders Here"));
    }
    return QDialog::eventFilter(watched, event);
  }
  if (watched == m_fileList->viewport())
  {
    // Only presses on the viewport are treated as the list's own. Its other events pass on, so
    // they do not run through the list branches below.
    if (event->type() != QEvent::MouseButtonPress)
      return QDialog::eventFilter(watched, event);
    watched = m_fileList;
  }
  bool const mine = watched == this || watched == m_fileList || watched == m_lookIn;
  if (!mine)
    return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress)
  {
    Qt::MouseButton const button = static_cast<QMouseEvent*>(event)->button();
    if (button == Qt::BackButton)
    {
      _NavigateBack();
      return true;
    }
    if (button == Qt::ForwardButton)
    {
      _NavigateForward();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress)
  {
    auto* const key = static_cast<QKeyEvent*>(event);
    // Arrow keys can carry the keypad modifier, which would make the comparison with Alt alone
    // fail.
    Qt::KeyboardModifiers const modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (watched == this)
    {
      if (key->key() == Qt::Key_Escape)
      {
        if (m_searchButton->isChecked())
          m_searchButton->click();
        // Escape is used up whether or not the search was open, so QDialog does not reject on it.
        return true;
      }
      if (key->key() == Qt::Key_F)
      {
        if (modifiers & Qt::ControlModifier)
          m_searchButton->click();
        // F without Control is swallowed too and does nothing further.
        return true;
      }
    }
    else if (watched == m_lookIn)
    {
      // Up and Down would otherwise step through the combo's items and activate them, opening
      // folder after folder.
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
        return true;
    }
    else
    {
      bool const altOnly = modifiers == Qt::AltModifier;
      if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Back ||
          (altOnly && key->key() == Qt::Key_Left))
      {
        _NavigateBack();
        return true;
      }
      if (key->key() == Qt::Key_Forward || (altOnly && key->key() == Qt::Key_Right))
      {
        _NavigateForward();
        return true;
      }
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      {
        // While a name is being edited, Return belongs to the editor and must not accept the
        // dialog.
        if (m_fileList->IsEditing() && !m_fileList->hasFocus())
          return false;
        accept();
        return true;
      }
    }
  }
  if (watched == m_fileList && event->type() == QEvent::Show)
  {
    // A re-sort asked for while the list was hidden is made up for here, provided the same folder
    // is still shown.
    if (!m_pendingResortFolder.isEmpty())
    {
      if (m_model && m_pendingResortFolder == m_model->rootPath())
        CallSlotAsync(this, "_ResortDirectory", 0);
      else
        m_pendingResortFolder.clear();
    }
  }
  if (watched == m_fileList && event->type() == QEvent::ShortcutOverride && m_fileList->hasFocus())
  {
    auto* const key = static_cast<QKeyEvent*>(event);
    Qt::KeyboardModifiers const modifiers = key->modifiers() & ~Qt::KeypadModifier;
    bool accepted = false;
    // With Control, Alt or Meta held, only Select All is claimed for the list; other combinations
    // remain available as shortcuts.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
      accepted = key->matches(QKeySequence::SelectAll);
    else
    {
      int const k = key->key();
      // Plain letters are claimed so that typing reaches the list instead of single-key shortcuts.
      // Letters with Shift are left alone.
      accepted = k == Qt::Key_Tab || k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up ||
                 k == Qt::Key_Down || k == Qt::Key_Back || k == Qt::Key_Forward || k == Qt::Key_F ||
                 (k >= Qt::Key_A && k <= Qt::Key_Z && !(modifiers & Qt::ShiftModifier));
    }
    if (accepted)
    {
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Makes the selection follow the current row when it moves by keyboard or from code, so that what
// is highlighted is also what an accept takes.
void TFileBrowser::KeyboardSelectionRule(QModelIndex const& current)
{
  Qt::KeyboardModifiers const modifiers = QApplication::keyboardModifiers();
  // Control and Shift are used to build a selection of several rows, which selecting the current
  // row alone would destroy.
  if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier))
    return;
  // During a left click the view does its own selecting.
  if (QApplication::mouseButtons() == Qt::LeftButton || !current.isValid())
    return;
  m_fileList->selectionModel()->select(current,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- folders ----

void TFileBrowser::_CreateFolderMenu(QPoint const&)
{
  QMenu menu(this);
  QAction* const create = menu.addAction(Icon(QStringLiteral("folder 16")), Tr("Create Folder..."));
  if (menu.exec(QCursor::pos()) != create)
    return;
  bool ok = false;
  QString const name =
      QInputDialog::getText(m_fileList, Tr("Create Folder"), Tr("Type the name of the folder to create"),
                            QLineEdit::Normal, QString(), &ok);
  if (ok)
    CreateFolder(name);
}

bool TFileBrowser::CreateFolder(QString const& given)
{
  if (!m_model)
    return false;
  QString name = given;
  // The name is cleaned in place, so the checks below look at what would actually be created.
  TFileName::ImposeGoodElementFormat(name, true, false, '-');
  // ".." and "." name no new folder.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  QString const folder = QDir(m_model->rootPath()).filePath(name);
  // An existing file or folder of that name counts as failure, so true means that a new folder was
  // made.
  if (QFileInfo::exists(folder))
    return false;
  // The folder's presence is checked as well as the call's result.
  return TFile::EnsurePath(TFileName(folder), ENoException) && QFileInfo(folder).isDir();
}

// ---- search, filters and file events ----

void TFileBrowser::_Searched(QString const& text)
{
  // The text is a case-insensitive wildcard pattern. IsValidPath asks the same proxy, so a running
  // search also affects which paths can be opened.
  m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard));
}

void TFileBrowser::_SelectNameFilter(QStringList const& filterSuffix)
{
  // The same filters again (every show of a page selects them) would re-sort and re-lay out every
  // row of the list.
  if (m_model && m_model->nameFilters() != filterSuffix)
    m_model->setNameFilters(filterSuffix);
  // Choosing a filter ends the search; the button's toggled signal closes the search bar.
  m_searchButton->setChecked(false);
}

bool TFileBrowser::IsShownByNameFilters(QString const& path) const
{
  int const dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0)
    return false;
  QString const extension = path.mid(dot + 1);
  // Files with these extensions are not reported as shown, even when a wide filter would match
  // them.
  for (char const* companion : {"gpk", "vs", "$$$", "mrk"})
    if (extension == QLatin1String(companion))
      return false;
  if (!m_model)
    return false;
  // Path and filter are both lowered, so "*.WAV" fits "Kick.wav".
  QString const lower = path.toLower();
  for (QString const& filter : m_model->nameFilters())
  {
    QString const pattern = filter.toLower();
    if (MatchFileName(reinterpret_cast<char16_t const*>(pattern.utf16()),
                      reinterpret_cast<char16_t const*>(lower.utf16())))
      return true;
  }
  return false;
}

bool TFileBrowser::ConcernsShownFolder(QString const& path, int openFlags) const
{
  // The mask 0x1c covers the bits 4, 8 and 0x10. Flags of 4 pass, flags of 3 do not.
  if (!(openFlags & 0x1c) || IsQuitting() || !m_model)
    return false;
  QString const root = QDir::fromNativeSeparators(m_model->rootPath());
  // Both sides use forward slashes by now. The test is on the beginning of the path, so files in
  // deeper folders pass too.
  return path.startsWith(root, Qt::CaseSensitive) && IsShownByNameFilters(path);
}

void TFileBrowser::_OnOpenedFile(QString const& given, int openFlags)
{
  QString const path = QDir::fromNativeSeparators(given);
  if (ConcernsShownFolder(path, openFlags))
    m_model->AddOpenedFile(path);
}

void TFileBrowser::_OnClosedFile(QString const& given, int openFlags)
{
  QString const path = QDir::fromNativeSeparators(given);
  if (!ConcernsShownFolder(path, openFlags))
    return;
  m_model->RemoveOpenedFile(path);
  // Bit 0x10 takes precedence: flags of 0x14 refresh the size and ask for one later re-sort, while
  // 4 or 8 alone only refresh the size, with the other argument.
  if (openFlags & 0x10)
  {
    m_model->RefreshFileSize(path, false);
    CallSlotAsyncOnce(this, "_ResortDirectory", 5);
  }
  else if (openFlags & 0x0c)
    m_model->RefreshFileSize(path, true);
}

void TFileBrowser::_ResortDirectory()
{
  if (IsQuitting() || !m_model)
    return;
  // Noted before the visibility test: a visible browser sorts and clears it at once, a hidden one
  // keeps it until eventFilter sees the list shown.
  m_pendingResortFolder = m_model->rootPath();
  if (isVisible())
  {
    m_proxy->sort(m_fileList->header()->sortIndicatorSection(), m_fileList->header()->sortIndicatorOrder());
    m_pendingResortFolder.clear();
  }
}

// ---- regions and preview ----

void TFileBrowser::_ShowAudioRegions(QModelIndex const& current, QModelIndex const&)
{
  if (!m_model)
    return;
  QFileInfo const info(m_model->filePath(m_proxy->mapToSource(current)));
  // The conditions run from left to right, so regions are read only for an existing file. On false
  // the list is hidden.
  bool const regions = current.isValid() && info.isFile() && m_regions->ShowRegions(info);
  m_fileHasAudioRegions = regions;
  m_regions->setVisible(regions);
}

void TFileBrowser::_ShowAudioRegionsIndicator(QModelIndex const& current)
{
  if (m_regions->isHidden() || !m_fileHasAudioRegions)
    return;
  QList<int> const sizes = m_audioRegionSplitter->sizes();
  // A size of 0 means the user cannot see the region list although the file has regions. That is
  // the one case in which the hint is useful.
  if (sizes.size() < 2 || sizes[1] != 0)
    return;
  QString const text = Tr("This file contains audio regions");
  QString const link = UrlTag(QStringLiteral("&#x21b7;"), "_OpenAudioRegions_");
  // Aligns the text to the right edge with 10 pixels to spare: a list 400 wide and a text of 150
  // give x = 240.
  int const x = m_fileList->width() - QFontMetrics(m_fileList->font()).horizontalAdvance(text) - 10;
  QRect const row = m_fileList->visualRect(current);
  QToolTip::showText(m_fileList->viewport()->mapToGlobal(QPoint(x, row.top())),
                     text + QLatin1Char(' ') + link, m_audioRegionSplitter, QRect(), 150);
}

TFileBrowserPlayRequest TFileBrowser::GetPlayRequest() const
{
  TFileBrowserPlayRequest request;
  if (!m_model)
    return request;
  QModelIndex const source = m_proxy->mapToSource(m_fileList->currentIndex());
  // The path stays as the request was made when a folder or nothing is current.
  if (source.isValid() && !m_model->isDir(source))
    request.path = m_model->filePath(source);
  if (m_regions)
  {
    TMarkerRegion const& region = m_regions->GetSelectedRegion();
    request.start = region.start;
    request.end = region.end;
  }
  return request;
}

void TFileBrowser::_SetAutoPlayEnabled()
{
  m_autoPlayOn = m_autoPlayButton->isChecked();
  TFileBrowserMemento::FindOrCreate(int(m_filterCombo->GetDocType()))->SetAutoPlay(m_autoPlayOn);
  // The old connection goes first. This slot runs repeatedly, and each further connection would
  // start the preview once more per row change.
  disconnect(m_autoPlayConnection);
  if (m_autoPlayOn)
    m_autoPlayConnection =
        connect(m_fileList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                QOverload<QModelIndex const&, QModelIndex const&>::of(&TFileBrowser::_PlayFile));
}

void TFileBrowser::_SetPlayButtonEnabled(QModelIndex const& current, QModelIndex const&)
{
  if (!m_autoPlayAllowed || !m_model)
    return;
  QFileInfo const info(m_model->filePath(m_proxy->mapToSource(current)));
  // While something plays, the flag is left alone so that the button can still stop it.
  // _SetPlayButtonState works it out again once playback has ended.
  if (!m_playback->IsPlaying())
    m_playEnabled = current.isValid() && info.isFile() && CanPlayFileInfo(LookUpFileInfo(info));
  ApplyButtonStates();
}

void TFileBrowser::_SetPlayButtonState()
{
  if (m_playback->IsPlaying())
  {
    m_playButton->setIcon(StopIcon());
    m_playButtonShowsPlay = false;
  }
  else
  {
    m_playButton->setIcon(PlayIcon());
    m_playButtonShowsPlay = true;
    // The current file may have changed during playback, so whether it can be played is checked
    // now.
    _SetPlayButtonEnabled(m_fileList->currentIndex(), QModelIndex());
  }
}

void TFileBrowser::_PlayFile()
{
  // A button that shows Stop stops the preview. With auto-play on, the request goes to TogglePlay
  // instead, so that moving to another file can start that one.
  if (!m_playButtonShowsPlay && !m_autoPlayOn)
  {
    StopPlayback();
    return;
  }
  m_playback->TogglePlay(GetPlayRequest());
}

void TFileBrowser::_PlayFile(QModelIndex const&, QModelIndex const&)
{
  _PlayFile();
}

void TFileBrowser::_PlayAudioRegion(QTreeWidgetItem*, int column)
{
  // Only a click on the first column, the marker icon, plays; a click on the name just makes the
  // region current.
  if (column == 0)
    m_playback->Play(GetPlayRequest());
}

QString TFileBrowser::_Play(QString command, EPlayRangeOptions mode)
{
  TFileBrowserPlayRequest const request = GetPlayRequest();
  // The key combines the path with the region's start, so two regions of one file that start at
  // different samples have different keys.
  QString const key = MakePlaybackKey(TFileName(request.path), int(request.start));
  // The query hint asks for the key alone and leaves playback untouched.
  if (command == TFileBrowserPlayback::PlaybackQueryHint())
    return key;
  // Playback is toggled for a non-zero mode, for a request other than the last or when nothing is
  // playing. The same request with mode 0 during playback stops it.
  if (mode != 0 || m_playback->IsOtherRequest(request) || !IsPlaybackActive())
    m_playback->TogglePlay(request);
  else
    StopPlayback();
  return key;
}

QString TFileBrowser::_Play(QString command)
{
  return _Play(command, EPlayRangeOptions(0));
}
