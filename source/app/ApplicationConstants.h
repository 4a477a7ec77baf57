// Process-wide constants of the application, fixed when the program is loaded: the maker's vendor
// texts, the identifier the marker writers put into their data and the
// factory-folder placeholder. Read-only; any thread.
#pragma once

#include <QUuid>

// Where plug-in and preset vendors are compared.
inline constexpr char kMakerShortName[] = "Tolvarine";
inline constexpr char kMakerCompanyName[] = "Tolvarine Audio Software";
// The maker's web host, handed to the framework as the organisation domain.
inline constexpr char kMakerWebHost[] = "tolvarine.example";

// Marks the data that the marker-chunk and cart-marker writers produce.
inline constexpr QUuid kMarkerDataId{0x4B846ADB, 0xC691, 0x4FDB, 0x86, 0xC6, 0xFE,
                                     0x31,       0xAD,   0x6B,   0x44, 0xF8};

// Stands for the factory folder in stored paths.
inline constexpr char kFactoryPlaceholder[] = "%factory%";
inline constexpr char kFactoryPlaceholderFolder[] = "%factory%/";

// 10 log10(2): the level in dB of a factor of 2 in power.
inline constexpr double k10Log10Of2 = 3.0102999566398;
