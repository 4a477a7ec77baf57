// A newly written file becomes a document in the project with an audio file window, or stays the
// caller's; the markers are consumed either way (the leak check sees any left).
#include "source/waveeditor/views/WaveDocumentInsertion.h"

#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/ViewList.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace
{
QStringList s_log;
void Collect(QtMsgType, QMessageLogContext const&, QString const& message)
{
  s_log << message;
}
} // namespace

TEST(WaveDocumentInsertionTest, FileOpensInAnAudioFileWindowOrStaysTheCallers)
{
  QtMessageHandler const previous = qInstallMessageHandler(Collect);
  struct TCase
  {
    char const* what;
    int channels;
    bool untitledCopy;
    bool opens;
  };
  TCase const cases[] = {
      {"stereo, the file itself", 2, false, true},
      {"mono, an untitled copy", 1, true, true},
      {"six channels have no window", 6, false, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TSamplePattern const pattern(MakeBitFormatFlags(16, 1), c.channels, true, 44100);
    auto* file = new TAudioFile(&pattern);
    auto* markers = new TWaveMarkerSequence;
    markers->Insert(new TMarker(0, QStringLiteral("take"), QString(), 0, 0, 0));
    QUuid const originator = QUuid::createUuid();
    TWave* const document = InsertNewWaveDocument(file, 0, c.untitledCopy, markers, pattern, originator,
                                                  TFilePlacement::DefaultValid());
    ASSERT_EQ(document != nullptr, c.opens);
    if (!document)
    {
      // The user is told which file did not open, once.
      QStringList const told = s_log.filter(QStringLiteral("has 6 channels"));
      EXPECT_EQ(told.size(), 1) << s_log.join('\n').toStdString();
      // Nothing was made, and the file is still there for the caller to release.
      EXPECT_TRUE(GetProject().GetDocuments().isEmpty());
      EXPECT_FALSE(file->IsCondemned());
      ReleaseAudioFileObject(file);
      DeleteAudioFilesMarkedForDeletion();
      EXPECT_FALSE(TAudioFile::IsListed(file));
      continue;
    }
    EXPECT_TRUE(GetProject().IsInProject(document));
    EXPECT_EQ(document->GetOriginator(), originator);
    EXPECT_EQ(document->IsChanged(), c.untitledCopy);
    QList<TView*> const views = GetViewsOf(document);
    ASSERT_EQ(views.size(), 1);
    EXPECT_NE(qobject_cast<TWaveView*>(views.first()), nullptr);
    EXPECT_EQ(GetActiveView(), views.first());
    delete document;
    DeleteAudioFilesMarkedForDeletion();
    EXPECT_FALSE(TAudioFile::IsListed(file));
    EXPECT_TRUE(GetViewList().isEmpty());
  }
  qInstallMessageHandler(previous);
}
