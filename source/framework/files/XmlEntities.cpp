#include "source/framework/files/XmlEntities.h"

namespace Tolvarine
{
// The framework's own ASCII names first, then the HTML 4 Latin-1 names (no soft hyphen; "half" beside
// "frac12"). Mac OS Roman lacks some of them: 0xFF there. Only the four names every XML parser knows
// are written; the others are still read, so older files keep their meaning.
XmlEntity const kXmlEntities[kXmlEntityCount] = {
    {"quot", 0x22, 0x22, true},    {"amp", 0x26, 0x26, true},     {"lt", 0x3C, 0x3C, true},
    {"gt", 0x3E, 0x3E, true},      {"bsol", 0x5C, 0x5C, false},   {"apos", 0x27, 0x27, false},
    {"excl", 0x21, 0x21, false},   {"num", 0x23, 0x23, false},    {"dollar", 0x24, 0x24, false},
    {"percnt", 0x25, 0x25, false}, {"lpar", 0x28, 0x28, false},   {"rpar", 0x29, 0x29, false},
    {"ast", 0x2A, 0x2A, false},    {"plus", 0x2B, 0x2B, false},   {"comma", 0x2C, 0x2C, false},
    {"hyphen", 0x2D, 0x2D, false}, {"period", 0x2E, 0x2E, false}, {"sol", 0x2F, 0x2F, false},
    {"colon", 0x3A, 0x3A, false},  {"semi", 0x3B, 0x3B, false},   {"equals", 0x3D, 0x3D, false},
    {"quest", 0x3F, 0x3F, false},  {"commat", 0x40, 0x40, false}, {"lsqb", 0x5B, 0x5B, false},
    {"rsqb", 0x5D, 0x5D, false},   {"circ", 0x5E, 0x5E, false},   {"horbar", 0x5F, 0x5F, false},
    {"grave", 0x60, 0x60, false},  {"lcub", 0x7B, 0x7B, false},   {"verbar", 0x7C, 0x7C, false},
    {"rcub", 0x7D, 0x7D, false},   {"tilde", 0x7E, 0x7E, false},  {"nl", 0x0A, 0x0A, false},
    {"cr", 0x0D, 0x0D, false},     {"nbsp", 0xFF, 0xA0, false},   {"iexcl", 0xC1, 0xA1, false},
    {"cent", 0xA2, 0xA2, false},   {"pound", 0xA3, 0xA3, false},  {"curren", 0xDB, 0xA4, false},
    {"yen", 0xB4, 0xA5, false},    {"brvbar", 0xFF, 0xA6, false}, {"sect", 0xA4, 0xA7, false},
    {"uml", 0xAC, 0xA8, false},    {"copy", 0xA9, 0xA9, false},   {"ordf", 0xBB, 0xAA, false},
    {"laquo", 0xC7, 0xAB, false},  {"not", 0xC2, 0xAC, false},    {"reg", 0xA8, 0xAE, false},
    {"macr", 0xF8, 0xAF, false},   {"deg", 0xA1, 0xB0, false},    {"plusmn", 0xB1, 0xB1, false},
    {"sup2", 0xFF, 0xB2, false},   {"sup3", 0xFF, 0xB3, false},   {"acute", 0xAB, 0xB4, false},
    {"micro", 0xB5, 0xB5, false},  {"para", 0xA6, 0xB6, false},   {"middot", 0xE1, 0xB7, false},
    {"cedil", 0xFC, 0xB8, false},  {"sup1", 0xFF, 0xB9, false},   {"ordm", 0xBC, 0xBA, false},
    {"raquo", 0xC8, 0xBB, false},  {"frac14", 0xFF, 0xBC, false}, {"frac12", 0xFF, 0xBD, false},
    {"half", 0xFF, 0xBD, false},   {"frac34", 0xFF, 0xBE, false}, {"iquest", 0xC0, 0xBF, false},
    {"Agrave", 0xCB, 0xC0, false}, {"Aacute", 0xE7, 0xC1, false}, {"Acirc", 0xE5, 0xC2, false},
    {"Atilde", 0xCC, 0xC3, false}, {"Auml", 0x80, 0xC4, false},   {"Aring", 0x81, 0xC5, false},
    {"AElig", 0xAE, 0xC6, false},  {"Ccedil", 0x82, 0xC7, false}, {"Egrave", 0xE9, 0xC8, false},
    {"Eacute", 0x83, 0xC9, false}, {"Ecirc", 0xE6, 0xCA, false},  {"Euml", 0xE8, 0xCB, false},
    {"Igrave", 0xED, 0xCC, false}, {"Iacute", 0xEA, 0xCD, false}, {"Icirc", 0xEB, 0xCE, false},
    {"Iuml", 0xEC, 0xCF, false},   {"ETH", 0xFF, 0xD0, false},    {"Ntilde", 0x84, 0xD1, false},
    {"Ograve", 0xF1, 0xD2, false}, {"Oacute", 0xEE, 0xD3, false}, {"Ocirc", 0xEF, 0xD4, false},
    {"Otilde", 0xCD, 0xD5, false}, {"Ouml", 0x85, 0xD6, false},   {"times", 0xFF, 0xD7, false},
    {"Oslash", 0xAF, 0xD8, false}, {"Ugrave", 0xF4, 0xD9, false}, {"Uacute", 0xF2, 0xDA, false},
    {"Ucirc", 0xF3, 0xDB, false},  {"Uuml", 0x86, 0xDC, false},   {"Yacute", 0xFF, 0xDD, false},
    {"THORN", 0xFF, 0xDE, false},  {"szlig", 0xA7, 0xDF, false},  {"agrave", 0x88, 0xE0, false},
    {"aacute", 0x87, 0xE1, false}, {"acirc", 0x89, 0xE2, false},  {"atilde", 0x8B, 0xE3, false},
    {"auml", 0x8A, 0xE4, false},   {"aring", 0x8C, 0xE5, false},  {"aelig", 0xBE, 0xE6, false},
    {"ccedil", 0x8D, 0xE7, false}, {"egrave", 0x8F, 0xE8, false}, {"eacute", 0x8E, 0xE9, false},
    {"ecirc", 0x90, 0xEA, false},  {"euml", 0x91, 0xEB, false},   {"igrave", 0x93, 0xEC, false},
    {"iacute", 0x92, 0xED, false}, {"icirc", 0x94, 0xEE, false},  {"iuml", 0x95, 0xEF, false},
    {"eth", 0xFF, 0xF0, false},    {"ntilde", 0x96, 0xF1, false}, {"ograve", 0x98, 0xF2, false},
    {"oacute", 0x97, 0xF3, false}, {"ocirc", 0x99, 0xF4, false},  {"otilde", 0x9B, 0xF5, false},
    {"ouml", 0x9A, 0xF6, false},   {"divide", 0xD6, 0xF7, false}, {"oslash", 0xBF, 0xF8, false},
    {"ugrave", 0x9D, 0xF9, false}, {"uacute", 0x9C, 0xFA, false}, {"ucirc", 0x9E, 0xFB, false},
    {"uuml", 0x9F, 0xFC, false},   {"yacute", 0xFF, 0xFD, false}, {"thorn", 0xFF, 0xFE, false},
    {"yuml", 0xD8, 0xFF, false},
};

XmlEntity const* FindXmlEntity(char8 const* name, int32 length)
{
  if (!name || length <= 0)
    return nullptr;
  for (XmlEntity const& entity : kXmlEntities)
    if (std::strncmp(entity.name, name, static_cast<size_t>(length)) == 0 && entity.name[length] == 0)
      return &entity;
  return nullptr;
}

XmlEntity const* XmlEscapeEntry(uint8_t byte)
{
  struct Table
  {
    XmlEntity const* entries[256] = {};
    Table()
    {
      for (XmlEntity const& entity : kXmlEntities)
        if (entity.write && !entries[entity.macRoman])
          entries[entity.macRoman] = &entity;
    }
  };
  static Table const table;
  return table.entries[byte];
}
} // namespace Tolvarine
