/*
 * Runs the dialogs for opening (mode 0), saving (mode 1) and choosing a folder (mode 2) and keeps
 * what was chosen. Select works out the start path and the filter, RunFileDialog shows the dialog,
 * and TakeChosen stores the names and remembers the folder under the selector's path key. The
 * remembered folders and the dialog runner are shared by all selectors, so a choice in one moves
 * the start folder of others with the same key.
 */
#include "platform/ambrel/TFileSelector.h"

#include "core/files/TFileNameFilterSet.h"
#include "platform/ambrel/TDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace
{
// While this is empty, Qt's own dialogs are used.
TFileSelector::TDialogRunner& Runner()
{
  static TFileSelector::TDialogRunner runner;
  return runner;
}

QHash<QString, QString>& RegisteredPaths()
{
  static QHash<QString, QString> paths;
  return paths;
}

// A cancel gives an empty list in every mode of Qt's dialogs. Their empty string is not put in the
// list, because TakeChosen would take a list with one empty name for a choice.
QStringList RunFileDialog(QWidget* parent, QString const& caption, QString const& start,
                          QString const& filter, int mode, bool several)
{
  if (Runner())
    return Runner()(parent, caption, start, filter, mode, several);
  if (mode == 2)
  {
    QString const folder = QFileDialog::getExistingDirectory(parent, caption, start);
    return folder.isEmpty() ? QStringList() : QStringList{folder};
  }
  if (mode == 1)
  {
    QString const name = QFileDialog::getSaveFileName(parent, caption, start, filter);
    return name.isEmpty() ? QStringList() : QStringList{name};
  }
  if (several)
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
  QString const name = QFileDialog::getOpenFileName(parent, caption, start, filter);
  return name.isEmpty() ? QStringList() : QStringList{name};
}
} // namespace

// A piece without a bar, such as "All Files (*)", is already in Qt's form and passes unchanged; a
// piece with one is converted by TFileNameFilterSet. Pieces that convert to nothing are left out,
// so no empty filter appears between the separators.
QString DialogFilterText(QString const& filter)
{
  QStringList pieces;
  for (QString const& piece : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
  {
    if (!piece.contains(QLatin1Char('|')))
    {
      pieces << piece;
      continue;
    }
    // In the factory's order: the kind's own types come first, as it lists them.
    QString const labels = TFileNameFilterSet(piece, u"", u"", false).GetAllAsQtFormat();
    if (!labels.isEmpty())
      pieces << labels;
  }
  return pieces.join(QStringLiteral(";;"));
}

TSpecialFileSelector::~TSpecialFileSelector() = default;

TFileSelector::TFileSelector(int mode) : m_mode(mode) {}

QString TFileSelector::GetRegisteredPath(QString const& key, QString const& fallback)
{
  return RegisteredPaths().value(key, fallback);
}

void TFileSelector::RegisterPath(QString const& key, QString const& folder)
{
  // A selector without a path key remembers nothing; TakeChosen relies on this and calls here
  // without a test of its own.
  if (key.isEmpty())
    return;
  if (folder.isEmpty())
    RegisteredPaths().remove(key);
  else
    RegisteredPaths().insert(key, folder);
}

QString TFileSelector::GetFolder() const
{
  // With a key, m_folder is only the fallback until a folder has been registered under it.
  return m_pathKey.isEmpty() ? m_folder : GetRegisteredPath(m_pathKey, m_folder);
}

TFileSelector::TDialogRunner TFileSelector::SetDialogRunner(TDialogRunner runner)
{
  // The previous runner is handed back so that the caller can put it in place again.
  TDialogRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

// An empty list changes nothing, so after a cancel the names of the last choice remain. Otherwise
// the folder is remembered: "/a/b.wav" registers "/a", while in mode 2 the choice "/a/b" registers
// "/a/b" itself.
bool TFileSelector::TakeChosen(QStringList const& chosen)
{
  if (chosen.isEmpty())
    return false;
  m_names.clear();
  for (QString const& name : chosen)
    m_names << TFileName(QDir::cleanPath(name));
  // A chosen folder is the folder to start from next time.
  RegisterPath(m_pathKey,
               m_mode == 2 ? QDir::cleanPath(chosen.first()) : QFileInfo(chosen.first()).absolutePath());
  return true;
}

bool TFileSelector::Select()
{
  QString start = GetFolder();
  // A save starts on the proposed name, inside the folder when the name has none of its own.
  if (m_mode == 1 && !m_proposed.IsEmpty())
  {
    QString const proposed = m_proposed.qString();
    // With the folder "/music", the name "song.wav" starts on "/music/song.wav"; an absolute name
    // is used as it is.
    start = QFileInfo(proposed).isAbsolute() || start.isEmpty() ? proposed : QDir(start).filePath(proposed);
  }
  QStringList chosen =
      RunFileDialog(m_parent, m_caption, start, DialogFilterText(m_filter), m_mode, m_several && m_mode == 0);
  // With the extension "wav", "mix" becomes "mix.wav", but "mix.v2" stays because "v2" already
  // counts as a suffix.
  if (m_mode == 1 && chosen.size() == 1 && !m_extension.isEmpty() && QFileInfo(chosen[0]).suffix().isEmpty())
    chosen[0] += QLatin1Char('.') + m_extension;
  return TakeChosen(chosen);
}

bool TFileSelector::Select(TSpecialFileSelector* special)
{
  if (!special)
    return Select();
  QString result;
  // A false return and an empty name both count as a cancel and leave the earlier names and folder
  // alone.
  if (!special->SelectFileName(result) || result.isEmpty())
    return false;
  return TakeChosen({result});
}

bool TFileSelector::SelectNameToSave(QString const& caption, QString const& extension)
{
  // Mode, caption and extension are changed for this one call and put back after it, whether or
  // not a name was chosen. The chosen names and the remembered folder stay. A return added in
  // between would leave the selector in save mode.
  int const mode = m_mode;
  QString const oldCaption = m_caption;
  QString const oldExtension = m_extension;
  m_mode = 1;
  // An empty argument means the selector's own setting applies.
  if (!caption.isEmpty())
    m_caption = caption;
  if (!extension.isEmpty())
    m_extension = extension;
  bool const chosen = Select();
  m_mode = mode;
  m_caption = oldCaption;
  m_extension = oldExtension;
  return chosen;
}

// The formats are bits: 1 offers JPEG, 2 offers PNG, 3 both. The two general filters at the end
// are added whatever the bits are.
void InitPictureFileSelector(TFileSelector& selector, int mode, QWidget* parent, QString const& folder,
                             QString const& extraText, int formats)
{
  auto const tr = [](char const* text) { return QCoreApplication::translate("TFileSelector", text); };
  selector.SetMode(mode);
  selector.SetParent(parent);
  selector.SetFolder(folder);
  QString caption = tr("Select Picture");
  if (!extraText.isEmpty())
    caption += QStringLiteral(" ") + extraText;
  selector.SetCaption(caption);

  QStringList patterns;
  QStringList filters;
  if (formats & 1)
  {
    patterns << QStringLiteral("*.jpg *.jpeg");
    filters << tr("JPEG Pictures") + QStringLiteral(" (*.jpg *.jpeg)");
  }
  if (formats & 2)
  {
    patterns << QStringLiteral("*.png");
    filters << tr("PNG Pictures") + QStringLiteral(" (*.png)");
  }
  // Only with both formats is there something to combine: the first filter then covers "*.jpg
  // *.jpeg *.png".
  if (patterns.size() > 1)
    filters.prepend(tr("Pictures") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                    QLatin1Char(')'));
  // Asked of Qt at run time, because the readable formats depend on the installed image plugins.
  QStringList readable;
  for (QByteArray const& format : QImageReader::supportedImageFormats())
    readable << QStringLiteral("*.") + QString::fromLatin1(format);
  filters << tr("All Pictures") + QStringLiteral(" (") + readable.join(QLatin1Char(' ')) + QLatin1Char(')');
  filters << tr("All Files") + QStringLiteral(" (*)");
  selector.SetFilter(filters.join(QStringLiteral(";;")));
  // The first filter is the combined one for 3, the single format for 1 or 2, and all readable
  // pictures when neither bit is set.
  selector.SetSelectedFilter(0);
}
