// The user's opens: the kind's open dialog opens what was chosen (hidden or shown, an open file
// answers its document), and only local regular files named on the clipboard open.
#include "platform/ambrel/OpenDocuments.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TProject.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
class TNoteFactory : public TDocFactory
{
public:
  explicit TNoteFactory(TDocManager& manager)
      : TDocFactory("OpenDocumentsNote", QStringLiteral("Note"), QStringLiteral("note")), m_manager(manager)
  {
  }
  // Written as the factories write it: the dialog must show only the label.
  QString GetOpenFilterText() const override { return QStringLiteral("{note}Note (*.note)|*.note|"); }
  TDocument* CreateFromFile(QObject*, TFileName const& name, QSharedPointer<TDocMemento> const&, bool, int,
                            bool, TOpenArguments const*, bool*, bool) override
  {
    ++created;
    return new TDocument(this, &name, QStringLiteral("note"), &m_manager);
  }
  int created = 0;

private:
  TDocManager& m_manager;
};

class OpenDocumentsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    for (char const* name : {"a.note", "b.note", "c.txt"})
    {
      QFile file(folder.filePath(QLatin1String(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("x");
    }
    QDir(folder.path()).mkdir(QStringLiteral("sub.note"));
  }
  void TearDown() override
  {
    SetOpenFilesDialog(nullptr);
    for (TDocument* document : QList<TDocument*>(manager.GetDocuments()))
      delete document;
    // The opens entered the files into the history of type 0 (the test's kind is unknown).
    TFileHistorian::UpdateList(EFileHistoryRecent, {}, 0);
  }
  QString Path(char const* name) const { return folder.filePath(QLatin1String(name)); }

  QTemporaryDir folder;
  TDocManager manager;
  TNoteFactory factory{manager};
};
} // namespace

TEST_F(OpenDocumentsTest, DialogChoicesOpenHiddenOrShownAndAnOpenFileAnswersItsDocument)
{
  QString askedFolder;
  bool askedSeveral = false;
  QStringList answer{Path("a.note"), Path("c.txt"), Path("b.note")};
  SetOpenFilesDialog(
      [&](QWidget*, QString const&, QString const& dir, QString const& filter, bool several)
      {
        askedFolder = dir;
        askedSeveral = several;
        EXPECT_EQ(filter, QStringLiteral("Note (*.note);;All files (*)"));
        return answer;
      });
  factory.SetOpenFolder(QStringLiteral("/nowhere"));
  QList<TDocument*> opened;
  bool wasOpen = true;
  // c.txt is not a note: skipped without a warning here.
  EXPECT_EQ(
      LetUserOpenDocuments(manager, nullptr, &factory, TFileName(), &opened, true, &wasOpen, false, true, 1),
      2);
  EXPECT_EQ(askedFolder, QStringLiteral("/nowhere"));
  EXPECT_TRUE(askedSeveral);
  EXPECT_FALSE(wasOpen);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0]->GetFileName().qString(), Path("a.note"));
  EXPECT_EQ(opened[1]->GetFileName().qString(), Path("b.note"));
  EXPECT_TRUE(GetProject().IsInProject(opened[0]));
  // The next dialog starts where the last choice was.
  EXPECT_EQ(QDir(factory.GetOpenFolder()), QDir(folder.path()));

  // The same file again answers its document and says it was open; one file asked, one given.
  answer = QStringList{Path("a.note")};
  QList<TDocument*> again;
  EXPECT_EQ(LetUserOpenDocuments(manager, nullptr, &factory, TFileName(folder.path()), &again, true, &wasOpen,
                                 false, false, 1),
            1);
  EXPECT_FALSE(askedSeveral);
  EXPECT_TRUE(wasOpen);
  EXPECT_EQ(again, QList<TDocument*>{opened[0]});
  EXPECT_EQ(factory.created, 2);

  // A cancelled dialog opens nothing; no factory or another open mode asks nothing.
  answer.clear();
  EXPECT_EQ(
      LetUserOpenDocuments(manager, nullptr, &factory, TFileName(), nullptr, false, nullptr, true, true, 1),
      0);
  askedFolder.clear();
  EXPECT_EQ(
      LetUserOpenDocuments(manager, nullptr, nullptr, TFileName(), nullptr, false, nullptr, true, true, 1),
      0);
  EXPECT_EQ(
      LetUserOpenDocuments(manager, nullptr, &factory, TFileName(), nullptr, false, nullptr, true, true, 0),
      0);
  EXPECT_TRUE(askedFolder.isEmpty());
}

// Picked files become their documents: one the user has open answers itself, the others open without a
// window and are marked as opened here; a file of another kind is left out.
TEST_F(OpenDocumentsTest, PickedFilesAreCollectedAsDocuments)
{
  TPickedStuff picked;
  picked.files = {TFileName(Path("a.note")), TFileName(Path("c.txt")), TFileName(Path("b.note"))};
  QList<bool> openedHere{true, true, true, true};
  // Without the application's document manager nothing opens.
  TDocManager* const previous = GetApplicationDocManager();
  SetApplicationDocManager(nullptr);
  EXPECT_TRUE(picked.CollectDocuments(&factory, &openedHere).isEmpty());
  EXPECT_TRUE(openedHere.isEmpty());

  SetApplicationDocManager(&manager);
  QList<TDocument*> opened;
  bool wasOpen = false;
  SetOpenFilesDialog([&](QWidget*, QString const&, QString const&, QString const&, bool)
                     { return QStringList{Path("b.note")}; });
  ASSERT_EQ(
      LetUserOpenDocuments(manager, nullptr, &factory, TFileName(), &opened, true, &wasOpen, false, false, 1),
      1);
  QList<TDocument*> const documents = picked.CollectDocuments(&factory, &openedHere);
  SetApplicationDocManager(previous);
  ASSERT_EQ(documents.size(), 2);
  EXPECT_EQ(documents[0]->GetFileName().qString(), Path("a.note"));
  EXPECT_EQ(documents[1], opened[0]);
  EXPECT_EQ(openedHere, (QList<bool>{true, false}));
  EXPECT_EQ(factory.created, 2);
  EXPECT_TRUE(picked.CollectDocuments(nullptr, &openedHere).isEmpty());
}

TEST_F(OpenDocumentsTest, ClipboardNamesOnlyExistingLocalRegularFiles)
{
  QByteArray const a = QUrl::fromLocalFile(Path("a.note")).toEncoded();
  QByteArray const b = QUrl::fromLocalFile(Path("b.note")).toEncoded();
  QByteArray const missing = QUrl::fromLocalFile(Path("gone.note")).toEncoded();
  QByteArray const folderUrl = QUrl::fromLocalFile(Path("sub.note")).toEncoded();
  struct Case
  {
    char const* format;
    QByteArray data;
    QStringList expected;
  };
  Case const cases[] = {
      {"text/uri-list", a + "\r\n" + b + "\r\n" + a + "\r\n", {Path("a.note"), Path("b.note")}},
      {"text/uri-list", "https://example.org/a.note\r\n" + missing + "\r\n" + folderUrl + "\r\n", {}},
      {"x-special/gnome-copied-files", "copy\n" + b + "\n" + a, {Path("b.note"), Path("a.note")}},
      {"x-special/gnome-copied-files", "cut\n" + missing + "\nsmb://host/a.note\n", {}},
      {"x-special/gnome-copied-files", "copy", {}},
      {"text/plain", a, {}},
  };
  for (Case const& c : cases)
  {
    QMimeData data;
    data.setData(QLatin1String(c.format), c.data);
    EXPECT_EQ(ClipboardFileNames(&data), c.expected) << c.format << " " << c.data.toStdString();
  }
  EXPECT_TRUE(ClipboardFileNames(nullptr).isEmpty());
}
