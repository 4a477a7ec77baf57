#include "source/framework/translation/LanguageTable.h"

namespace Tolvarine
{
namespace
{
LanguageRow const kRows[kLanguageCount] = {
    {u"English", "us", "us"},    {u"German", "de", "de"},
    {u"French", "fr", "fr"},     {u"Japanese", "jp", "jp"},
    {u"Spanish", "es", "es"},    {u"Italian", "it", "it"},
    {u"Arabic", "ar", "ar"},     {u"Bulgarian", "bg", "bg"},
    {u"Catalan", "ca", "ca"},    {u"Chinese", "zh_CN", "zh"},
    {u"Czech", "cs", "cs"},      {u"Danish", "da", "da"},
    {u"Greek", "el", "el"},      {u"Finnish", "fi", "fi"},
    {u"Hebrew", "he", "he"},     {u"Hungarian", "hu", "hu"},
    {u"Icelandic", "is", "is"},  {u"Korean", "ko", "ko"},
    {u"Dutch", "nl", "nl"},      {u"Norwegian", "no", "no"},
    {u"Polish", "pl", "pl"},     {u"Portuguese", "pt", "pt"},
    {u"Romanian", "ro", "ro"},   {u"Russian", "ru", "ru"},
    {u"Croatian", "hr", "hr"},   {u"Serbian", "sr", "sr"},
    {u"Slovak", "sk", "sk"},     {u"Albanian", "sq", "sq"},
    {u"Swedish", "sv", "sv"},    {u"Thai", "th", "th"},
    {u"Turkish", "tr", "tr"},    {u"Urdu", "ur", "ur"},
    {u"Indonesian", "id", "id"}, {u"Ukrainian", "uk", "uk"},
    {u"Belarusian", "be", "be"}, {u"Slovenian", "sl", "sl"},
    {u"Estonian", "et", "et"},   {u"Latvian", "lv", "lv"},
    {u"Lithuanian", "lt", "lt"}, {u"Farsi", "fa", "fa"},
    {u"Vietnamese", "vi", "vi"}, {u"Armenian", "hy", "hy"},
    {u"Azeri", "az", "az"},      {u"Basque", "eu", "eu"},
    {u"Macedonian", "mk", "mk"}, {u"Afrikaans", "af", "af"},
    {u"Faeroese", "fo", "fo"},   {u"Hindi", "hi", "hi"},
    {u"Malay", "ms", "ms"},      {u"Brazilian Portuguese", "bp", "bp"},
};
} // namespace

LanguageRow const* LanguageRows()
{
  return kRows;
}
} // namespace Tolvarine
