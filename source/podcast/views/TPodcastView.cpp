/*
 * Edits a podcast as a list of entries beside one set of editors that show the current row.
 * Selecting a row saves the editors into the entry being left and then loads the new one. Edits
 * travel through _MainChanged and a queued SignalChange to _SaveData, which writes the item and
 * compares the podcast with the snapshot taken at construction. Since the editors may hold text
 * the podcast lacks, actions that copy, move or publish entries call _SaveData first. The guid in
 * m_currentItemId ties the editors to their entry, because row numbers shift.
 */
#include "source/podcast/views/TPodcastView.h"

#include "core/files/AddressChecks.h"
#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/MenuPosition.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/RevealInExplorer.h"
#include "platform/ambrel/RichTexts.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TProject.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/WavePlayRequests.h"
#include "source/podcast/PodcastDates.h"
#include "source/podcast/PodcastPublishing.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastItem.h"
#include "source/podcast/ui/PodcastUpload.h"
#include "source/podcast/ui/TFtpDialog.h"
#include "source/podcast/views/TEpisodeModel.h"
#include "source/transport/PlayAudioFile.h"
#include "source/transport/ui/PlayActions.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextEdit>
#include <QUrl>

#include <memory>

namespace
{
// The context is fixed, so free functions and members look up their texts under the same
// translation heading.
QString Tr(char const* text)
{
  return QCoreApplication::translate("TPodcastView", text);
}

// The "PodcastView" settings: the filters last chosen in the file selectors (-1: the window's own).
struct TPodcastViewSettings
{
  int audioFilter = -1;
  int picFilter = -1;
  int htmlFilter = -1;
};

TPodcastViewSettings& ViewSettings()
{
  // Built on the first call, so it does not depend on the initialisation order of the static
  // registrations below.
  static TPodcastViewSettings settings;
  return settings;
}

// One entry shared by all podcast windows of the process, so an episode copied in one can be
// pasted in another. Null until the first copy and again after ReleaseEpisodeClipboard.
std::unique_ptr<TPodcastItem>& Clipboard()
{
  static std::unique_ptr<TPodcastItem> item;
  return item;
}
// Tells which kind of entry Clipboard() holds. It must change together with that entry, because
// _ActPastePodcast uses it to keep a feed out of an episode row and an episode out of row 0.
bool s_clipboardIsFeed = false;

void ReadPodcastViewSettings(TTaggedInputStream& stream)
{
  TPodcastViewSettings& settings = ViewSettings();
  settings.audioFilter = stream.GetValue(-1, "audioFilter");
  settings.picFilter = stream.GetValue(-1, "picFilter");
  settings.htmlFilter = stream.GetValue(-1, "htmlFilter");
}

void WritePodcastViewSettings(TTaggedOutputStream& stream)
{
  TPodcastViewSettings const& settings = ViewSettings();
  stream.SetValue(settings.audioFilter, "audioFilter");
  stream.SetValue(settings.picFilter, "picFilter");
  stream.SetValue(settings.htmlFilter, "htmlFilter");
  // Writing the settings also empties the episode clipboard, so Paste is disabled afterwards until
  // something is copied again.
  TPodcastView::ReleaseEpisodeClipboard();
}

TAutoSetting s_podcastViewSetting("PodcastView", &ReadPodcastViewSettings, &WritePodcastViewSettings);

// The comma expression runs the registration during static initialisation and yields true; the
// variable exists only to make that happen. The factory ignores the widget it is offered and
// creates the view without a parent.
bool const s_viewKindRegistered =
    (GetProject().RegisterViewFactory(QByteArrayLiteral("Podcast"), TPodcastDoc::staticMetaObject,
                                      [](TDocument& document, QWidget*) -> TView*
                                      { return CreatePodcastView(nullptr, document); }),
     true);

// The index of the first filter (Qt's ";;" form) that offers the extension.
int FilterOffering(QString const& filters, QString const& extension)
{
  // For "Wave (*.wav);;MPEG (*.mp3)" and "mp3" the parts are numbered 0 and 1, and the result is
  // 1. A combined filter listed earlier wins if it also contains "*.mp3".
  QStringList const parts = filters.split(QStringLiteral(";;"));
  QString const pattern = QStringLiteral("*.") + extension;
  for (int i = 0; i < parts.size(); ++i)
    if (parts[i].contains(pattern, Qt::CaseInsensitive))
      return i;
  return -1;
}

// Items store UTF-8 while the editors use QString; this function and Utf8 convert between the two.
QString TextOf(TString<char> const& text)
{
  return QString::fromUtf8(text.c_str());
}

TString<char> Utf8(QString const& text)
{
  return TString<char>(text.toUtf8());
}

// The action methods below pass their enabled condition through here before they change anything,
// and return at once on false. Those that need a podcast or a certain row test that again before
// using it.
bool Executes(TActionRegistry const* ar, bool enabled)
{
  return TActionRegistry::Executes(ar, enabled);
}

// Addresses the desktop may be asked to open: web and FTP sites only, never a local handler.
bool IsBrowserAddress(QString const& text)
{
  // A scheme of its own must be one of those; an address without one (a host and port too) becomes a
  // web address.
  static QRegularExpression const schemePattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
  QRegularExpressionMatch const given = schemePattern.match(text);
  if (given.hasMatch())
  {
    QString const name = given.captured().chopped(1).toLower();
    if (name != QLatin1String("http") && name != QLatin1String("https") && name != QLatin1String("ftp"))
      return false;
  }
  // Checks the address in its completed form. This also covers input the pattern lets through
  // because a digit follows the colon, such as "tel:123": the result must still have a host and
  // one of the three schemes.
  QUrl const url(EnsureHttpFormat(text), QUrl::StrictMode);
  QString const scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
          scheme == QLatin1String("ftp"));
}
} // namespace

// Returns null for a document of another kind. The first argument is unused.
TPodcastView* CreatePodcastView(QObject*, TDocument& document)
{
  auto* const podcast = qobject_cast<TPodcastDoc*>(&document);
  return podcast ? new TPodcastView(podcast) : nullptr;
}

TPodcastView::TPodcastView(TPodcastDoc* podcast, QWidget* parent) : TView(podcast, parent)
{
  if (podcast)
  {
    // The snapshot is the reference for the changed status. It keeps the guids of the podcast's
    // entries and is filled before the document receives a pointer to it.
    m_snapshot.AssignKeepingGuids(*podcast);
    podcast->SetEditorWindow(this, &m_snapshot);
  }
  // Creates the child widgets, so everything that touches one has to come after this call.
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  m_tabs->tabBar()->hide();
  m_description->SetFeatures(0);

  m_model = new TEpisodeModel(podcast, this, m_episodeList);
  m_episodeList->setModel(m_model);
  // Fetched after setModel, because setting a model gives the table a new selection model;
  // connections made to the earlier one would miss every selection in this list.
  QItemSelectionModel* const selection = m_episodeList->selectionModel();
  if (podcast)
    connect(selection, &QItemSelectionModel::currentChanged, podcast, &TPodcastDoc::SignalSelectionChange);
  QHeaderView* const horizontal = m_episodeList->horizontalHeader();
  horizontal->setStretchLastSection(true);
  horizontal->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The first rows decide the widths: measuring every row made a podcast of thousands of episodes
  // open ten times slower than an empty one, and before the window shows "the rows in sight" are
  // not known yet.
  horizontal->setResizeContentsPrecision(64);
  horizontal->setSectionsMovable(true);
  QHeaderView* const vertical = m_episodeList->verticalHeader();
  vertical->setSectionResizeMode(QHeaderView::Fixed);
  vertical->setDefaultSectionSize(vertical->minimumSectionSize());
  // On a resize Qt then repaints only the newly exposed part of the list, not all the rows.
  m_episodeList->viewport()->setAttribute(Qt::WA_StaticContents);
  connect(selection, &QItemSelectionModel::currentChanged, this, &TPodcastView::_EpisodeSelected);

  QString const audioFilters = WaveOpenFilterText();
  m_mediaSelector.SetParent(this);
  m_mediaSelector.SetFilter(audioFilters);
  // A stored choice of 0 or more wins; -1 means none was stored, and the first filter that offers
  // mp3 is taken.
  m_mediaSelector.SetSelectedFilter(ViewSettings().audioFilter >= 0
                                        ? ViewSettings().audioFilter
                                        : FilterOffering(audioFilters, QStringLiteral("mp3")));
  m_mediaSelector.SetPathRegistration(QStringLiteral("PodcastAudio"));
  m_mediaSelector.SetFolder(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
  InitPictureFileSelector(
      m_pictureSelector, 0, this,
      TFileSelector::GetRegisteredPath(QStringLiteral("Picture"),
                                       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)),
      QString(), 3);
  m_pictureSelector.SetPathRegistration(QStringLiteral("Picture"));
  m_pictureSelector.SetSelectedFilter(
      ViewSettings().picFilter >= 0 ? ViewSettings().picFilter
                                    : FilterOffering(m_pictureSelector.GetFilter(), QStringLiteral("jpg")));

  connect(m_gotoUrl, &QToolButton::clicked, this, &TPodcastView::_GotoUrl);
  connect(m_playMedia, &QToolButton::clicked, this, &TPodcastView::_PlayMedia);
  // This box has two connections: _DateColumnChanged updates the feed's flag and the list at once,
  // and _MainChanged, connected below, requests the ordinary save.
  connect(m_asMostRecentEpisode, &QCheckBox::toggled, this, &TPodcastView::_DateColumnChanged);
  connect(m_now, &QToolButton::clicked, this, &TPodcastView::_SetCurrentTime);
  connect(m_mediaMenu, &QToolButton::pressed, this, &TPodcastView::_DocMenuRequested);
  connect(m_title, &QLineEdit::textChanged, this, &TPodcastView::_UpdatedCurrentRow, Qt::QueuedConnection);
  connect(m_title, &QLineEdit::textChanged, this, &TPodcastView::_MainChanged);
  connect(m_description->GetTextEdit(), &QTextEdit::textChanged, this, &TPodcastView::_MainChanged);
  connect(m_url, &QLineEdit::textChanged, this, &TPodcastView::_MainChanged);
  connect(m_mediaFileName, &TFileNameControl::SignalFileNameChanged, this, &TPodcastView::_MainChanged);
  connect(m_asMostRecentEpisode, &QCheckBox::toggled, this, &TPodcastView::_MainChanged);
  connect(m_dateTimeEdit, &QDateTimeEdit::dateTimeChanged, this, &TPodcastView::_MainChanged);
  // Queued, so the save runs when control is back in the event loop. Several editor changes in one
  // go, as when LoadItem fills the fields, end in one save that no longer meets a raised loading
  // depth.
  connect(this, &TPodcastView::SignalChange, this, &TPodcastView::_SaveData, Qt::QueuedConnection);

  // Comes after the connections, because selecting the feed is what fills the editors, through
  // _EpisodeSelected. There is no previous index yet, so nothing is saved.
  SetCurrentRow(0);
}

TPodcastView::~TPodcastView() = default;

TPodcastDoc* TPodcastView::GetPodcast() const
{
  return qobject_cast<TPodcastDoc*>(GetDocument());
}

// Returns -1 when no row is current. Tests such as r > 0 in the actions thus exclude both the feed
// and an empty selection.
int TPodcastView::CurrentRow() const
{
  QModelIndex const current = m_episodeList->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Moving the current index triggers _EpisodeSelected, which saves the row being left and loads
// this one. If the index is current already, nothing is reloaded.
void TPodcastView::SetCurrentRow(int row)
{
  m_episodeList->setCurrentIndex(m_model->index(row, 0));
}

// Compares the whole podcast with the snapshot instead of just setting a flag, so an edit that is
// typed and then taken back by hand leaves the podcast unchanged.
void TPodcastView::RecomputeChangedStatus()
{
  if (TPodcastDoc* const podcast = GetPodcast())
    podcast->_SetChangedStatus(!podcast->IsEqual(m_snapshot));
}

void TPodcastView::ReleaseEpisodeClipboard()
{
  Clipboard().reset();
  s_clipboardIsFeed = false;
}

// ---- editors ----

void TPodcastView::LoadItem(int row)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!podcast || row < 0 || row >= podcast->GetItemCount())
    return;
  TPodcastItem const& item = *podcast->GetItem(row);
  bool const feed = row == 0;
  // While the depth is raised _SaveData returns at once, so half-filled editors cannot overwrite
  // an item.
  RaiseLoadingDepth();
  m_description->SetRichTextEditMode(!feed);
  m_playMedia->setIcon(
      LazyFileIcon(feed ? QStringLiteral(":/icons/view 16.png") : QStringLiteral(":/icons/play 16.png")));
  m_labMedia->setText(feed ? Tr("Picture") : Tr("Audio File"));
  m_mediaMenu->setVisible(!feed);
  m_asMostRecentEpisode->setVisible(feed);
  m_labUrl->setText(BoldText(Tr("Internet Link (URL)"), feed));
  m_mediaFileName->SetFileSelector(feed ? &m_pictureSelector : &m_mediaSelector);

  // The flag is read from the feed whatever row is loaded, but it locks the date field only when
  // the feed itself is shown.
  bool const followsEpisode = (podcast->GetItem(0)->m_flags & TPodcastItem::EDateOfMostRecentEpisode) != 0;
  bool const dateEditable = !feed || !followsEpisode;
  QDateTime date;
  podcast->GetItemDateText(row, &date);
  // An entry without a valid date shows the current time. If its stored date is empty, _SaveData
  // later writes the shown one into it.
  m_dateTimeEdit->setDateTime(date.isValid() ? date : QDateTime::currentDateTime());
  m_title->setText(TextOf(item.m_title));
  m_description->SetText(TextOf(item.m_description));
  m_url->setText(TextOf(item.m_link));
  m_mediaFileName->SetUtf8FileName2(item.m_media.c_str());
  // Both values are read back from the editors instead of taken from the item, so _SaveData
  // compares like with like and can tell an edit from a mere change of form.
  m_loadedDescription = m_description->Text(Qt::RichText);
  m_loadedDate = m_dateTimeEdit->dateTime();
  if (feed)
    m_asMostRecentEpisode->setChecked(followsEpisode);
  // After the check box, whose own connection follows the feed's rule.
  m_dateTimeEdit->setEnabled(dateEditable);
  m_now->setEnabled(dateEditable);
  LowerLoadingDepth();
  // From here the editors belong to this entry. _SaveData refuses any row whose guid differs.
  m_currentItemId = item.GetUniqueId();
}

// Indexes are compared with their column, so moving to another cell of the same row also saves and
// reloads it.
void TPodcastView::_EpisodeSelected(QModelIndex const& newIndex, QModelIndex const& oldIndex)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!podcast || newIndex == oldIndex || newIndex.row() < 0 || newIndex.row() > podcast->GetItemCount())
    return;
  if (oldIndex.isValid() && oldIndex.model())
  {
    int const old = oldIndex.row();
    // Must run before LoadItem, while the editors still hold the old entry. A queued save for that
    // row that arrives later finds another guid in m_currentItemId and does nothing.
    _SaveData(old, 0);
    if (m_loadingDepth == 0 && old < podcast->GetItemCount() &&
        podcast->GetItem(old)->GetUniqueId() == m_currentItemId)
      RecomputeChangedStatus();
  }
  LoadItem(newIndex.row());
}

// The pending flag lets only the first change of a burst emit; it stays set until _SaveData
// accepts a save. The row is captured now, since the current row may differ when the queued call
// runs.
void TPodcastView::_MainChanged()
{
  if (m_mainChangePending)
    return;
  m_mainChangePending = true;
  emit SignalChange(CurrentRow(), 0);
}

// Writes the editors into the item only for tab 0; for another value it just recomputes the
// changed status. It does nothing while editors are loading or when the row holds a different
// entry from the one they show.
void TPodcastView::_SaveData(int iItem, int tab)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!podcast || m_loadingDepth > 0)
    return;
  // A missing row (-1) becomes the feed, and the guid test below then rejects it unless the
  // editors really show the feed.
  int const row = iItem < 0 ? 0 : iItem;
  if (row >= podcast->GetItemCount() || podcast->GetItem(row)->GetUniqueId() != m_currentItemId)
    return;
  if (tab == 0)
  {
    m_mainChangePending = false;
    TPodcastItem& item = *podcast->GetItem(row);
    item.m_title = Utf8(m_title->text());
    // The editor's rich-text form of a loaded text differs from the text itself, and the date field
    // drops the zone and seconds' fractions: an untouched editor keeps what the item holds.
    QString const description = m_description->Text(Qt::RichText);
    if (description != m_loadedDescription)
      item.m_description = Utf8(description);
    item.m_link = Utf8(m_url->text());
    item.m_media = Utf8(m_mediaFileName->GetFileName());
    if (row == 0)
    {
      if (m_asMostRecentEpisode->isChecked())
        item.m_flags |= TPodcastItem::EDateOfMostRecentEpisode;
      else
        item.m_flags &= ~uint32_t(TPodcastItem::EDateOfMostRecentEpisode);
    }
    // The date is left alone while the feed follows its most recent episode, so the stored one is
    // still there when the box is unticked. Otherwise it is written if the field differs from what
    // LoadItem left there, or if the item has no date yet.
    if ((item.m_flags & TPodcastItem::EDateOfMostRecentEpisode) == 0 &&
        (m_dateTimeEdit->dateTime() != m_loadedDate || item.m_date.IsEmpty()))
      item.m_date = FormatPodcastDate(m_dateTimeEdit->dateTime(), false);
  }
  RecomputeChangedStatus();
}

void TPodcastView::_UpdatedCurrentRow()
{
  m_model->Emit_RowDataChanged(CurrentRow());
}

// Sets the feed's flag directly instead of waiting for the queued _SaveData, so the refreshed
// column already reads the new rule.
void TPodcastView::_DateColumnChanged()
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!podcast || podcast->GetItemCount() == 0)
    return;
  TPodcastItem& feed = *podcast->GetItem(0);
  if (m_asMostRecentEpisode->isChecked())
    feed.m_flags |= TPodcastItem::EDateOfMostRecentEpisode;
  else
    feed.m_flags &= ~uint32_t(TPodcastItem::EDateOfMostRecentEpisode);
  m_model->Emit_ColumnDataChanged(2);
}

void TPodcastView::_SetCurrentTime()
{
  m_dateTimeEdit->setDateTime(QDateTime::currentDateTime());
  // Saves at once, so the item holds the new time before the column is refreshed.
  _SaveData(CurrentRow(), 0);
  _DateColumnChanged();
}

void TPodcastView::_GotoUrl()
{
  QString const text = m_url->text();
  QByteArray const utf8 = text.toUtf8();
  // Only web and FTP addresses go to the desktop: a link from someone else's podcast may name a local
  // file or a scheme that a local program would open.
  if (!IsValidUrl(utf8.constData(), true) || !IsBrowserAddress(text))
  {
    StopMessage(Tr("The internet link is not correctly formatted."), QString(), this);
    return;
  }
  QDesktopServices::openUrl(QUrl(EnsureHttpFormat(text)));
}

void TPodcastView::_PlayMedia()
{
  OpenLocalFile(m_mediaFileName->GetFileName());
}

void TPodcastView::_DocMenuRequested()
{
  // The menu runs its own event loop, in which this window can be destroyed. The guarded pointer
  // turns null then, and both the callback and the code after exec test it.
  QPointer<TPodcastView> self(this);
  QMenu* const menu =
      CreateWaveSelectionMenu(m_mediaMenu, 0, 3,
                              TPickedStuffDelivery(this,
                                                   [self](TPickedStuff const& picked)
                                                   {
                                                     if (!self)
                                                       return;
                                                     QStringList const names = picked.CollectFileNames();
                                                     if (!names.isEmpty())
                                                       self->m_mediaFileName->SetFileName2(names.first());
                                                   }));
  if (!menu)
    return;
  menu->exec(MenuPositionFor(m_mediaMenu, menu->sizeHint()));
  delete menu;
  // The menu opens on the press and takes the mouse release with it, so the button is sent one to
  // let it come up again.
  if (self)
    SimulateMouseButtonRelease(m_mediaMenu, 1);
}

// Returns the identity of the current row's media file, or an empty string if there is no row, no
// name or no such file. The query hint asks for the identity alone. With mode 0 and the same
// identity while playback is active, the call stops it; otherwise it starts the file.
QString TPodcastView::_Play(QString hint, EPlayRangeOptions mode)
{
  TPodcastDoc* const podcast = GetPodcast();
  QString answer;
  int const row = CurrentRow();
  if (!podcast || row < 0 || row >= podcast->GetItemCount())
    return answer;
  // Uses the file stored in the item, not the text in the editor, which may still await its queued
  // save.
  TFileName const file(TextOf(podcast->GetItem(row)->m_media));
  if (file.qString().isEmpty() || !TFile::Exist(file))
    return answer;
  answer = MakePlaybackIdentity(file, 0);
  if (hint == ks_playbackQueryHint)
    return answer;
  if (mode == 0 && hint == answer && DocumentTransport::IsPlaybackActive())
    DocumentTransport::StopPlayback();
  else
    PlayAudioFile(file, 0, nullptr, 0, nullptr);
  return answer;
}

QString TPodcastView::_Play(QString hint)
{
  return _Play(hint, EPlayRangeNone);
}

// ---- actions ----

void TPodcastView::RefreshAll()
{
  m_model->_NotifyAllDataChanged();
}

// Does nothing without a registry, so actions can pass on whatever they were given.
void TPodcastView::UpdateMappedActions(TActionRegistry const* ar)
{
  // The podcast's selection signal carries the actions that follow the list's current row.
  if (ar)
    const_cast<TActionRegistry*>(ar)->UpdateMappedActionsDependantOn(GetPodcast(), nullptr);
}

void TPodcastView::_ActNewEpisode(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!Executes(ar, podcast != nullptr) || !podcast)
    return;
  // The model goes along as the row insertion interface, through which the document can announce
  // the new row to the list. The episode arrives directly below the feed, hence row 1 next.
  podcast->AddItem(0, m_model);
  SetCurrentRow(1);
  RefreshAll();
  UpdateMappedActions(ar);
}

void TPodcastView::_ActDuplicateEpisode(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  int const r = CurrentRow();
  if (!Executes(ar, podcast && r > 0) || !podcast || r <= 0)
    return;
  // Saved first, so the duplicate includes text typed just before.
  _SaveData(r, 0);
  podcast->AddItem(r, m_model);
  // The copy took row r; the list's current index moved down with the original.
  SetCurrentRow(r);
  RefreshAll();
  UpdateMappedActions(ar);
}

// Checks nothing itself: callers make sure that there is a podcast and that the row is an episode.
// The deletion must lie between the two model calls, or the list's indexes would no longer match
// the rows.
void TPodcastView::RemoveRow(int row)
{
  TPodcastDoc* const podcast = GetPodcast();
  m_model->BeginRemoveRow(row);
  podcast->DeleteItem(row);
  m_model->EndRemoveRow();
}

void TPodcastView::_ActDeleteEpisode(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  int const r = CurrentRow();
  // More than two entries means the feed and at least two episodes, so the last remaining episode
  // cannot be deleted. Cut follows the same rule.
  bool const enabled = podcast && r >= 1 && podcast->GetItemCount() > 2;
  if (!Executes(ar, enabled) || !enabled)
    return;
  if (!OkCancel(Tr("Are you sure you want to delete the selected episode?"), 1, QString(), this))
    return;
  RemoveRow(r);
  RefreshAll();
  // Keeps the position, or steps up when the last row went: with four entries and r = 3, three
  // remain and min(3, 2) selects row 2.
  SetCurrentRow(std::min(r, podcast->GetItemCount() - 1));
  RefreshAll();
  UpdateMappedActions(ar);
}

// Empties the system clipboard and keeps the entry in the process-wide one instead, reusing its
// object if there is one. The row must be valid.
void TPodcastView::CopyToClipboard(int row)
{
  QApplication::clipboard()->clear();
  std::unique_ptr<TPodcastItem>& clipboard = Clipboard();
  if (!clipboard)
    clipboard = std::make_unique<TPodcastItem>();
  *clipboard = *GetPodcast()->GetItem(row);
  s_clipboardIsFeed = row == 0;
}

void TPodcastView::_ActCutPodcast(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  int const r = CurrentRow();
  bool const enabled = podcast && r >= 1 && podcast->GetItemCount() > 2;
  if (!Executes(ar, enabled) || !enabled)
    return;
  // Has to precede the copy, or the clipboard would miss text still waiting in the editors.
  _SaveData(r, 0);
  CopyToClipboard(r);
  RemoveRow(r);
  RefreshAll();
  UpdateMappedActions(ar);
}

void TPodcastView::_ActCopyPodcast(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  int const r = CurrentRow();
  bool const enabled = podcast && r >= 0 && r < podcast->GetItemCount();
  if (!Executes(ar, enabled) || !enabled)
    return;
  _SaveData(r, 0);
  CopyToClipboard(r);
  UpdateMappedActions(ar);
}

void TPodcastView::_ActPastePodcast(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  int const r = CurrentRow();
  TPodcastItem const* const clipboard = Clipboard().get();
  // Paste replaces the current entry instead of inserting one, so the kinds must match: a feed
  // goes to row 0 only, an episode to the rows below. With no current row (-1) neither case holds.
  bool const enabled = podcast && clipboard && r < (podcast ? podcast->GetItemCount() : 0) &&
                       ((r == 0 && s_clipboardIsFeed) || (r > 0 && !s_clipboardIsFeed));
  if (!Executes(ar, enabled) || !enabled)
    return;
  *podcast->GetItem(r) = *clipboard;
  RefreshAll();
  // The current row stays the same, so no selection change would reload the editors; without this
  // call they would still show the replaced entry.
  LoadItem(r);
}

void TPodcastView::_ActMoveEpisodeUp(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  int const r = CurrentRow();
  if (!Executes(ar, podcast && r > 1) || !podcast || r <= 1)
    return;
  // Needed before the move: afterwards row r holds the neighbour, whose guid _SaveData rejects,
  // and pending text would be lost.
  _SaveData(r, 0);
  podcast->MoveItem(r, r - 1);
  // Selecting the new row makes _EpisodeSelected try to save row r, which now holds the neighbour.
  // The guid test stops that, so the moved episode's text does not overwrite it.
  SetCurrentRow(r - 1);
  RefreshAll();
  UpdateMappedActions(ar);
}

void TPodcastView::_ActMoveEpisodeDown(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  int const r = CurrentRow();
  // The last episode has nowhere to go: with four entries, rows 1 and 2 can move down and row 3
  // cannot.
  bool const enabled = podcast && r > 0 && r < podcast->GetItemCount() - 1;
  if (!Executes(ar, enabled) || !enabled)
    return;
  _SaveData(r, 0);
  podcast->MoveItem(r, r + 1);
  SetCurrentRow(r + 1);
  RefreshAll();
  UpdateMappedActions(ar);
}

// A selectedRow of -1 stands for all entries. The mode is passed to the upload unchanged: the
// update actions give 0, the upload actions 1.
void TPodcastView::Publish(int selectedRow, int mode)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!podcast)
    return;
  _SaveData(CurrentRow(), 0);
  TFileNameList localFiles;
  TFileNameList remoteNames;
  QByteArray marks;
  // A false result ends the action before any transfer starts.
  if (!PreparePodcastUpload(*podcast, this, localFiles, remoteNames, marks, selectedRow))
    return;
  StartPodcastUpload(localFiles, remoteNames, marks, podcast->GetFtpConfig(), mode);
}

void TPodcastView::_ActUpdateAllItems(TActionRegistry const* ar)
{
  if (Executes(ar, true))
    Publish(-1, 0);
}

void TPodcastView::_ActUpdateSelectedItem(TActionRegistry const* ar)
{
  if (Executes(ar, true))
    Publish(CurrentRow(), 0);
}

void TPodcastView::_ActUploadAllItems(TActionRegistry const* ar)
{
  if (Executes(ar, true))
    Publish(-1, 1);
}

void TPodcastView::_ActUploadSelectedItem(TActionRegistry const* ar)
{
  if (Executes(ar, true))
    Publish(CurrentRow(), 1);
}

void TPodcastView::_ActViewPublishedPodcast(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!Executes(ar, true) || !podcast)
    return;
  // The address is built after the settings call, so it reflects what was entered there; a false
  // result opens nothing.
  if (EditFtpSettings(this, podcast->GetFtpConfig(), true))
    QDesktopServices::openUrl(QUrl(GetPublishedPodcastAddress(podcast->GetFtpConfig())));
}

void TPodcastView::_ActFtpSite(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!Executes(ar, true) || !podcast)
    return;
  EditFtpSettings(this, podcast->GetFtpConfig(), false);
  // The call above works on the podcast's own FTP settings, so the status is recomputed whatever
  // it returned.
  RecomputeChangedStatus();
}

void TPodcastView::_ActClonePodcast(TActionRegistry const* ar)
{
  TPodcastDoc* const podcast = GetPodcast();
  if (!Executes(ar, true) || !podcast)
    return;
  // The copy is made from the document, so edits still in the editors must reach it first.
  _SaveData(CurrentRow(), 0);
  podcast->CreateCopyWithView(nullptr);
}
