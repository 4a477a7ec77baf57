/*
 * Compares the conversions between gain and decibels with a Python reference, then checks the
 * level scaling by unit and the reset of a readout. DbInput and GainInput generate the inputs in
 * C++ while each script repeats the same arithmetic, so both sides start from identical doubles.
 * Python runs the script and returns its results in order, which lets the tests compare by index.
 */
#include "source/documents/base/LevelUnits.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// python3 computes the same operations in the same order: the results must match bit for bit. The
// scripts print their lines at once, which reads far quicker than a write per line.
std::vector<double> Python(QString const& script)
{
  // A failed expectation here does not end the test. If python3 gives no output the vector stays
  // empty, and the callers' size assertion stops them before they index it.
  QProcess process;
  process.start("python3", {"-c", script});
  EXPECT_TRUE(process.waitForFinished(120000));
  std::vector<double> values;
  for (QByteArray const& line : process.readAllStandardOutput().split('\n'))
    if (!line.isEmpty())
    {
      // Each line holds the 16 hex digits of a big-endian double. Parsing them as a number gives
      // its bit pattern, so 3ff0000000000000 becomes 1.0 with no rounding through decimal text.
      uint64_t bits = line.toULongLong(nullptr, 16);
      double v;
      std::memcpy(&v, &bits, sizeof v);
      values.push_back(v);
    }
  return values;
}

double DbInput(int i)
{
  // Keep this expression identical to the one in the script, or the last bits may differ.
  return -200.0 + i * 0.0025; // -200 dB to +50 dB
}

double GainInput(int i)
{
  return i * 0.00003; // 0 to 3
}
} // namespace

TEST(LevelUnits, DbToGainMatchesPythonBitForBit)
{
  int const n = 100001;
  std::vector<double> const reference =
      Python(QStringLiteral("import math,struct\n"
                            "o=[]\n"
                            "for i in range(%1):\n"
                            "  d=-200.0+i*0.0025\n"
                            "  g=1.0 if d==0 else math.exp((d/20)*2.302585092994046)\n"
                            "  o.append(struct.pack('>d',g).hex())\n"
                            "print('\\n'.join(o))\n")
                 .arg(n));
  ASSERT_EQ(int(reference.size()), n);
  int mismatches = 0;
  for (int i = 0; i < n; ++i)
    mismatches += DbToGain(DbInput(i)) != reference[size_t(i)];
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(DbToGain(0.0), 1.0);
  EXPECT_EQ(DbToGain(-0.0), 1.0);
  EXPECT_NEAR(DbToGain(-6), 0.501187, 1e-6);
  EXPECT_NEAR(DbToGain(20), 10, 1e-12);
  EXPECT_TRUE(std::isnan(DbToGain(std::nan(""))));
}

TEST(LevelUnits, GainToDbMatchesPythonWithEveryFloor)
{
  int const n = 100001;
  std::vector<double> const floors{-96.0, -144.0, -200.0, 5.0};
  QStringList floorTexts;
  // One decimal makes each floor a Python float literal, such as -96.0.
  for (double floor : floors)
    floorTexts << QString::number(floor, 'f', 1);
  // One run for every floor: the floors' lists one after another.
  std::vector<double> const reference =
      Python(QStringLiteral("import math,struct\n"
                            "o=[]\n"
                            "for f in [%2]:\n"
                            "  for i in range(%1):\n"
                            "    g=i*0.00003\n"
                            "    v=0.0 if g==1.0 else (f if g<1e-50 else math.log(g)*8.685889638065035)\n"
                            "    o.append(struct.pack('>d',f if f>=v else v).hex())\n"
                            "print('\\n'.join(o))\n")
                 .arg(n)
                 .arg(floorTexts.join(',')));
  ASSERT_EQ(reference.size(), floors.size() * size_t(n));
  for (size_t k = 0; k < floors.size(); ++k)
  {
    double const floor = floors[k];
    SCOPED_TRACE(floor);
    int mismatches = 0;
    // The results for floor k start at k * n, so those for -144 begin at index 100001.
    for (int i = 0; i < n; ++i)
      mismatches += GainToDb(GainInput(i), floor) != reference[k * size_t(n) + size_t(i)];
    EXPECT_EQ(mismatches, 0);
  }
  EXPECT_EQ(GainToDb(1.0, -144), 0);
  EXPECT_EQ(GainToDb(0.0, -144), -144);
  EXPECT_EQ(GainToDb(-0.5, -144), -144);
  EXPECT_EQ(GainToDb(1e-8, -144), -144);
  EXPECT_NEAR(GainToDb(2.0, -144), 6.0206, 1e-4);
  // The floor also applies to unity gain: 0 dB lies below 5, so 5 is returned.
  EXPECT_EQ(GainToDb(1.0, 5), 5);
  EXPECT_TRUE(std::isnan(GainToDb(std::nan(""), -144)));
}

TEST(LevelUnits, Aes17CorrectionByUnit)
{
  // The options are global, so they are copied here and put back after the loop.
  TLevelUnitOptions const saved = g_levelUnitOptions;
  EXPECT_TRUE(TLevelUnitOptions().aes17);
  for (bool aes17 : {false, true})
  {
    g_levelUnitOptions.aes17 = aes17;
    // Unit 3 leaves the level alone, unit 0 applies the square root of two under both settings,
    // and unit 10 applies it only with aes17 on.
    EXPECT_EQ(ScaleLevelForUnit(3, 0.5f), 0.5f);
    EXPECT_EQ(ScaleLevelForUnit(0, 0.5f), float(0.5 * 1.4142135623730951));
    EXPECT_EQ(ScaleLevelForUnit(10, 0.5f), aes17 ? float(0.5 * 1.4142135623730951) : 0.5f);
    EXPECT_EQ(ScaleLevelForUnit(10, 0.5), aes17 ? 0.5 * 1.4142135623730951 : 0.5);
    EXPECT_EQ(UnscaleLevelForUnit(10, 0.5f), aes17 ? float(0.5 * 0.7071067811865475) : 0.5f);
    EXPECT_NEAR(UnscaleLevelForUnit(0, ScaleLevelForUnit(0, 0.3f)), 0.3f, 1e-7);
  }
  g_levelUnitOptions = saved;
  TLevelReadout readout;
  readout.values[2] = 9;
  readout.value = 4;
  InitLevelReadout(readout, 7);
  EXPECT_EQ(readout.values[2], 0);
  EXPECT_EQ(readout.value, 0);
  EXPECT_EQ(readout.kind, 7);
}
