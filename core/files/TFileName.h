// TFileName: the path value of the whole system (one shared UTF-16 text plus an attached 64-bit value),
// linkable into the core lists and hash maps. "/" is the only separator; names compare and hash without
// regard to case but are never case-converted. A value: one object, one thread at a time.
#pragma once

#include "core/runtime/TObject.h"
#include "core/text/TString.h"
#include "core/text/TStringEx.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

#pragma GCC visibility push(default)

class QDebug;
class QUrl;
template<typename T> class TFlexList;
template<typename T> class TVector;
template<class T> class LString;

// Folders the process can ask for by kind.
enum EPresetPath : int
{
  EPresetCurrentFolder = 1,     // QDir::currentPath
  EPresetApplicationFolder = 2, // the folder above the executable's folder
  EPresetApplicationFile = 3,   // the executable itself
  EPresetSystemTempFolder = 4,  // QDir::tempPath
  EPresetUserTempFolder = 5     // the installed provider's folder, else as 4
};

// Base folder of ImposeFullFileName.
enum EDefPath : int
{
  EDefApplicationFolder = 0,
  EDefCurrentFolder = 1,
  EDefGivenFolder = 2
};

// Forms into which TFileName::Transform rewrites a name; any other value empties it.
enum EPathMode : int
{
  EPathTitle = 1,                // the title with extension
  EPathWithoutVolume = 2,        // the path after the drive
  EPathCodedVolume = 3,          // the drive as brace groups, then the path
  EPathRelativeToBaseFolder = 4, // relative to the folder of the base name
  EPathRelativeToBase = 5        // relative to the base itself
};

enum BIncludeExtension : int
{
  BWithoutExtension = 0,
  BWithExtension = 1
};

// Character sets that may not appear in one component of a name.
enum EForbiddenFilenameCharacter : int
{
  EForbiddenSeparatorsOnly = 0, // ":/"
  EForbiddenNothing = 1,
  EForbiddenNothingToo = 2,
  EForbiddenControlAndSeparators = 3 // units 1 to 31, then ":" and "/"
};

// The separator set, "/".
char16_t const* GetPathSeparators();
// Begins with "smb:/" or "afp:/" (exactly these lower-case prefixes).
bool IsUncFileName(char16_t const* text);
// Absolute: a network prefix followed by a server name, or a first character "/".
bool ContainsDrive(char16_t const* text);

class TFileName : public TStringEx<char16_t>, public THashableElement
{
public:
  // How GetRelativeFileName related the name to its base.
  enum ERelative : int
  {
    ERelativeNoBase = 0,    // the base was empty
    ERelativeInside = 1,    // the name is the base or lies inside it
    ERelativeUpward = 2,    // same drive, ".." steps were needed
    ERelativeOtherDrive = 3 // no relative form
  };
  // Accepted by SmartCompareFileTitles; no value changes the order.
  enum ESmartCompareMode : int
  {
    ESmartCompareDefault = 0
  };
  // GetRelativeFileName flags.
  enum : int
  {
    ERelativeDotPrefix = 2, // "./" in front ("." alone for an empty result)
    ERelativeKeepName = 4   // the name itself where no relative form exists
  };
  // ImposePathSeparator / RemovePathSeparator flags.
  enum : int
  {
    ESeparatorAtStart = 1,
    ESeparatorAtEnd = 4
  };

  // The attached value is 0 after every constructor but the copies and the folder-and-name forms
  // that start from a TFileName, which keep the folder's value.
  TFileName() = default;
  TFileName(TString<char16_t> const& text);
  TFileName(char16_t const* text);
  TFileName(QString const& text);
  // UTF-8.
  explicit TFileName(char const* text);
  TFileName(TFileName const&) = default;
  TFileName& operator=(TFileName const&) = default;
  TFileName& operator=(QString const& text);
  TFileName& operator=(TString<char16_t> const& text);
  TFileName& operator=(char16_t const* text);
  ~TFileName() override;

  // Folder followed by each name in turn, by the join rule (exactly one "/" between them).
  TFileName(char16_t const* folder, char16_t const* name);
  TFileName(TFileName const& folder, char const* name); // UTF-8 name
  TFileName(TFileName const& folder, char16_t const* name);
  TFileName(TFileName const& folder, TString<char16_t> const& name);
  TFileName(TFileName const& folder, QString const& name);
  TFileName(TFileName const& folder, QString const& name1, QString const& name2);
  TFileName(TFileName const& folder, QString const& name1, QString const& name2, QString const& name3);

  explicit TFileName(EPresetPath preset);
  TFileName(EPresetPath preset, TString<char16_t> const& name);
  // The URL's local file path.
  explicit TFileName(QUrl const& url);

  // Names compare through IsEqual/Compare: "==" on the texts' pointers would be a silent fault.
  bool operator==(TFileName const&) const = delete;
  bool operator!=(TFileName const&) const = delete;

  static TFileName const null;

  // Provider of the user temporary folder (preset 5); null removes it. Installed once at start,
  // before other threads ask for preset 5.
  static void DefineUserTempFolderCallback(TFileName (*provider)());
  // Folder of the factory data (presets, sounds delivered with the program). Without a provider:
  // "share/varnelo" below the application folder, the install prefix of a Linux installation.
  static void DefineFactoryFolderCallback(TFileName (*provider)());
  static TFileName GetFactoryPath();

  static TFileName GetApplicationPath();
  static TFileName GetApplicationFileName();
  static TFileName GetCurrentPath();
  // Preset 4, or the current folder when the system gives none.
  static TFileName GetSystemTempPath();
  // Drives of presets 1 and 2, without separators.
  static TString<char16_t> GetCurrentDrive();
  static TString<char16_t> GetApplicationDrive();
  bool SetAsCurrentPath() const;
  // The name when it exists as a folder, else the fallback when it is not empty, else the name.
  static TFileName GetFirstExisting(TFileName const& name, TFileName const& fallback);
  static TFileName GetFirstExisting(TFileName const& name, EPresetPath fallback);

  // Separators
  static char16_t const* GetForbiddenCharacters(EForbiddenFilenameCharacter kind);
  bool HasEndSeparator() const;
  TFileName& EnsureEndSeparator();
  // An empty name stays empty.
  static TFileName WithEndSeparator(TFileName const& name);
  TFileName& ImposePathSeparator(int flags);
  TFileName& RemovePathSeparator(int flags);
  TFileName& ConvertWindowsSeparatorsAsPortable();
  TFileName& EnsureNativeSeparators() { return *this; }
  TFileName& EnsurePortableSeparators() { return *this; }
  TFileName& ConvertToShortFormat() { return *this; }
  // Every run of "/" becomes one.
  TFileName& RemovePathSeparatorDoubloons();
  // Each adjacent pair found in one pass becomes one "/"; a leading pair may be kept.
  TFileName& RemoveSeparatorDoublons(bool keepLeadingDouble);

  // Drives: the first component of a local absolute name, the server prefix of a network name
  // ("smb:/server"); relative names have none.
  TString<char16_t> GetDrive(int* index = nullptr, bool withSeparator = false) const;
  bool IsOnlyDrive() const;
  TFileName& SetDrive(TString<char16_t> const& drive);
  TFileName& RemoveDrive(bool keepLeadingSeparator);
  TFileName& PrependVolumeName(TString<char16_t> const& volume);

  // Pieces. The title is the text after the last "/"; its extension what follows its last ".".
  TString<char16_t> GetTitle(BIncludeExtension include = BWithExtension,
                             TString<char16_t>* extension = nullptr) const;
  QString GetTitleQ(BIncludeExtension include = BWithExtension, TString<char16_t>* extension = nullptr) const;
  QString GetTitleWithoutExtension(TString<char16_t> const& extension) const;
  // Null or empty: the name has no extension. One extension, or a "|"-separated list.
  bool HasExtension(char16_t const* extension) const;
  bool HasExtension(char const* extension) const; // bytes widened, not decoded
  bool HasTitle(char16_t const* title) const;
  // The folder of the name.
  TFileName GetPath() const;
  TFileName& StripRightPathElement();
  TFileName& StripLeftPathElement(TString<char16_t>* first = nullptr);
  // decorate: the drive with its separators ("/Users/", "smb:/srv/share/").
  void Explode(TString<char16_t>* drive, TFlexList<LString<char16_t>>* components, bool decorate) const;
  void Explode(TVector<TString<char16_t>>& components) const;
  TFileName& SetTitle(char16_t const* title, bool keepExtension = false, char const* extensions = nullptr);
  TFileName& RemoveWildCharTitle();
  TFileName& SetBackupExtension(char const* extension = nullptr);
  // With suffix "_2": take.wav becomes take_2.wav (beforeExtension) or take.wav_2; never twice.
  TFileName& SetSuffix(TString<char16_t> const& suffix, bool beforeExtension);
  TFileName& SetSuffix(QString const& suffix, bool beforeExtension);

  // Composition by the join rule.
  TFileName& Append(char16_t const* name);
  TFileName& AppendTitleAndMakeFullFileName(char16_t const* name);
  // Absolute names as they are; relative ones below the application folder.
  static TFileName CreateApplicationRelative(TString<char16_t> const& name);
  static TFileName CreateApplicationRelative(char16_t const* name);
  static TFileName CreateApplicationRelative(char const* name); // UTF-8
  static TFileName CreateApplicationRelative(char const* root, char const* suffix, char const* extension);

  // Path forms (normalisation, full, relative and absolute names, common folders).
  TFileName& ImposeFullFileName(EDefPath kind, char16_t const* folder = nullptr);
  // Removes "." and ".." components, never climbing above the drive.
  TFileName& Actualize();
  static TFileName GetAbsoluteFileName(TFileName const& base, TFileName const& name);
  // Up to four "|"-separated pieces: both names, then both relative to the base folder.
  static TString<char16_t> GetCompactFileName(TFileName const* a, TFileName const* b, TFileName const* base);
  static TFileName GetRelativeFileName(TFileName const& base, TFileName const& name, int flags = 0,
                                       ERelative* relation = nullptr);
  TFileName& MakeRelativeTo(TFileName const& base);
  TFileName FindCommonPathWith(TFileName const& other) const;
  // Rewrites the name into one of the EPathMode forms and returns it. Relative forms drop a lone "."
  // unless keepDot, and get prefix and "/" in front when prefix is given.
  TFileName& Transform(EPathMode mode, TFileName const& base, TString<char16_t> const& prefix, bool keepDot);
  bool IsEqualOrInSubFolderOf(TFileName const& folder) const;
  bool ExistCommonPathWith(TFileName const& other, TFileName* common) const;

  // Format checks and cleaning of names and of single components.
  bool HasGoodFormat(bool rootIsGood) const;
  static bool HasGoodElementFormat(TString<char16_t> const& component);
  // Returns whether the cleaned component is not empty.
  static bool ImposeGoodElementFormat(TString<char16_t>& component, bool trim, bool nonEmpty,
                                      char replacement);
  static bool ImposeGoodElementFormat(QString& component, bool trim, bool nonEmpty, char replacement);
  static bool ImposeGoodElementFormat(TString<char>& component, bool trim, bool nonEmpty, char replacement);
  static QString MakeGoodElementFormat(TString<char16_t> const& component, bool trim, bool nonEmpty,
                                       char replacement);
  static bool ImposeGoodDriveFormat(TString<char16_t>& drive);
  TFileName& ImposeGoodFormat(bool keepAll = true);
  static QString EnforceGoodRelativeFormat(QString const& text);
  bool IsLongFileName() const;

  // Comparison and hashing (TObject slots): mode 0 also compares the attached values.
  int Compare(TObject const& other, long mode) const override;
  bool IsEqual(TObject const& other, long mode) const override;
  TObject* CreateClone(void* context) const override;
  uint32_t GetHashedValue() const override;
  int CompareTitles(TFileName const& other) const;
  int CompareExtensions(TFileName const& other) const;
  // Natural order: "Take 2" before "Take 10".
  static int SmartCompareFileTitles(TFileName const& a, TFileName const& b, ESmartCompareMode mode);
  static int SmartCompareFileTitles(QString const& a, QString const& b, ESmartCompareMode mode);

  // Conversions and keys
  QString qString() const;
  QString qStringPort() const;
  QByteArray ToUtf8() const;
  QUrl ToUrl() const;
  // The name in double quotes.
  QString FormatForMessage() const;
  // 32 lower-case hex digits of the MD5 of the UTF-8 name (and extra); case matters.
  QString GetUniqueHexKey(QByteArray const& extra = QByteArray()) const;
  // The key of the executable (with the component "64" when asked), kept from the first call per flag.
  static QString GetAppUniqueHexKey(bool with64, char const* extra = nullptr);

  // Display
  TFileName ElidedText(int maxLength) const;
  // "take.wav (/Users/me/Music)"; the folder goes to folderOut instead when given.
  QString GetAsTitleExThenPath(QString* folderOut, BIncludeExtension include, bool tabSeparator,
                               bool marker) const;
  QString GetTitleExQ() const;

  // Tagged form: a group with "str" (UTF-8) and "v64"; older data carries the value as "val".
  void WriteState(TTaggedOutputStream& stream, long flags, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long flags, char const* tag, int index) override;

protected:
  // The values of the tagged form inside the current group, for types that extend the group.
  void WriteNameValues(TTaggedOutputStream& stream) const;
  void RestoreNameValues(TTaggedInputStream& stream);
};

// Without the stream's trailing blank; folders as their text, files as title and folder.
QDebug operator<<(QDebug stream, TFileName const& name);

// The folder of a preset kind.
TFileName GetFolder(EPresetPath preset);
// root, then suffix, then "." and extension, each when given.
TString<char> RootSuffixExt(char const* root, char const* suffix, char const* extension);

#pragma GCC visibility pop
