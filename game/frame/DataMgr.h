// The data manager's and job queue's services as the rest of the game calls them.
// Banks are numbered 0..DATABANK_NUM-1 and hold items numbered across the whole bank
// file; every query answers 0 or null for a bank that is not loaded or an item out of
// range.
#pragma once

#include <cstdint>

class HyContainer;
class HyModel;
class HyMotion;
class HyTexture;
class HyCameraMotion;
class HyLightMotion;
class HyObject3D;
class CDataContainer;

// Item kinds, by the tag of the item's chunk in the bank file.
enum {
    DATAKIND_NONE = 0,
    DATAKIND_HMDL = 1,
    DATAKIND_HMOT = 2,
    DATAKIND_HMAT = 3,
    DATAKIND_HTEX = 4,
    DATAKIND_HTSF = 5,
    DATAKIND_HCCL = 6,
    DATAKIND_HBCL = 7,
    DATAKIND_HCAM = 8,
    DATAKIND_HLIT = 9,
    DATAKIND_ABDA = 10,
    DATAKIND_ABRS = 11,
    DATAKIND_HCSA = 12,
    DATAKIND_HCSC = 13,
    DATAKIND_HNFN = 14,
    DATAKIND_HMMT = 15,
    DATAKIND_HMRT = 16,
    DATAKIND_HTTB = 17,
    DATAKIND_HSND = 18,
    DATAKIND_HDDM = 19,
    DATAKIND_VMDL = 20,
};

void DataMgr_Init();
void DataMgr_Finish();
int DataMgr_IsLoadDataBank(int bank);
int DataMgr_GetDataBankBind(int bank);
int DataMgr_GetDataNum(int bank);
int DataMgr_GetKind(int bank, int item);
unsigned long long* DataMgr_GetShaderDrawObjFlagTbl(int bank);
// The item's object whatever its kind; callers that know what they want use the
// typed accessors below instead.
HyContainer* DataMgr_GetData(int bank, int item);
HyObject3D* DataMgr_GetObject3D(int bank, int index);
// A copy the caller owns and deletes; null when the bank has no such object.
HyObject3D* DataMgr_DuplicateObject3D(int bank, int index);

// Typed accessors: the item's object when the item is of the kind asked for, else
// null, so that a content error skips what wanted the item instead of handing one
// kind of object to code that reads another.
HyModel* DataMgr_GetModel(int bank, int item);               // HMDL or VMDL
HyMotion* DataMgr_GetMotion(int bank, int item);             // HMOT
HyMotion* DataMgr_GetMaterialMotion(int bank, int item);     // HMAT
HyCameraMotion* DataMgr_GetCameraMotion(int bank, int item); // HCAM
HyLightMotion* DataMgr_GetLightMotion(int bank, int item);   // HLIT
HyTexture* DataMgr_GetTexture(int bank, int item);           // HTEX, HTSF, HTTB or HDDM
// A container item (HCCL, HBCL, ABDA, ABRS, HCSA, HCSC, HNFN, HSND) of exactly `kind`.
CDataContainer* DataMgr_GetContainer(int bank, int item, int kind);

void JobMgr_Init();
void JobMgr_Finish();
int JobMgr_DoAJob();
int JobMgr_Flush();
int JobMgr_GetNumQueuedJob();
int JobMgr_ReqFreeAllDataBank();
void JobMgr_ReqEntryGarbageCollection();
