/*
 * Drives the application's slots for a sequencer, both by name and through the local socket, and
 * checks which open document counts as the one the sequencer edits. The fixture works on the one
 * application object of the process, so each test starts by cancelling and ends by dropping the
 * active file group and deleting its documents. A signal spy counts the announced changes, and
 * captured log lines show what the exchange reports. Tests that really open a file first make file
 * group 0 active.
 */
#include "source/app/TSequencerExchange.h"
#include "support/ProcessUntil.h"

#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TExchangeService.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/app/AppLogging.h"
#include "source/app/TVarneloApplication.h"
#include "source/documents/TWave.h"
#include "source/documents/support/WaveFiles.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The exchange's log lines written while run runs.
QStringList ExchangeLogLines(std::function<void()> const& run)
{
  // Static because a Qt message handler is a plain function pointer: its lambda can capture
  // nothing, yet must reach the list. It is cleared at the start since it outlives each call.
  static QStringList lines;
  lines.clear();
  // The category accessor returns a const reference, while setEnabled changes the category. The
  // former state is put back below, because the category is shared by the whole process.
  QLoggingCategory& category = const_cast<QLoggingCategory&>(LogExchange());
  bool const wasEnabled = category.isInfoEnabled();
  category.setEnabled(QtInfoMsg, true);
  QtMessageHandler const previous = qInstallMessageHandler(
      [](QtMsgType, QMessageLogContext const& context, QString const& text)
      {
        // While the handler is installed, messages of other categories are dropped and not passed
        // on to the previous handler.
        if (QByteArray(context.category) == "Log.Exchange")
          lines << text;
      });
  run();
  qInstallMessageHandler(previous);
  category.setEnabled(QtInfoMsg, wasEnabled);
  return lines;
}

class TSequencerExchangeTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_folder.isValid());
    // The application may still remember a document from an earlier test. Cancelling comes before
    // the spy is made, since a cancel is itself announced and would spoil the counts.
    Cancel();
    m_changes =
        std::make_unique<QSignalSpy>(&m_app, &TVarneloApplication::SignalChangeAboutSequencerAudioFileEvent);
  }
  void TearDown() override
  {
    // Tests that expect no file group rely on this reset, as the group is global state.
    SetActiveFileGroup(-1);
    // The list owns what is in it at this point, so a test that deletes a document itself has to
    // take it out first.
    qDeleteAll(m_documents);
  }

  // A Wave file of that name in the test's folder.
  QString WaveFile(QString const& name)
  {
    QString const path = m_folder.filePath(name);
    WriteSilentWave(path, 4410);
    return path;
  }
  int DocumentCount() { return m_app.GetDocManager().GetDocuments().size(); }

  // Opens as the exchange service does: by name.
  TDocument* Open(QString const& fileName)
  {
    // The expectation covers only that the slot exists and could be called, not that the file was
    // opened.
    EXPECT_TRUE(QMetaObject::invokeMethod(&m_app, "_OpenFromSequencer", Q_ARG(QString, fileName)));
    TDocument* const document = SequencerDocument();
    if (document && !m_documents.contains(document))
      m_documents << document;
    // This is whatever document the sequencer edits after the call. When an open fails, that can
    // be the earlier document, so a non-null result alone does not prove success.
    return document;
  }
  // The open document the sequencer is editing, if any.
  TDocument* SequencerDocument()
  {
    for (TDocument* document : m_app.GetDocManager().GetDocuments())
      if (m_app.IsSequencerDocument(document->GetId()))
        return document;
    return nullptr;
  }

  void Cancel() { QMetaObject::invokeMethod(&m_app, "_CancelFromSequencer"); }

  QTemporaryDir m_folder;
  TVarneloApplication& m_app = *g_varneloApplication;
  std::unique_ptr<QSignalSpy> m_changes;
  QList<TDocument*> m_documents;
};

// Builds one request: a big-endian 32-bit length, one byte with the length of the name, the name,
// then the argument up to the end. The length leaves out its own four bytes: a name of 3 bytes and
// an argument of 2 give a body of 1 + 3 + 2 = 6 and a frame of 10 bytes.
QByteArray Frame(QByteArray const& name, QByteArray const& argument)
{
  QByteArray body(1, char(name.size()));
  body += name + argument;
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(quint32(body.size()), frame.data());
  return frame + body;
}
} // namespace

TEST_F(TSequencerExchangeTest, OpenedDocumentIsRememberedUntilItGoesOrIsCancelled)
{
  SetActiveFileGroup(0);
  QString const firstFile = WaveFile("first.wav");
  TDocument* const first = Open(firstFile);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first->GetFileName(0).qString(), firstFile);
  EXPECT_EQ(1, m_changes->count());
  EXPECT_TRUE(m_app.IsSequencerDocument(first->GetId()));
  EXPECT_FALSE(m_app.IsSequencerDocument(QUuid()));

  // A second request replaces the first.
  TDocument* const second = Open(WaveFile("second.wav"));
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_EQ(2, m_changes->count());
  EXPECT_FALSE(m_app.IsSequencerDocument(first->GetId()));
  EXPECT_TRUE(m_app.IsSequencerDocument(second->GetId()));

  // Closing another document changes nothing; closing this one forgets it without a signal.
  m_documents.removeOne(first);
  delete first;
  EXPECT_TRUE(m_app.IsSequencerDocument(second->GetId()));
  // The id is copied, as it is still needed after the document is gone.
  QUuid const secondId = second->GetId();
  m_documents.removeOne(second);
  delete second;
  EXPECT_EQ(nullptr, SequencerDocument());
  EXPECT_FALSE(m_app.IsSequencerDocument(secondId));
  EXPECT_EQ(2, m_changes->count());

  // A cancel is announced even when nothing is being edited.
  Cancel();
  EXPECT_EQ(3, m_changes->count());
}

TEST_F(TSequencerExchangeTest, CancelForgetsTheDocument)
{
  SetActiveFileGroup(0);
  TDocument* const document = Open(WaveFile("take.wav"));
  ASSERT_NE(nullptr, document);
  Cancel();
  EXPECT_EQ(nullptr, SequencerDocument());
  EXPECT_FALSE(m_app.IsSequencerDocument(document->GetId()));
  // One signal for the open and one for the cancel.
  EXPECT_EQ(2, m_changes->count());
}

TEST_F(TSequencerExchangeTest, FailedOpenKeepsTheDocumentEditedBefore)
{
  SetActiveFileGroup(0);
  TDocument* const document = Open(WaveFile("take.wav"));
  ASSERT_NE(nullptr, document);
  // The document manager tells the user the file could not be opened.
  TMessageRecorder const messages(0);
  Open(m_folder.filePath("missing.wav"));
  EXPECT_EQ(1, messages.texts.size());
  EXPECT_TRUE(m_app.IsSequencerDocument(document->GetId()));
  // Still the signal of the first open; the failed one announces nothing.
  EXPECT_EQ(1, m_changes->count());
}

TEST_F(TSequencerExchangeTest, DuringTheStartupChoiceTheFileBecomesTheChoice)
{
  TAppMainWindow window;
  TStartupRequest shown;
  shown.kind = 2;
  shown.data = "layout";
  shown.files = QStringList("/music/old.wav");
  window.BeginStartupChoice(shown);
  QList<TStartupRequest> made;
  QObject::connect(&window, &TAppMainWindow::SignalStartupChoiceMade,
                   [&](TStartupRequest const& request) { made << request; });

  // No file has to exist at this path: the name is only handed on in the request, and the document
  // count stays the same.
  int const documents = DocumentCount();
  Open("/music/take.wav");
  ASSERT_EQ(1, made.size());
  EXPECT_EQ(TStartupRequest::EKindOpenFiles, made[0].kind);
  // Nothing of the shown request survives: its kind, data and files are all replaced.
  EXPECT_TRUE(made[0].data.isEmpty());
  EXPECT_EQ(QStringList("/music/take.wav"), made[0].files);
  EXPECT_EQ(nullptr, window.GetStartupRequest());
  EXPECT_EQ(documents, DocumentCount());
  EXPECT_EQ(nullptr, SequencerDocument());
  EXPECT_EQ(0, m_changes->count());

  // Without a choice shown and without a file group, a request does nothing.
  Open("/music/later.wav");
  EXPECT_EQ(1, made.size());
  EXPECT_EQ(documents, DocumentCount());
  EXPECT_EQ(0, m_changes->count());
}

TEST_F(TSequencerExchangeTest, LogLinesQuoteTheFileName)
{
  QStringList const lines = ExchangeLogLines(
      [&]
      {
        Open("/music/take 1.wav");
        QMetaObject::invokeMethod(&m_app, "_OnRenderedSequencerProject", Q_ARG(QString, "/mix/song.wav"));
        Cancel();
        Open("/music/two\nlines.wav");
      });

  // One line per call, though no file group is active and nothing is opened.
  ASSERT_EQ(4, lines.size());
  EXPECT_EQ(QStringLiteral("File opened from Sequencer \"/music/take 1.wav\""), lines[0]);
  EXPECT_EQ(QStringLiteral("Sequencer Project rendered to \"/mix/song.wav\""), lines[1]);
  EXPECT_EQ(QStringLiteral("Editing canceled from Sequencer"), lines[2]);
  // A name from outside cannot start a log line of its own.
  EXPECT_FALSE(lines[3].contains(u'\n'));
}

TEST_F(TSequencerExchangeTest, SequencerReachesTheSlotsThroughTheExchangeSocket)
{
  SetActiveFileGroup(0);
  bool started = false;
  QStringList const lines = ExchangeLogLines([&] { started = m_app.StartSequencerExchange(); });
  ASSERT_TRUE(started);
  // The socket is the one the start logs, named after the instance.
  QString const listening = QStringLiteral("Sequencer exchange listening on ");
  ASSERT_EQ(1, lines.size());
  ASSERT_TRUE(lines[0].startsWith(listening)) << lines[0].toStdString();
  QString const socketPath = lines[0].mid(listening.size());
  EXPECT_TRUE(socketPath.endsWith(m_app.GetApplicationId().instanceId + QStringLiteral("-exchange.socket")));

  QLocalSocket socket;
  socket.connectToServer(socketPath);
  ASSERT_TRUE(socket.waitForConnected(10000));
  QString const file = WaveFile("from sequencer.wav");
  // Two frames in one write make the receiver split them by their lengths. It answers each with
  // one byte, in order.
  socket.write(Frame(kExchangeOpenFile, file.toUtf8()) + Frame(kExchangeFinishedFileEdit, ""));
  socket.flush();
  ASSERT_TRUE(ProcessUntil([&] { return socket.bytesAvailable() >= 2; }));
  // "finishedFileEdit" is sent by this side only.
  EXPECT_EQ(QByteArray().append(TExchangeService::kAccepted).append(TExchangeService::kRefused),
            socket.read(2));
  // The accepting byte is not taken as proof that the file is already open, so the document is
  // awaited separately.
  ASSERT_TRUE(ProcessUntil([&] { return SequencerDocument() != nullptr; }));
  EXPECT_EQ(SequencerDocument()->GetFileName(0).qString(), file);
  // This document did not come through Open, so it is handed to the clean-up here.
  m_documents << SequencerDocument();

  socket.write(Frame(kExchangeCancelFileEdit, ""));
  socket.flush();
  ASSERT_TRUE(ProcessUntil([&] { return SequencerDocument() == nullptr; }));
  EXPECT_EQ(2, m_changes->count());
}

TEST_F(TSequencerExchangeTest, NoExchangeSwitchKeepsTheSocketClosed)
{
  bool const saved = g_startupSwitches.noExchange;
  g_startupSwitches.noExchange = true;
  // Starts as true so that the false expected below can only come from the call.
  bool started = true;
  QStringList const lines = ExchangeLogLines([&] { started = m_app.StartSequencerExchange(); });
  // Restored before the checks, as the switch is global to the process.
  g_startupSwitches.noExchange = saved;
  EXPECT_FALSE(started);
  EXPECT_EQ(QStringList("Sequencer exchange off"), lines);
}

TEST_F(TSequencerExchangeTest, TheTabOfTheHandedOverAudioFileShowsTheSequencerIconUntilCancelled)
{
  // The user opened the file before; the sequencer hands the same file over.
  QString const path = WaveFile("take.wav");
  SetActiveFileGroup(0);
  auto* const wave = qobject_cast<TWave*>(OpenProperDocument(m_app.GetDocManager(), nullptr, TFileName(path),
                                                             TFilePlacement::DefaultValid(), nullptr, nullptr,
                                                             nullptr, EVisibilityNormal));
  ASSERT_NE(nullptr, wave);
  m_documents << wave;
  QTabWidget tabs;
  auto* const view = new TWaveView(wave);
  tabs.addTab(view, QStringLiteral("take"));
  ASSERT_TRUE(tabs.tabIcon(0).isNull());

  // The same document comes back, not a second one for the same path.
  ASSERT_EQ(wave, Open(path));
  EXPECT_FALSE(tabs.tabIcon(0).isNull());
  // QIcon has no equality operator, so the cache keys are compared.
  EXPECT_EQ(tabs.tabIcon(0).cacheKey(), view->TabIcon().cacheKey());
  EXPECT_NE(tabs.tabIcon(0).cacheKey(), GetTabSpeakerIcon().cacheKey());
  Cancel();
  EXPECT_TRUE(tabs.tabIcon(0).isNull());
  // Removing a tab does not delete its page. The view is deleted here, before TearDown deletes the
  // wave it shows.
  tabs.removeTab(0);
  delete view;
}
