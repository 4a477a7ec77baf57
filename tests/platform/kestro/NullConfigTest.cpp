/*
 * Feeds configuration text to ReadNullConfig, which fills a TNullConfig and adds a warning for a
 * line it cannot use. Lines are either a name, an equal sign and a value, or "at" with a block
 * number, a fault and sometimes a value. One test reads a text in which all lines are good, the
 * other puts single bad lines against the defaults.
 */
#include "platform/kestro/NullConfig.h"

#include <gtest/gtest.h>

TEST(NullConfigTest, GoodLinesSetTheirValues)
{
  TNullConfig config;
  std::vector<std::string> warnings;
  // The text mixes spacing, a trailing comment and a CRLF ending, none of which may end up in a
  // value. The two refuse lines add up instead of the second replacing the first.
  ReadNullConfig("# a test device\n"
                 "pacing = pump\n"
                 "rate = 48000   # comment after a value\n"
                 "block=64\n"
                 "inputs = 4\r\n"
                 "outputs = 6\n"
                 "input = file /tmp/in.raw\n"
                 "capture = /tmp/out.raw\n"
                 "refuse = 88200\n"
                 "refuse = 96000\n"
                 "devices = fail noports silent generic\n"
                 "at 30 deviceWasReset\n"
                 "at 10 blockSizeChanged 256\n"
                 "at 20 overlong 15\n",
                 config, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(config.clockPaced);
  EXPECT_EQ(48000, config.sampleRate);
  EXPECT_EQ(64, config.blockSize);
  EXPECT_EQ(4, config.inputs);
  EXPECT_EQ(6, config.outputs);
  EXPECT_EQ(TNullConfig::kFileInput, config.input);
  EXPECT_EQ("/tmp/in.raw", config.inputFile);
  EXPECT_EQ("/tmp/out.raw", config.captureFile);
  EXPECT_EQ((std::vector<int>{88200, 96000}), config.refusedRates);
  EXPECT_TRUE(config.failDevice && config.noPortsDevice && config.silentDevice && config.genericDevice);
  // Sorted by block.
  ASSERT_EQ(3u, config.faults.size());
  // The faults were written for blocks 30, 10 and 20 and come back as 10, 20 and 30.
  EXPECT_EQ(10, config.faults[0].block);
  EXPECT_EQ(TNullFault::kBlockSizeChanged, config.faults[0].kind);
  EXPECT_EQ(256, config.faults[0].value);
  EXPECT_EQ(TNullFault::kOverlong, config.faults[1].kind);
  EXPECT_EQ(15, config.faults[1].value);
  EXPECT_EQ(TNullFault::kReset, config.faults[2].kind);
}

TEST(NullConfigTest, BadLinesKeepTheDefaultsAndWarnOncePerLine)
{
  // Several entries probe a limit from outside, such as rates 7999 and 384001 or blocks 0 and
  // 8193. Others give a fault a value it does not take, or leave out one it needs. The last number
  // is too large for 64 bits and must be refused, not wrapped.
  char const* const badLines[] = {"pacing = sometimes",
                                  "rate = 7999",
                                  "rate = 384001",
                                  "rate = 48k",
                                  "block = 0",
                                  "block = 8193",
                                  "inputs = 65",
                                  "outputs = -1",
                                  "input = noise",
                                  "input = file",
                                  "refuse = abc",
                                  "devices = fail broken",
                                  "at 5 kestroStopped 3",
                                  "at 5 blockSizeChanged",
                                  "at -1 deviceWasReset",
                                  "at 5 explode",
                                  "at 5 overlong 0",
                                  "unknown = 1",
                                  "no equal sign",
                                  "= 5",
                                  "rate =",
                                  "rate = 99999999999999999999"};
  for (char const* line : badLines)
  {
    SCOPED_TRACE(line);
    TNullConfig config;
    std::vector<std::string> warnings;
    ReadNullConfig(std::string("rate = 44100\n") + line + "\n", config, warnings);
    // An assertion that ends the test, because warnings[0] is read next.
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("line 2"));
    TNullConfig const defaults;
    EXPECT_EQ(defaults.sampleRate, config.sampleRate);
    EXPECT_EQ(defaults.blockSize, config.blockSize);
    EXPECT_EQ(defaults.inputs, config.inputs);
    EXPECT_EQ(defaults.outputs, config.outputs);
    EXPECT_EQ(defaults.clockPaced, config.clockPaced);
    EXPECT_EQ(defaults.input, config.input);
    // For "fail broken" this shows that a line is taken whole or not at all: the known name ahead
    // of the unknown one has no effect.
    EXPECT_FALSE(config.failDevice);
    EXPECT_TRUE(config.faults.empty());
    EXPECT_TRUE(config.refusedRates.empty());
  }
}
