// The refusal texts of the audio file readers: the application's installed common texts, or the
// same English texts where none are installed or a text is empty (tests, tools).
#pragma once

#include <QString>

// "$APP_NAME$" already replaced.
QString DamagedDataText();
QString NoDataText();
QString WrongAiffFormatText();
