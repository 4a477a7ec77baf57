#include "platform/ambrel/TCommandLineParser.h"

#include <QCoreApplication>

namespace
{
using TCommandLineElement::TSeed;

bool IsEnd(TSeed const& seed)
{
  return seed.kind == 0 && seed.shortLetter == 0 && !seed.name && !seed.description && seed.flags == 0;
}

TSeed const* FindOption(TSeed const* table, QString const& name, bool byLetter, int options)
{
  if (!table)
    return nullptr;
  Qt::CaseSensitivity const cs =
      options & TCommandLineParser::EOptionCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (TSeed const* seed = table; !IsEnd(*seed); ++seed)
  {
    if (seed->kind != TCommandLineElement::ESwitch && seed->kind != TCommandLineElement::EParameter)
      continue;
    if (byLetter)
    {
      if (seed->shortLetter != 0 && name.size() == 1 &&
          (name.at(0).unicode() == seed->shortLetter ||
           (cs == Qt::CaseInsensitive &&
            name.at(0).toLower().unicode() == QChar(seed->shortLetter).toLower())))
        return seed;
    }
    else if (seed->name && name.compare(QString::fromUtf8(seed->name), cs) == 0)
      return seed;
  }
  return nullptr;
}

QString PlainName(TSeed const* table)
{
  if (table)
    for (TSeed const* seed = table; !IsEnd(*seed); ++seed)
      if (seed->kind == TCommandLineElement::EPlain && seed->name)
        return QString::fromUtf8(seed->name);
  return QString();
}

QString Tr(char const* text)
{
  return QCoreApplication::translate("TCommandLineParser", text);
}
} // namespace

TCommandLineParser::TCommandLineParser(QStringList const& tokens, QObject* parent)
    : QObject(parent), m_tokens(tokens)
{
}

bool TCommandLineParser::Tokenize(TSeed const* table, int options, QStringList const& tokens,
                                  QList<TCommandLineItem>& items, QString* error)
{
  items.clear();
  QString const plainName = PlainName(table);
  bool optionsEnded = false;
  for (int i = 0; i < tokens.size(); ++i)
  {
    QString const& token = tokens.at(i);
    bool const looksLikeOption = !optionsEnded && token.size() > 1 && token.startsWith(u'-');
    if (!looksLikeOption)
    {
      items << TCommandLineItem{TCommandLineElement::EPlain, plainName, token, i};
      continue;
    }
    if (token == QLatin1String("--"))
    {
      optionsEnded = true;
      continue;
    }
    QString body = token.mid(token.startsWith(QLatin1String("--")) ? 2 : 1);
    QString value;
    bool hasValue = false;
    int const equals = body.indexOf(u'=');
    if (equals >= 0)
    {
      value = body.mid(equals + 1);
      body = body.left(equals);
      hasValue = true;
    }
    bool const byLetter = body.size() == 1 && !token.startsWith(QLatin1String("--"));
    TSeed const* const seed = FindOption(table, body, byLetter, options);
    if (!seed)
    {
      if (options & EOptionUnknownAsPlain)
      {
        items << TCommandLineItem{TCommandLineElement::EPlain, plainName, token, i};
        continue;
      }
      if (error)
        *error = Tr("Unknown option: %1").arg(token);
      return false;
    }
    QString const name = QString::fromUtf8(seed->name);
    if (seed->kind == TCommandLineElement::ESwitch)
    {
      if (hasValue)
      {
        if (error)
          *error = Tr("The switch %1 takes no value").arg(name);
        return false;
      }
      items << TCommandLineItem{TCommandLineElement::ESwitch, name, QString(), i};
      continue;
    }
    if (!hasValue)
    {
      if (i + 1 >= tokens.size())
      {
        if (error)
          *error = Tr("The parameter %1 needs a value").arg(name);
        return false;
      }
      value = tokens.at(++i);
    }
    items << TCommandLineItem{TCommandLineElement::EParameter, name, value, i};
  }
  return true;
}

int TCommandLineParser::Parse(int)
{
  emit SignalStartParsing();
  QList<TCommandLineItem> items;
  QString error;
  if (!Tokenize(m_table, m_options, m_tokens, items, &error))
  {
    emit SignalParseError(error);
    return 1;
  }
  QStringList plain;
  for (TCommandLineItem const& item : qAsConst(items))
  {
    ECommandLineResults results = ECommandLineResultNone;
    switch (item.kind)
    {
    case TCommandLineElement::ESwitch:
      emit SignalSwitchFound(item.name, &results);
      break;
    case TCommandLineElement::EParameter:
      emit SignalParameterFound(item.name, QVariant(item.value), &results);
      break;
    default:
      emit SignalTaglessParameterFound(item.name, QVariant(item.value));
      plain << item.value;
      break;
    }
  }
  emit SignalAllTaglessParameterFound(plain);
  emit SignalEndSuccessfullParsing();
  return 0;
}
