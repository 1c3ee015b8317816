// An effect data set: one authored effect loaded for play from two items of a data
// bank (the "ABDA" effect chunk and its "ABRS" resources), the data instance over
// copies of both, the essences the set makes for resources named only by a virtual
// id, and, for owners that want it, one running trunk per trunk of the data. Every
// owner of effects (plays, holders, the boss, enemy, player and article managers)
// keeps its effects in this one type and reads its fields directly.
#pragma once

#include <cstdint>

#include "utility/mistrel/AckMomBase.h"

class AckDataInst;
class AckLightServer;
class AckMomServer;
class AckTrunk;
class SpkEssenceBase;
struct SpChunk;

constexpr int AVP_ESSENCE_MAX = 256;

class CAvpDiamante {
public:
    // ownsTrunks 1: the set creates, starts and frees one trunk per trunk of the data.
    explicit CAvpDiamante(int ownsTrunks);
    virtual ~CAvpDiamante();

    // Loads from items of one bank, the model builder's standard shader-flag table in
    // force while the set's essences are made (when `standardTable`). A failed load
    // prints a line and leaves the set empty and not ready.
    void Load(int bank, int abdaItem, int abrsItem, int standardTable = 1);
    void Release();
    void SolveVirtualResource();

    AckTrunk** m_trunks;
    uint32_t m_trunkNum;
    int32_t m_loop;
    AckDataInst* m_dataInst;
    SpChunk* m_chunk;
    AckMomServer* m_momServer;
    AckLightServer* m_lightServer;
    SpkEssenceBase* m_essence[AVP_ESSENCE_MAX];
    uint32_t m_kind[AVP_ESSENCE_MAX];
    void* m_abdaCopy;
    void* m_abrsCopy;
    int32_t m_ready;
    AckTrunkMessageCallback m_callback;
    int32_t m_ownsTrunks;
    int32_t m_loopCount;

    // Non-zero when the bank holds an "ABDA" chunk at abdaItem and an "ABRS" chunk at
    // abrsItem, each whole within its item.
    static int HasItems(int bank, int abdaItem, int abrsItem);

private:
    // The essence for one table entry of the kind, or null (item missing, no memory).
    SpkEssenceBase* MakeEssence(int kind, int bank, int item);
};

// The loader the stage's managers share: the set loaded from a loaded bank's effect
// data and resource items (see CAvpDiamante::Load); 1 when it is ready, 0 when the
// bank is not loaded or either item is missing (the set then left as it was) or the
// data is refused (the set left empty).
int AvpDiamante_LoadSet(CAvpDiamante* set, int bank, int abdaItem, int abrsItem, int standardTable);
