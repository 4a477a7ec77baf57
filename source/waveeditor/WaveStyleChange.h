// What changed of the audio-file styles, as the application's style signal tells the views (least
// form: the views look at no value but repaint).
#pragma once

#include <QMetaType>

enum EChange : int
{
  EChangeStyle = 2
};
Q_DECLARE_METATYPE(EChange)
