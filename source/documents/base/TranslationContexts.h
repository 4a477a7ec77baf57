// Translation contexts of the application's texts: Audio::tr for general audio terms, units and
// errors, and one class each for montages, audio CDs, podcasts and general texts. They carry only
// their meta-object; texts about files use the context of QFile.
#pragma once

#include <QObject>

class Audio : public QObject
{
  Q_OBJECT
};

class AudioMontage : public QObject
{
  Q_OBJECT
};

class Cd : public QObject
{
  Q_OBJECT
};

class Podcast : public QObject
{
  Q_OBJECT
};

class General : public QObject
{
  Q_OBJECT
};
