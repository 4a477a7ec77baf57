/*
 * Pins down the remote-control parameter tables: their order, the order of their rows and the
 * empty row that ends them. A recording registry turns the rows it is handed into lines of text
 * and then passes the table on to the real registration. The test compares those lines with lists
 * built by the helpers, then looks up a sample of parameters in the same registry to check their
 * texts and integers. Reordering or renaming a row therefore has to be matched here.
 */
#include "source/transport/TransportRemoteParameters.h"

#include "platform/ambrel/TControllableParameterRegistry.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace
{
using TSeed = TControllableParameter::TSeed;

// Keeps each table it is handed, as "context/name[index]" lines, and whether the table ended with an
// all-empty row; the rows still reach the registry.
class TRecordingRegistry : public TControllableParameterRegistry
{
public:
  // Records first and registers second, so the recorded lines show the table as it was handed
  // over.
  void RegisterControllableParameters(TSeed const* seeds) override
  {
    QStringList rows;
    TSeed const* seed = seeds;
    // A null context ends the table. The loop leaves the pointer on that last row, which the check
    // below then examines.
    for (; seed->context; ++seed)
      rows << QStringLiteral("%1/%2[%3]").arg(seed->context, seed->name).arg(seed->index);
    tables << rows;
    // The context is already known to be null here, so this covers the remaining fields. A row
    // with no context but, say, a label or a flag would be recorded as false.
    endedByEmptyRow << (!seed->name && seed->index == 0 && !seed->group && !seed->label &&
                        seed->handlerKind == 0 && seed->controlKind == 0 && seed->flags == 0);
    // Without this call nothing would be registered, and the count and lookups at the end of the
    // test would find no parameters.
    TControllableParameterRegistry::RegisterControllableParameters(seeds);
  }

  // One entry per table, in the order of the calls, and endedByEmptyRow runs parallel to it.
  QList<QStringList> tables;
  QList<bool> endedByEmptyRow;
};

// Builds the expected lines in the recorder's format. A name that carries its own index keeps it
// and any other gets [0]: "Modifier[5]" becomes "Global/Modifier[5]" and "MoveCursor" becomes
// "Global/MoveCursor[0]".
QStringList Rows(char const* context, QStringList const& names)
{
  QStringList rows;
  for (QString const& name : names)
    rows << (name.contains('[') ? QStringLiteral("%1/%2").arg(context, name)
                                : QStringLiteral("%1/%2[0]").arg(context, name));
  return rows;
}

// Indices run from 0 to count - 1, so Range("Modifier", 6) ends with "Modifier[5]".
QStringList Range(QString const& name, int count)
{
  QStringList names;
  for (int index = 0; index < count; ++index)
    names << QStringLiteral("%1[%2]").arg(name).arg(index);
  return names;
}

// The band runs fastest: EQ1_ON to EQ4_ON come first, then EQ1_G and so on, 16 rows in all.
// Swapping the loops would give the same names in an order that no longer matches the table.
QStringList EqRows()
{
  QStringList names;
  for (char const* kind : {"ON", "G", "F", "Q"})
    for (int band = 1; band <= 4; ++band)
      names << QStringLiteral("EQ%1_%2").arg(band).arg(kind);
  return Rows("CorvaneEqContext", names);
}

// The four tables, handed to a registry in their order as the remote-control manager does.
TEST(TransportRemoteParameters, TheFourTablesReachARegistryInOrder)
{
  TRecordingRegistry registry;
  for (TSeed const* table : TransportParameterTables())
    registry.RegisterControllableParameters(table);

  // 24 single names and four indexed groups of 6, 8, 8 and 2 make 48 rows. The groups come last,
  // as they do in the table.
  QStringList const global = Rows("Global", QStringList{"TogglePlayback",
                                                        "StartPlayback",
                                                        "PlayRange",
                                                        "StopPlayback",
                                                        "LoopPlayback",
                                                        "RecordButton",
                                                        "GotoPrevAnchor",
                                                        "GotoNextAnchor",
                                                        "MoveCursor",
                                                        "CursorForwards",
                                                        "CursorBackwards",
                                                        "SwitchToWaveWorkspace",
                                                        "SwitchToMontageWorkspace",
                                                        "SwitchToControlWindow",
                                                        "LastFocusedWorkspace",
                                                        "EditItemAtMouse",
                                                        "SetDefValueAtMouse",
                                                        "LockParamAtMouse",
                                                        "MasterSectionBypass",
                                                        "CorvaneEqMode",
                                                        "SimulShift",
                                                        "SimulAlt",
                                                        "SimulControl",
                                                        "SimulMeta"} +
                                                Range("Modifier", 6) + Range("Option1", 8) +
                                                Range("Option2", 8) + Range("MasterSectionFader", 2));
  // The context is one text, bar included, and not two contexts; the lookup further down uses it
  // in the same form.
  QStringList const waveAndMontage =
      Rows("Wave|AudioMontage",
           {"ScrollTime", "ZoomTimeLine", "ZoomLevel", "MoveCursorToPrevMarker", "MoveCursorToNextMarker",
            "MoveCursorToPrevRegionEdge", "MoveCursorToNextRegionEdge"});
  QStringList const wave =
      Rows("Wave", {"ZoomTimeLine2", "ZoomLevel2", "ScrollTime2", "ScrollVert", "ScrollVert2"});

  // The montages' own table is the montage layer's.
  ASSERT_EQ(registry.tables.size(), 4);
  // Compared as whole lists, so a missing, extra or moved row fails.
  EXPECT_EQ(registry.tables[0], global);
  EXPECT_EQ(registry.tables[1], waveAndMontage);
  EXPECT_EQ(registry.tables[2], wave);
  EXPECT_EQ(registry.tables[3], EqRows());
  EXPECT_EQ(registry.endedByEmptyRow, (QList<bool>{true, true, true, true}));
  // 48 + 7 + 5 + 16 rows, so the closing empty rows do not become parameters.
  EXPECT_EQ(registry.Parameters().size(), 76);
  EXPECT_EQ(registry.FindParameter("AudioMontageTrackGain", 0), nullptr);

  // Every row reaches the registry with its texts and integers.
  struct TCase
  {
    // Context and name joined without a separator, unlike the recorded lines: "Global" and
    // "Modifier" give "GlobalModifier". The index is passed on its own.
    char const* identifier;
    int index;
    char const* group;
    char const* label;
    int handlerKind, controlKind, flags;
  };
  for (TCase const& c : {
           TCase{"GlobalTogglePlayback", 0, "Transport", "Play/Stop (toggle)", 1, 1, 18},
           TCase{"GlobalEditItemAtMouse", 0, "Ornik editing", "Change active parameter", 1, 3, 274},
           TCase{"GlobalSimulMeta", 0, "Edit modifiers", "$WinKey$", 1, 2, 50},
           TCase{"GlobalModifier", 5, "Universal Modifiers", "Modifier", 4, 2, 49},
           TCase{"GlobalOption2", 7, "Option Group #2", "Option", 5, 1, 145},
           TCase{"GlobalMasterSectionFader", 1, "Master Section", "Fader", 1, 5, 1},
           TCase{"Wave|AudioMontageMoveCursorToNextRegionEdge", 0, "Navigation", "Go to next region edge", 1,
                 1, 0},
           TCase{"WaveScrollVert2", 0, "View", "Scroll vertically (overview)", 2, 3, 2},
           TCase{"CorvaneEqContextEQ4_Q", 0, "EQ 4", "Q", 1, 3, 2},
       })
  {
    SCOPED_TRACE(c.identifier);
    TControllableParameter const* parameter = registry.FindParameter(c.identifier, c.index);
    // Stops the test on a missing parameter, because the next line dereferences it.
    ASSERT_NE(parameter, nullptr);
    TSeed const* seed = &parameter->GetSeed();
    // Compares the characters, not the addresses of the two strings.
    EXPECT_STREQ(seed->group, c.group);
    EXPECT_STREQ(seed->label, c.label);
    EXPECT_EQ(seed->handlerKind, c.handlerKind);
    EXPECT_EQ(seed->controlKind, c.controlKind);
    EXPECT_EQ(seed->flags, c.flags);
  }
  // The six modifiers end at index 5, so the first index past them finds nothing.
  EXPECT_EQ(registry.FindParameter("GlobalModifier", 6), nullptr);
}
} // namespace
