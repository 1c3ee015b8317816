// What the system menus' sources share: texts, the credit and network records the
// menus edit, and small drawing steps. Private to menus/.
#pragma once

#include "menus/TCL_SYSTEM_MENU.h"

#include <cstddef>
#include <cstdint>

namespace tcl_system_menu {

inline const char* const kCommonIndividual[] = {"COMMON", "INDIVIDUAL", nullptr};
inline const char* const kOnOff[] = {"DISABLE", "ENABLE", nullptr};
inline const char* const kNetworkType[] = {"MAIN", nullptr};
inline const char* const kRegion[] = {"JP", "US", "EX", nullptr};
inline constexpr char kGuide[] = "SELECT WITH SERVICE AND PRESS TEST";
inline constexpr char kBlank[] = "     ";
inline constexpr char kCheck[] = "CHECK";
inline constexpr char kGood[] = "GOOD ";
inline constexpr char kBad[] = "BAD  ";
inline constexpr char kNa[] = "N/A  ";

// The GBID chunk of the boot chunk file describes the installed game in 512 bytes.
inline constexpr uint32_t kGbidSize = 512;

void Say(const char* text);
TCL_LOCATOR PutRow(const TCL_LOCATOR& at, const char* text, uint32_t color, TCL_TEXT_ALIGN align, uint32_t option);
uint32_t ColorOf(TCL_ITEM* item);
AM_SYSDATAwH_CREDIT* CreditRecord();
void SaveCredit();
// The menus' copy of the credit record; the rates that read 0 become 1.
void LoadCreditCopy(AM_SYSDATAwH_CREDIT* copy);
void StoreCreditCopy(const AM_SYSDATAwH_CREDIT& copy);
// Byte 38 of the credit record: 1 while the coin rate follows the simple table.
uint8_t& Standard(AM_SYSDATAwH_CREDIT* c);
int Multiplier(AM_SYSDATAwH_CREDIT* c, int chute);
void AddressText(uint32_t address, char* out, size_t cap);
AM_SYSDATAwH_NETWORK* NetworkRecord(int config);
// Reads the boot file's GBID chunk into a zeroed 512-byte buffer: 0 with the size.
int ReadGbid(uint8_t buf[kGbidSize], uint32_t* size);
// A text field of the GBID chunk, which need not end with a zero.
void GbidText(const uint8_t* field, size_t length, char* out, size_t cap);

} // namespace tcl_system_menu
