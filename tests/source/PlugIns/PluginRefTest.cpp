// Plug-in keys: what stored documents name a plug-in by, so they must not change between runs.
#include "source/PlugIns/OwnPluginIds.h"
#include "source/PlugIns/TPluginRef.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(PluginRef, KeysFollowNameKindAndId)
{
  // A key is the lower-cased name, the kind and, if there is one, the id. Kind 0 with an id is
  // written as 7. Kind 5 uses the id alone as its key, so without an id the key is empty whatever
  // the name. Other kinds need a name. Lower-casing goes beyond ASCII: both spellings of the
  // accented name give one key.
  struct
  {
    QString name;
    int kind;
    QByteArray id;
    QByteArray key;
  } const cases[] = {
      {QStringLiteral("Leveler"), 1, {}, "[leveler/1]"},
      {QStringLiteral("My Delay"), 7, "4321", "[my delay/7/4321]"},
      {QStringLiteral("Delay"), 0, "123", "[delay/7/123]"},
      {QStringLiteral("Delay"), 0, {}, "[delay/0]"},
      {QString(), 7, "9", ""},
      {QString(), 5, "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}", "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"},
      {QStringLiteral("Any"), 5, {}, ""},
      {QStringLiteral("Échos"), 7, "1",
       "[\xC3\xA9"
       "chos/7/1]"},
      {QStringLiteral("échos"), 7, "1",
       "[\xC3\xA9"
       "chos/7/1]"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name.toStdString() + "/" + std::to_string(c.kind));
    TPluginRef const ref = TPluginRef::Create(c.name, c.kind, c.id);
    EXPECT_EQ(c.key, ref.GetKey());
    EXPECT_EQ(c.kind, ref.GetKind()); // the key may say 7, the record keeps what it was given
    EXPECT_EQ(c.name, ref.GetName());
  }
}

TEST(PluginRef, AReplacedKeyLeavesTheSharedRecordAlone)
{
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("Gate"), 7, "5");
  TPluginRef const copy = ref;
  // The copy shares its record with the first reference, so a key changed in place would show up
  // in both of them below.
  TPluginRef const stored = copy.WithKey("[old gate/7/5]");
  EXPECT_EQ(QByteArray("[old gate/7/5]"), stored.GetKey());
  EXPECT_EQ(QStringLiteral("Gate"), stored.GetName());
  EXPECT_EQ(QByteArray("5"), stored.GetId());
  EXPECT_EQ(QByteArray("[gate/7/5]"), ref.GetKey());
  EXPECT_EQ(QByteArray("[gate/7/5]"), copy.GetKey());
}

TEST(PluginRef, OwnIdsAreDistinctClassIdsInRegistryForm)
{
  QRegularExpression const form(
      QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
  // This count has to be changed together with the list of own ids.
  EXPECT_EQ(39, OwnPluginIds().size());
  for (QByteArray const& id : OwnPluginIds())
    EXPECT_TRUE(form.match(QString::fromLatin1(id)).hasMatch()) << id.constData();
  QByteArray const own = *OwnPluginIds().begin();
  EXPECT_TRUE(IsOwnPluginId(TPluginRef::Create(QStringLiteral("Ours"), 5, own)));
  // Ids are compared with their case, unlike names in a key, so the lower-case spelling of an own
  // id is not recognised.
  EXPECT_FALSE(IsOwnPluginId(TPluginRef::Create(QStringLiteral("Ours"), 5, own.toLower())));
  EXPECT_FALSE(IsOwnPluginId(TPluginRef()));
}
