/*
 * One function fills a selector the caller passes in, taking the audio filter from the installed
 * wave factory when there is one.
 */
#include "source/audiofile/ui/AudioFileSelector.h"

#include "platform/ambrel/TFileSelector.h"
#include "source/documents/WaveFactories.h"

#include <QFileDialog>
#include <QStandardPaths>

void InitAudioFileSelector(TFileSelector& selector, QWidget* dialog, QString const& folderName)
{
  selector.SetMode(0);
  selector.SetMultiSelection(false);
  selector.SetParent(dialog);
  QString const all = QFileDialog::tr("All files (*)");
  QString const audio = g_waveFactory ? g_waveFactory->GetOpenFilterText() : WaveOpenFilterText();
  // Two semicolons separate filters in Qt; without audio text only the all-files entry stays.
  selector.SetFilter(audio.isEmpty() ? all : audio + QStringLiteral(";;") + all);
  selector.SetFolder(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
  selector.SetPathRegistration(folderName);
}
