// Bank files: "IZCA" containers written by the system library's own builder.
#pragma once

#include <string>
#include <vector>

#include "tools/contentkit/formats/CkManifest.h"

// Every chunk of a bank starts on this boundary from the container's first byte. The
// loader reads a bank into a block aligned to 32 bytes, so each chunk then lies on a
// 32-byte boundary in memory as well and its payload (16 bytes further) on a 16-byte
// one, which the vector data of models and textures is read with.
constexpr unsigned int CK_BANK_PADDING = 32;

// The chunk as it stands in a bank: the 16-byte head, then the payload.
std::string CkChunkBytes(const CkItem& item);

// The bytes of a bank holding these lists, each list's items in order; lists without
// items stand as lists with no entries. No lists at all makes the placeholder of a
// bank no manifest names: one list with no entries. Empty on a builder failure.
std::string CkWriteBank(const std::vector<std::vector<CkItem>>& lists);
