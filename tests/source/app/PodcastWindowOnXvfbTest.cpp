// A podcast edited in its window as a user does it on a real X server (run by the test
// "PodcastWindowOnXvfb" under xvfb-run, without GL): "Create Podcast" on the New page, the feed's
// title and link typed, Ctrl+E twice, a sox-made file typed into an episode's file field, one
// episode's "Enabled" box cleared and another episode dragged up with the mouse, "As Most Recent
// Episode" checked (the date field greys out): the podcast holds every value. Then Ctrl+S with a name
// typed into the save dialog, the window closed and the ".pdc" opened again: every value is back.
// The screenshots PodcastWindowOnXvfb.png (the window with the EditPodcast section) and
// PodcastWindowAudioFileOnXvfb.png (an audio file focused, the section hidden) are kept, and
// PodcastSaveDialogOnXvfb.png (the save dialog of Ctrl+S with its file type). Skipped on
// other platforms.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/UploadService.h"
#include "source/podcast/TFtpConfig.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/ui/TFtpDialog.h"
#include "source/podcast/views/TPodcastView.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/backstage/TBackstageNewPage.h"
#include "support/LocalFtpServer.h"
#include "support/MainWindowHarness.h"
#include "support/OwnBusChild.h"
#include "support/TScopedConfigHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The upload reports that reach the program's own report hook, which goes on running; the hook is
// put back as it was when this goes.
struct TUploadReportsSeen
{
  TUploadReportsSeen()
  {
    auto const programHook = std::make_shared<TUploadReportHook>();
    *programHook = SetUploadReportHook(
        [this, programHook](TUploadReport const& report)
        {
          reports << report;
          if (*programHook)
            (*programHook)(report);
        });
    m_programHook = programHook;
  }
  ~TUploadReportsSeen() { SetUploadReportHook(*m_programHook); }
  TUploadReportsSeen(TUploadReportsSeen const&) = delete;
  TUploadReportsSeen& operator=(TUploadReportsSeen const&) = delete;

  QList<TUploadReport> reports;

private:
  std::shared_ptr<TUploadReportHook> m_programHook;
};

QList<TPodcastDoc*> Podcasts()
{
  QList<TPodcastDoc*> podcasts;
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const podcast = qobject_cast<TPodcastDoc*>(document))
      podcasts << podcast;
  return podcasts;
}

TPodcastView* WindowOf(TPodcastDoc* podcast)
{
  return podcast ? qobject_cast<TPodcastView*>(GetViewsOf(podcast).value(0)) : nullptr;
}

QString Text(TString<char> const& text)
{
  return QString::fromUtf8(text.c_str());
}

// Where the check box of a cell is drawn.
QPoint CheckBoxOf(QAbstractItemView const* list, QModelIndex const& index)
{
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualRect(index);
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  option.displayAlignment = Qt::AlignCenter;
  return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

bool IsPodcastSectionShown(TMainWindowHarness& harness)
{
  TRibbonControl* const ribbon = harness.Window().GetRibbon();
  TRibbonSection* const section = ribbon ? ribbon->SectionOfKey(11) : nullptr;
  return section && section->IsShown();
}
} // namespace

TEST(PodcastWindowOnXvfb, APodcastEditedInItsWindowHoldsEveryValue)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList const media = TMainWindowHarness::SoxSines(folder.path(), {"My Show.wav", "other.wav"}, 2, 1);
  if (media.isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  ASSERT_TRUE(harness.Activate());
  ASSERT_TRUE(Podcasts().isEmpty());

  auto* const page =
      static_cast<TBackstageNewPage*>(harness.Window().GetBackstageView()->PageOfKind(EBackstageNew));
  ASSERT_NE(page, nullptr);
  TNavigatorMenu* const navigator = page->GetNavigator();
  using TStep = TMainWindowHarness::TStep;
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[] {
          return QStringList{"key", "ctrl+n"};
        },
        [page] { return page->isVisible(); }},
       {[navigator]
        { return TMainWindowHarness::ClickOn(navigator->ButtonOf(navigator->FindStableAction("Podcast"))); },
        [] { return WindowOf(Podcasts().value(0)) && WindowOf(Podcasts().value(0))->isVisible(); }}}));
  TPodcastDoc* const podcast = Podcasts().first();
  TPodcastView* const window = WindowOf(podcast);
  ASSERT_TRUE(
      TMainWindowHarness::WaitFor([&] { return !page->isVisible() && window->m_title->isVisible(); }));
  ASSERT_EQ(podcast->GetItemCount(), 2);
  int const originalEpisode = podcast->GetItem(1)->GetUniqueId();

  QAbstractItemView* const list = window->m_episodeList;
  QAbstractItemModel* const model = list->model();
  auto const typeInto = [](QWidget* field, QString const& text, std::function<bool()> done)
  {
    return std::vector<TStep>{
        {[field] { return TMainWindowHarness::ClickOn(field); }, [field] { return field->hasFocus(); }},
        {[text] { return QStringList{"key", "ctrl+a", "type", "--delay", "20", text}; }, std::move(done)}};
  };
  std::vector<TStep> steps;
  for (std::vector<TStep> const& typed :
       {typeInto(window->m_title, QStringLiteral("My Show"),
                 [&] { return Text(podcast->GetItem(0)->m_title) == QLatin1String("My Show"); }),
        typeInto(window->m_url, QStringLiteral("www.example.com"),
                 [&] { return Text(podcast->GetItem(0)->m_link) == QLatin1String("www.example.com"); })})
    steps.insert(steps.end(), typed.begin(), typed.end());
  // Two new episodes from the list (a line edit keeps Ctrl+E as its own end-of-line key); the second
  // is row 1 and current.
  steps.push_back({[&] {
                     return TMainWindowHarness::ClickOn(list->viewport(),
                                                        list->visualRect(model->index(0, 3)).center());
                   },
                   [&] { return list->hasFocus() && window->CurrentRow() == 0; }});
  steps.push_back({[] {
                     return QStringList{"key", "ctrl+e"};
                   },
                   [&] { return podcast->GetItemCount() == 3; }});
  steps.push_back({[] {
                     return QStringList{"key", "ctrl+e"};
                   },
                   [&] { return podcast->GetItemCount() == 4 && window->CurrentRow() == 1; }});
  for (TStep const& step : typeInto(window->m_mediaFileName->GetEdit(), media[0],
                                    [&] { return Text(podcast->GetItem(1)->m_media) == media[0]; }))
    steps.push_back(step);
  // Row 2's box cleared with the mouse.
  steps.push_back(
      {[&] { return TMainWindowHarness::ClickOn(list->viewport(), CheckBoxOf(list, model->index(2, 1))); },
       [&] { return (podcast->GetItem(2)->m_flags & TPodcastItem::EDisabled) != 0; }});
  ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));

  // The first episode (now the last row) dragged onto row 1.
  ASSERT_EQ(podcast->GetItem(3)->GetUniqueId(), originalEpisode);
  // In small steps, so that the drag has started and follows the mouse before the release.
  {
    QPoint const from = list->viewport()->mapToGlobal(list->visualRect(model->index(3, 3)).center());
    QPoint const to = list->viewport()->mapToGlobal(list->visualRect(model->index(1, 3)).center());
    ASSERT_TRUE(
        TMainWindowHarness::IsSeenAt(list->viewport(), list->visualRect(model->index(3, 3)).center()));
    QStringList drag{"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()),
                     "mousedown", "1"};
    for (int step = 1; step <= 8; ++step)
    {
      QPoint const at = from + (to - from) * step / 8;
      drag << "sleep"
           << "0.05"
           << "mousemove"
           << "--sync" << QString::number(at.x()) << QString::number(at.y());
    }
    drag << "sleep"
         << "0.2"
         << "mouseup"
         << "1";
    // xdotool runs while the event loop goes on, so the drag follows the moves.
    ASSERT_TRUE(TMainWindowHarness::RunSteps(
        {{[drag] { return drag; }, [&] { return podcast->GetItem(1)->GetUniqueId() == originalEpisode; }}}));
  }

  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[&] {
          return TMainWindowHarness::ClickOn(list->viewport(), list->visualRect(model->index(0, 3)).center());
        },
        [&] { return window->CurrentRow() == 0 && window->m_asMostRecentEpisode->isVisible(); }},
       {[&] { return TMainWindowHarness::ClickOn(window->m_asMostRecentEpisode); },
        [&]
        {
          return window->m_asMostRecentEpisode->isChecked() && !window->m_dateTimeEdit->isEnabled() &&
                 (podcast->GetItem(0)->m_flags & TPodcastItem::EDateOfMostRecentEpisode) != 0;
        }}}));
  EXPECT_TRUE(IsPodcastSectionShown(harness));
  window->repaint();
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("PodcastWindowOnXvfb.png")).isEmpty());

  // Every edit is in the podcast: the feed, the moved episode on row 1, the media file and the
  // disabled episode below it.
  EXPECT_EQ(Text(podcast->GetItem(0)->m_title), QStringLiteral("My Show"));
  EXPECT_EQ(Text(podcast->GetItem(0)->m_link), QStringLiteral("www.example.com"));
  EXPECT_EQ(Text(podcast->GetItem(2)->m_media), media[0]);
  EXPECT_EQ(podcast->GetItem(2)->m_flags & TPodcastItem::EDisabled, 0u);
  EXPECT_NE(podcast->GetItem(3)->m_flags & TPodcastItem::EDisabled, 0u);
  EXPECT_TRUE(podcast->IsChanged());

  // Ctrl+S on the untitled podcast: the save dialog, a name typed into it, and the podcast is the file.
  QString const saved = folder.filePath(QStringLiteral("show.pdc"));
  auto const saveDialog = []
  {
    auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
  };
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[&] { return TMainWindowHarness::ClickOn(window->m_title); },
        [&] { return window->m_title->hasFocus(); }},
       {[] {
          return QStringList{"key", "ctrl+s"};
        },
        [&]
        {
          QFileDialog* const dialog = saveDialog();
          auto* const edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
          return edit && edit->hasFocus() && dialog->nameFilters().value(0).contains(QLatin1String("*.pdc"));
        }},
       {[&]
        {
          // The dialog names the type by its label, not by the factory's filter text.
          QFileDialog* const dialog = saveDialog();
          auto* const types =
              dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
          EXPECT_EQ(dialog ? dialog->nameFilters() : QStringList(),
                    (QStringList{QStringLiteral("Podcast (*.pdc)"), QStringLiteral("All files (*)")}));
          EXPECT_EQ(types ? types->currentText() : QString(), QStringLiteral("Podcast (*.pdc)"));
          EXPECT_FALSE(
              TMainWindowHarness::Screenshot(QStringLiteral("PodcastSaveDialogOnXvfb.png")).isEmpty());
          // Qt's completion list of the typed path comes up when its folder listing arrives, which
          // on a loaded machine can be after the typing, over the Save button, and eat its click.
          if (auto* const edit =
                  dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr)
            edit->setCompleter(nullptr);
          return QStringList{"key", "ctrl+a", "type", "--delay", "20", saved};
        },
        [&]
        {
          QFileDialog* const dialog = saveDialog();
          auto* const edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
          return edit && edit->text() == saved;
        }},
       // The dialog's own Save button.
       {[&]
        {
          QFileDialog* const dialog = saveDialog();
          auto* const buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
          return TMainWindowHarness::ClickOn(buttons ? buttons->button(QDialogButtonBox::Save) : nullptr);
        },
        [&] { return !saveDialog() && podcast->HasUserFileName() && !podcast->IsChanged(); }}}))
      << "named " << podcast->HasUserFileName() << " changed " << podcast->IsChanged() << " name "
      << podcast->GetFileName(0).qString().toStdString() << " dialog " << (saveDialog() != nullptr)
      << " files " << QDir(folder.path()).entryList().join(',').toStdString();
  EXPECT_EQ(podcast->GetFileName(0).qString(), saved);
  ASSERT_TRUE(QFileInfo(saved).isFile());

  // Closed, then reopened from the program: every value is back in a window of its own.
  QPointer<TPodcastDoc> const closing(podcast);
  // Without a window manager nothing gives the main window its activation back after the dialog.
  ASSERT_TRUE(harness.Activate());
  ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !closing && Podcasts().isEmpty(); }))
      << "alive " << bool(closing) << " podcasts " << Podcasts().size() << " views "
      << (closing ? GetViewsOf(closing.data()).size() : -1) << " active "
      << (GetActiveDocument() ? GetActiveDocument()->metaObject()->className() : "none") << " focus "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  ASSERT_NE(harness.OpenFiles({saved}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return WindowOf(Podcasts().value(0)) && WindowOf(Podcasts().value(0))->isVisible(); }));
  TPodcastDoc* const reopened = Podcasts().first();
  ASSERT_EQ(reopened->GetItemCount(), 4);
  EXPECT_EQ(Text(reopened->GetItem(0)->m_title), QStringLiteral("My Show"));
  EXPECT_EQ(Text(reopened->GetItem(0)->m_link), QStringLiteral("www.example.com"));
  EXPECT_NE(reopened->GetItem(0)->m_flags & TPodcastItem::EDateOfMostRecentEpisode, 0u);
  EXPECT_EQ(Text(reopened->GetItem(2)->m_media), media[0]);
  EXPECT_EQ(reopened->GetItem(2)->m_flags & TPodcastItem::EDisabled, 0u);
  EXPECT_NE(reopened->GetItem(3)->m_flags & TPodcastItem::EDisabled, 0u);
  EXPECT_FALSE(reopened->IsChanged());
  TPodcastView* const again = WindowOf(reopened);
  EXPECT_EQ(again->m_title->text(), QStringLiteral("My Show"));
  EXPECT_EQ(again->m_episodeList->model()->rowCount(), 4);

  // An audio file in front hides the section.
  ASSERT_NE(harness.OpenFiles({media[1]}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !IsPodcastSectionShown(harness); }));
  EXPECT_FALSE(TMainWindowHarness::Screenshot(QStringLiteral("PodcastWindowAudioFileOnXvfb.png")).isEmpty());
}

// "Update All Items" on the ribbon's FTP panel sends the feed and the media of a podcast opened from
// A podcast of three episodes opened from its file: the episode commands follow the row the user
// clicks in the list (the feed's row takes neither Cut, Delete, Duplicate nor a move; the first and
// last episodes move one way only), and Save follows the podcast's changed state through an edit and
// a save by its key. The screenshot
// PodcastWindowOnXvfb-commands.png keeps the window with an episode chosen.
TEST(PodcastWindowOnXvfb, EpisodeCommandsFollowTheChosenRowAndSaveTheChangedState)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  QString const saved = folder.filePath(QStringLiteral("three.pdc"));
  {
    TPodcastDoc podcast;
    while (podcast.GetItemCount() < 4)
      podcast.AddItem(0);
    podcast.GetItem(0)->m_title = "Three";
    for (int i = 1; i < 4; ++i)
      podcast.GetItem(i)->m_title = QStringLiteral("Episode %1").arg(i).toUtf8().constData();
    ASSERT_TRUE(podcast.SaveToFile(TFileName(saved)));
  }
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());
  // The podcast of that file (a test before may leave another one in the project).
  auto const opened = [&saved]() -> TPodcastDoc*
  {
    for (TPodcastDoc* const candidate : Podcasts())
      if (QFileInfo(candidate->GetFileName(0).qString()) == QFileInfo(saved))
        return candidate;
    return nullptr;
  };
  ASSERT_NE(harness.OpenFiles({saved}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return WindowOf(opened()) != nullptr; }));
  // The user brings its tab to the front when another tab of the group is there.
  if (!WindowOf(opened())->isVisible())
  {
    ASSERT_TRUE(TMainWindowHarness::BringTabToFront(harness.Window(), QStringLiteral("three.pdc")));
  }
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return WindowOf(opened())->isVisible(); }));
  ASSERT_TRUE(harness.Activate());
  TPodcastDoc* const podcast = opened();
  TPodcastView* const window = WindowOf(podcast);
  ASSERT_EQ(podcast->GetItemCount(), 4);
  QAbstractItemView* const list = window->m_episodeList;
  QAbstractItemModel* const model = list->model();
  TActionRegistry& registry = harness.Window().GetActionRegistry();
  auto const enabled = [&registry](char const* command)
  {
    QAction* const action = registry.Find(command);
    return action && action->isEnabled();
  };
  auto const clickRow = [&](int row)
  {
    return TMainWindowHarness::RunSteps({{[&, row]
                                          {
                                            QPoint const at = list->visualRect(model->index(row, 3)).center();
                                            return TMainWindowHarness::IsSeenAt(list->viewport(), at)
                                                       ? TMainWindowHarness::ClickOn(list->viewport(), at)
                                                       : QStringList();
                                          },
                                          [&, row] { return window->CurrentRow() == row; }}});
  };

  // The feed's row: nothing to cut, delete, duplicate or move. An episode's row: its commands, moving
  // up below the first episode and down above the last. The feed again: gone.
  struct TCase
  {
    int row;
    bool episode;
    bool up;
    bool down;
  };
  for (TCase const& chosen :
       {TCase{0, false, false, false}, TCase{2, true, true, true}, TCase{0, false, false, false},
        TCase{1, true, false, true}, TCase{3, true, true, false}})
  {
    ASSERT_TRUE(clickRow(chosen.row)) << chosen.row;
    EXPECT_TRUE(TMainWindowHarness::WaitFor(
        [&]
        {
          return enabled("ActCutPodcast") == chosen.episode &&
                 enabled("ActDeleteEpisode") == chosen.episode &&
                 enabled("ActDuplicateEpisode") == chosen.episode &&
                 enabled("ActMoveEpisodeUp") == chosen.up && enabled("ActMoveEpisodeDown") == chosen.down;
        }))
        << "row " << chosen.row;
    EXPECT_TRUE(enabled("ActCopyPodcast")) << "row " << chosen.row;
    if (chosen.row == 2)
    {
      window->repaint();
      EXPECT_FALSE(
          TMainWindowHarness::Screenshot(QStringLiteral("PodcastWindowOnXvfb-commands.png")).isEmpty());
    }
  }

  // Unchanged, nothing to save; an edit of the episode's title, then its key saves it.
  EXPECT_FALSE(podcast->IsChanged());
  EXPECT_FALSE(enabled("ActSave"));
  ASSERT_TRUE(TMainWindowHarness::RunSteps(
      {{[&] { return TMainWindowHarness::ClickOn(window->m_title); },
        [&] { return window->m_title->hasFocus(); }},
       {[] { return QStringList{"key", "ctrl+a", "type", "--delay", "20", "Renamed"}; },
        [&] {
          return Text(podcast->GetItem(3)->m_title) == QLatin1String("Renamed") && podcast->IsChanged();
        }}}));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return enabled("ActSave"); }));
  ASSERT_TRUE(harness.PressKeyOf("ActSave"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !podcast->IsChanged(); }));
  EXPECT_TRUE(TMainWindowHarness::WaitFor([&] { return !enabled("ActSave"); }));
  // A podcast has no saved state to go back to.
  EXPECT_FALSE(enabled("ActRevertToSavedDoc"));
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Renamed"));
}

// its ".pdc" to a local FTP server; the password lives in the credential store only, so the window
// runs in a child with a private bus and store (the Xvfb tests run with the session bus disabled).
TEST(PodcastWindowOnXvfb, UpdateAllItemsOnTheRibbonSendsTheFilesToTheFtpSite)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  if (!OwnCredentialStoreAvailable())
    GTEST_SKIP() << "skipped: package gnome-keyring missing";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QString output;
  EXPECT_TRUE(RunChildWithOwnCredentialStore(QStringLiteral("PodcastWindowFtpChild.DISABLED_UpdateAllItems"),
                                             home.path(), &output))
      << output.toStdString();
}

TEST(PodcastWindowFtpChild, DISABLED_UpdateAllItems)
{
  char const user[] = "anna";
  char const password[] = "p4ss-w\xc3\xb6rd";
  TLocalFtpServer server(QString::fromUtf8(user), QString::fromUtf8(password));
  ASSERT_TRUE(server.IsRunning());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList const media = TMainWindowHarness::SoxSines(folder.path(), {"My Show.wav", "other.wav"}, 2, 1);
  if (media.isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  TScopedConfigHome const home;
  ASSERT_TRUE(home.IsValid());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());

  // The podcast file as a user left it: its FTP settings and two episodes with media. Writing it puts
  // the password into the store, and the file holds none.
  QString const saved = folder.filePath(QStringLiteral("show.pdc"));
  {
    TPodcastDoc podcast;
    TFtpConfig& ftp = podcast.GetFtpConfig();
    ftp.m_host = server.HostAndPort().toUtf8().constData();
    ftp.m_passiveMode = true;
    ftp.m_userName = user;
    ftp.m_password = password;
    ftp.m_fileName = "podcasts/show.xml";
    ftp.m_url = "www.example.org/podcasts";
    while (podcast.GetItemCount() < 3)
      podcast.AddItem(0);
    podcast.GetItem(0)->m_title = "My Show";
    podcast.GetItem(0)->m_link = "www.example.org";
    podcast.GetItem(0)->m_description = "About my show";
    for (int i = 1; i < 3; ++i)
    {
      podcast.GetItem(i)->m_title = "Episode";
      podcast.GetItem(i)->m_media = media[i - 1].toUtf8().constData();
    }
    ASSERT_TRUE(podcast.SaveToFile(TFileName(saved)));
  }
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ASSERT_FALSE(file.readAll().contains(password));
  file.close();

  ASSERT_NE(harness.OpenFiles({saved}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return WindowOf(Podcasts().value(0)) && WindowOf(Podcasts().value(0))->isVisible(); }));
  ASSERT_EQ(std::string(Podcasts().first()->GetFtpConfig().m_password.c_str()), password);
  ASSERT_TRUE(harness.Activate());
  QAction* const update = harness.Window().GetActionRegistry().Find("ActUpdateAllItems");
  ASSERT_NE(update, nullptr);
  QToolButton* button = nullptr;
  // The ribbon's button, brought into the band with its arrows where the band is too narrow for it.
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        for (QToolButton* const candidate : harness.Window().findChildren<QToolButton*>())
          if (candidate->defaultAction() == update && candidate->isVisible())
            button = candidate;
        return button && button->isEnabled();
      }))
      << "the ribbon has no enabled Update All Items button";
  ASSERT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(button));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(button); }))
      << "the ribbon shows no Update All Items button";
  // The program's report hook stays; the test waits for the report that reaches it.
  TUploadReportsSeen seen;
  QList<TUploadReport> const& reports = seen.reports;
  ASSERT_TRUE(TMainWindowHarness::ClickWithMouse(button));

  auto const bytes = [](QString const& path)
  {
    QFile read(path);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
  };
  QDir const root = server.Root();
  QString const feed = root.filePath(QStringLiteral("podcasts/show.xml"));
  QString const first = root.filePath(QStringLiteral("podcasts/My_Show.wav"));
  QString const second = root.filePath(QStringLiteral("podcasts/other.wav"));
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] {
        return QFileInfo(feed).isFile() && bytes(first) == bytes(media[0]) &&
               bytes(second) == bytes(media[1]);
      }))
      << server.Log().toStdString();
  EXPECT_FALSE(bytes(media[0]).isEmpty());
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !reports.isEmpty(); }));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].m_succeeded) << reports[0].m_errorText.toStdString();
  QByteArray const sent = bytes(feed);
  EXPECT_TRUE(sent.contains("My Show")) << sent.toStdString();
  EXPECT_TRUE(sent.contains("podcasts/My_Show.wav")) << sent.toStdString();
  EXPECT_TRUE(sent.contains("podcasts/other.wav")) << sent.toStdString();
  EXPECT_EQ(
      QDir(root.filePath(QStringLiteral("podcasts"))).entryList({QStringLiteral("*.part")}, QDir::Files),
      QStringList());
}

namespace
{
TFtpDialog* ShownFtpDialog()
{
  auto* const dialog = qobject_cast<TFtpDialog*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() && dialog->isActiveWindow() ? dialog : nullptr;
}

QByteArray BytesOf(QString const& path)
{
  QFile read(path);
  return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
}

// What the user does in the FTP settings dialog once it shows.
enum class EFtpAnswer
{
  Ok,
  Cancel,
  TypedPasswordThenOk
};

std::vector<TMainWindowHarness::TStep> AnswerFtpDialog(EFtpAnswer answer, QString const& password)
{
  using TStep = TMainWindowHarness::TStep;
  std::vector<TStep> steps = {{nullptr, [] { return ShownFtpDialog() != nullptr; }}};
  if (answer == EFtpAnswer::TypedPasswordThenOk)
  {
    steps.push_back({[]() -> QStringList
                     {
                       TFtpDialog* const dialog = ShownFtpDialog();
                       return dialog ? TMainWindowHarness::ClickOn(dialog->m_ftpPassword) : QStringList();
                     },
                     [] { return ShownFtpDialog() && ShownFtpDialog()->m_ftpPassword->hasFocus(); }});
    steps.push_back({[password] { return QStringList{"key", "ctrl+a", "type", "--delay", "20", password}; },
                     [password]
                     { return ShownFtpDialog() && ShownFtpDialog()->m_ftpPassword->text() == password; }});
  }
  QDialogButtonBox::StandardButton const button =
      answer == EFtpAnswer::Cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok;
  steps.push_back({[button]() -> QStringList
                   {
                     TFtpDialog* const dialog = ShownFtpDialog();
                     return dialog ? TMainWindowHarness::ClickOn(dialog->m_buttonBox->button(button))
                                   : QStringList();
                   },
                   [] { return QApplication::activeModalWidget() == nullptr; }});
  return steps;
}
} // namespace

// The podcast window's FTP Settings, answered as a user does, then Ctrl+U: every such press sends
// the podcast to a local FTP server and reports it. A dialog that publishing opens for incomplete
// settings and that is cancelled ends it without a connection and without a message.
TEST(PodcastPublishOnXvfb, CtrlUAfterTheFtpSettingsDialogPublishesEveryTime)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  if (!TMainWindowHarness::HasXdoTool())
    GTEST_SKIP() << "needs xdotool";
  if (!TLocalFtpServer::Available())
    GTEST_SKIP() << "skipped: package python3-pyftpdlib missing";
  if (!OwnCredentialStoreAvailable())
    GTEST_SKIP() << "skipped: package gnome-keyring missing";
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QString output;
  EXPECT_TRUE(RunChildWithOwnCredentialStore(
      QStringLiteral("PodcastWindowFtpChild.DISABLED_CtrlUAfterTheFtpSettingsDialog"), home.path(), &output))
      << output.toStdString();
}

TEST(PodcastWindowFtpChild, DISABLED_CtrlUAfterTheFtpSettingsDialog)
{
  char const user[] = "anna";
  char const password[] = "p4ss-word";
  TLocalFtpServer server(QString::fromUtf8(user), QString::fromUtf8(password));
  ASSERT_TRUE(server.IsRunning());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QStringList const media = TMainWindowHarness::SoxSines(folder.path(), {"one.wav", "two.wav"}, 2, 1);
  if (media.isEmpty())
    GTEST_SKIP() << "skipped: package sox missing";
  TScopedConfigHome const configHome;
  ASSERT_TRUE(configHome.IsValid());
  TMainWindowHarness harness;
  ASSERT_TRUE(harness.IsShown());

  // The program's report hook stays; the test only sees what reaches it.
  TUploadReportsSeen seen;
  QList<TUploadReport> const& reports = seen.reports;

  // Incomplete settings (no password) first, so that publishing asks for them.
  QString const saved = folder.filePath(QStringLiteral("show.pdc"));
  {
    TPodcastDoc podcast;
    TFtpConfig& ftp = podcast.GetFtpConfig();
    ftp.m_host = server.HostAndPort().toUtf8().constData();
    ftp.m_userName = user;
    ftp.m_fileName = "casts/show.xml";
    ftp.m_url = "www.example.org/casts";
    while (podcast.GetItemCount() < 3)
      podcast.AddItem(0);
    podcast.GetItem(0)->m_title = "My Show";
    podcast.GetItem(0)->m_link = "www.example.org";
    podcast.GetItem(0)->m_description = "About my show";
    for (int i = 1; i < 3; ++i)
    {
      podcast.GetItem(i)->m_title = "Episode";
      podcast.GetItem(i)->m_media = media[i - 1].toUtf8().constData();
    }
    ASSERT_TRUE(podcast.SaveToFile(TFileName(saved)));
  }
  ASSERT_NE(harness.OpenFiles({saved}), nullptr);
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&] { return WindowOf(Podcasts().value(0)) && WindowOf(Podcasts().value(0))->isVisible(); }));
  ASSERT_TRUE(harness.Activate());
  QAction* const ftpSite = harness.Window().GetActionRegistry().Find("ActFtpSite");
  ASSERT_NE(ftpSite, nullptr);
  QToolButton* settingsButton = nullptr;
  ASSERT_TRUE(TMainWindowHarness::WaitFor(
      [&]
      {
        for (QToolButton* const candidate : harness.Window().findChildren<QToolButton*>())
          if (candidate->defaultAction() == ftpSite && candidate->isVisible())
            settingsButton = candidate;
        return settingsButton && settingsButton->isEnabled();
      }))
      << "the ribbon holds no enabled FTP Settings button";
  // The band may be too narrow for the FTP panel: its arrows bring it in, as a user does.
  ASSERT_TRUE(TMainWindowHarness::ScrollIntoRibbonBand(settingsButton));
  ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return TMainWindowHarness::IsSeenAt(settingsButton); }));

  QAction* const updateAll = harness.Window().GetActionRegistry().Find("ActUpdateAllItems");
  QToolButton* updateButton = nullptr;
  for (QToolButton* const candidate : harness.Window().findChildren<QToolButton*>())
    if (candidate->defaultAction() == updateAll && TMainWindowHarness::IsSeenAt(candidate))
      updateButton = candidate;
  ASSERT_NE(updateButton, nullptr) << "the ribbon shows no Update All Items button";

  QDir const root = server.Root();
  auto const sessions = [&] { return server.Log().count("FTP session opened"); };
  auto const sentEverything = [&]
  {
    QString const casts = root.filePath(QStringLiteral("casts"));
    return QFileInfo(casts + QStringLiteral("/show.xml")).isFile() &&
           BytesOf(casts + QStringLiteral("/one.wav")) == BytesOf(media[0]) &&
           BytesOf(casts + QStringLiteral("/two.wav")) == BytesOf(media[1]);
  };
  auto const clearServer = [&] { QDir(root.filePath(QStringLiteral("casts"))).removeRecursively(); };
  using TStep = TMainWindowHarness::TStep;
  TStep const pressCtrlU = {[] { return QStringList{"key", "ctrl+u"}; }, nullptr};

  // Ctrl+U opens the dialog for the missing password; Cancel: no connection, no message.
  {
    TMessageRecorder const messages(EAnswerYes);
    std::vector<TStep> steps = {{pressCtrlU.input, [] { return ShownFtpDialog() != nullptr; }}};
    for (TStep const& step : AnswerFtpDialog(EFtpAnswer::Cancel, QString()))
      steps.push_back(step);
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    EXPECT_EQ(sessions(), 0);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    EXPECT_TRUE(reports.isEmpty());
  }

  struct TCase
  {
    char const* what;
    bool throughSettingsButton; // else the dialog publishing opens
    EFtpAnswer answer;
    bool byRibbon = false; // Update All Items clicked instead of Ctrl+U
  };
  TCase const cases[] = {
      {"the password typed into the dialog Ctrl+U opened", false, EFtpAnswer::TypedPasswordThenOk},
      {"FTP Settings > OK without a change", true, EFtpAnswer::Ok},
      {"FTP Settings > Cancel", true, EFtpAnswer::Cancel},
      {"FTP Settings > OK, then Update All Items on the ribbon", true, EFtpAnswer::Ok, true},
      {"FTP Settings > the password typed again > OK", true, EFtpAnswer::TypedPasswordThenOk},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    clearServer();
    int const sessionsBefore = sessions();
    int const reportsBefore = reports.size();
    std::vector<TStep> steps;
    if (c.throughSettingsButton)
    {
      steps.push_back({[settingsButton] { return TMainWindowHarness::ClickOn(settingsButton); },
                       [] { return ShownFtpDialog() != nullptr; }});
      for (TStep const& step : AnswerFtpDialog(c.answer, QString::fromUtf8(password)))
        steps.push_back(step);
      steps.push_back({c.byRibbon ? std::function<QStringList()>(
                                        [&] { return TMainWindowHarness::ClickOn(updateButton); })
                                  : pressCtrlU.input,
                       [&] { return reports.size() > reportsBefore; }});
    }
    else
    {
      steps.push_back({pressCtrlU.input, [] { return ShownFtpDialog() != nullptr; }});
      for (TStep const& step : AnswerFtpDialog(c.answer, QString::fromUtf8(password)))
        steps.push_back(step);
      steps.push_back({nullptr, [&] { return reports.size() > reportsBefore; }});
    }
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps)) << server.Log().toStdString();
    ASSERT_EQ(reports.size(), reportsBefore + 1);
    EXPECT_TRUE(reports.back().m_succeeded) << reports.back().m_errorText.toStdString();
    EXPECT_EQ(reports.back().m_sent, 3);
    EXPECT_EQ(sessions(), sessionsBefore + 1);
    EXPECT_TRUE(sentEverything()) << server.Log().toStdString();
  }
  ASSERT_EQ(std::string(Podcasts().first()->GetFtpConfig().m_password.c_str()), password);
  Podcasts().first()->_SetChangedStatus(false);
}
