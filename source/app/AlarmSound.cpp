/*
 * Hands the file name to Qt's QSound; a null pointer does nothing.
 */
#include "source/app/AlarmSound.h"

#include <QSound>

void VarneloPlaySoundFile(QString const* file)
{
  if (file)
    QSound::play(*file);
}
