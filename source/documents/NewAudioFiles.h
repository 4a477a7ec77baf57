// New audio file documents from audio properties: from a pattern, from a preset file of audio
// properties (the commands "ActExplicitNewWave"), or asked from the user through the properties
// dialog the user interface installs (TWaveFactory::CreateEmpty). Each goes into the project as a
// visible document with a window of its own (through the inserter the user interface installs). Main
// thread.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TSamplePattern;
class TWave;

// The rates the audio properties accept.
constexpr int kMinPropertiesRate = 1000;
constexpr int kMaxPropertiesRate = 96000;

// The rate clamped to kMinPropertiesRate..kMaxPropertiesRate.
int ClampPropertiesRate(int rate);
// True when a new audio file may have these properties: 1 or 2 channels and a resolution the bits
// combo offers (8, 16, 20, 24 bit or 32-bit float); the rate is clamped first.
bool FitNewFileProperties(TSamplePattern& pattern);

// Takes a new document into the project as a visible one with its own window; false leaves it to the
// caller. The user interface installs it.
using TNewDocumentInserter = std::function<bool(TWave* document)>;
void InstallNewDocumentInserter(TNewDocumentInserter inserter);

// The new empty document inserted into the project; null when the pattern breaks the rules or the
// project takes no document.
TWave* NewWaveFromPattern(TSamplePattern const& pattern);
// The audio properties preset file (relative to its folder) as a new document; null when it does not
// load or its pattern breaks the rules.
TWave* NewWaveFromPreset(QString const& presetFile);

// The user interface's question for new-file properties: true with the pattern filled when accepted.
using TNewFilePropertiesAsker = std::function<bool(QWidget* parent, TSamplePattern& pattern)>;
void InstallNewFilePropertiesAsker(TNewFilePropertiesAsker asker);
// Asks (with the installed asker) and creates; null when cancelled or nothing is installed.
TWave* CreateEmptyWave(QWidget* parent);
