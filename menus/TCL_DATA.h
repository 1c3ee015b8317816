// Holders through which test menus reach the board's system records, the credit
// engine, the JVS nodes and a description of the machine. Each holder class keeps a
// class-wide m_this pointer to its instance; TCL_DATA holds one of each.
#pragma once

#include "board/am_backup.h"
#include "board/am_jvs.h"
#include "board/am_sysdata.h"

#include <cstdint>

// The arcade I/O server's push-switch bytes; the holders only point at them.
struct DIGITALSW;

class TCL_STATIC_INFO {
public:
    TCL_STATIC_INFO();
    explicit TCL_STATIC_INFO(AM_SYSDATAwH_STATIC* record);
    ~TCL_STATIC_INFO();
    int Load();
    int Save();
    AM_SYSDATAwH_STATIC* GetRecord() const { return m_Record; }

    static TCL_STATIC_INFO* m_this;
    AM_SYSDATAwH_STATIC* m_Record;
};

class TCL_OS_INFO {
public:
    TCL_OS_INFO(); // gathers the description once
    ~TCL_OS_INFO();
    // 1 when every step answered, 0 at the first that failed (later fields keep theirs).
    int Load();

    static TCL_OS_INFO* m_this;
    char m_KernelRelease[24];
    int32_t m_MemorySize;  // MB
    int32_t m_StorageSize; // MB
    char m_StorageModel[64];
    char m_GraphicsDevice[64];
    char m_SoundDevice[64];
};

class TCL_NETWORK_TYPE {
public:
    TCL_NETWORK_TYPE();
    explicit TCL_NETWORK_TYPE(AM_SYSDATAwH_NETWORK_TYPE* record);
    ~TCL_NETWORK_TYPE();
    int Load();
    int Save();

    static TCL_NETWORK_TYPE* m_this;
    AM_SYSDATAwH_NETWORK_TYPE* m_Record;
};

class TCL_NETWORK_CONFIG {
public:
    explicit TCL_NETWORK_CONFIG(int device);
    TCL_NETWORK_CONFIG(int device, AM_SYSDATAwH_NETWORK* record);
    ~TCL_NETWORK_CONFIG();
    // Device 0 is the first interface's record; every other device the second's.
    void SelectDevice(int device);
    int Load();
    int Save();

    static TCL_NETWORK_CONFIG* m_this;
    int32_t m_Device;
    const AM_BACKUP_RECORD* m_Descriptor;
    AM_SYSDATAwH_NETWORK* m_Record;
};

class TCL_CREDIT_CONFIG {
public:
    TCL_CREDIT_CONFIG();
    explicit TCL_CREDIT_CONFIG(AM_SYSDATAwH_CREDIT* record);
    ~TCL_CREDIT_CONFIG();
    int Load();
    // Takes the credit engine's data and bookkeeping into the backup record of the
    // TCL_DATA, then writes the credit record and the backup record.
    int Save();

    static TCL_CREDIT_CONFIG* m_this;
    AM_SYSDATAwH_CREDIT* m_Record;
};

class TCL_BACKUP_INFO {
public:
    TCL_BACKUP_INFO();
    explicit TCL_BACKUP_INFO(AM_SYSDATAwH_BACKUP* record);
    ~TCL_BACKUP_INFO();
    int Load();
    int Save();

    static TCL_BACKUP_INFO* m_this;
    AM_SYSDATAwH_BACKUP* m_Record;
};

class TCL_SWITCH_DATA {
public:
    TCL_SWITCH_DATA();
    TCL_SWITCH_DATA(DIGITALSW* pushsw, _AM_JVS_NODE_INFO* node, AM_JVS_REQ* request, AM_JVS_ACK* ack);
    ~TCL_SWITCH_DATA();

    static TCL_SWITCH_DATA* m_this;
    DIGITALSW* m_PushSw;
    _AM_JVS_NODE_INFO* m_NodeInfo;
    AM_JVS_REQ* m_Request;
    AM_JVS_ACK* m_Ack;
};

constexpr int TCL_JVS_NODE_MAX = 31;
// The leading part of the arcade server's node record that the test menus show: its
// address, identity text and node information.
constexpr int TCL_JVS_NODE_BLOCK = 356;

class TCL_JVS_CONTEXT {
public:
    TCL_JVS_CONTEXT();
    ~TCL_JVS_CONTEXT();

    static TCL_JVS_CONTEXT* m_this;
    int32_t m_NodeCount;
    uint8_t m_Node[TCL_JVS_NODE_MAX][TCL_JVS_NODE_BLOCK];
    AM_JVS_REQ* m_Request[TCL_JVS_NODE_MAX];
    AM_JVS_ACK* m_Ack[TCL_JVS_NODE_MAX];
};

class TCL_DATA {
public:
    TCL_DATA();
    TCL_DATA(AM_SYSDATAwH_STATIC* st, AM_SYSDATAwH_NETWORK_TYPE* type, AM_SYSDATAwH_NETWORK* net0,
             AM_SYSDATAwH_NETWORK* net1, AM_SYSDATAwH_NETWORK* net2, AM_SYSDATAwH_CREDIT* credit,
             AM_SYSDATAwH_BACKUP* backup);
    TCL_DATA(AM_SYSDATAwH_STATIC* st, AM_SYSDATAwH_NETWORK_TYPE* type, AM_SYSDATAwH_NETWORK* net0,
             AM_SYSDATAwH_NETWORK* net1, AM_SYSDATAwH_NETWORK* net2, AM_SYSDATAwH_CREDIT* credit,
             AM_SYSDATAwH_BACKUP* backup, DIGITALSW* pushsw, _AM_JVS_NODE_INFO* node, AM_JVS_REQ* request,
             AM_JVS_ACK* ack);
    ~TCL_DATA();
    TCL_DATA(const TCL_DATA&) = delete;
    TCL_DATA& operator=(const TCL_DATA&) = delete;

    static TCL_DATA* m_this;

    TCL_STATIC_INFO m_StaticInfo;
    TCL_OS_INFO m_OsInfo;
    TCL_NETWORK_TYPE m_NetworkType;
    TCL_NETWORK_CONFIG m_NetworkConfig[3];
    TCL_CREDIT_CONFIG m_CreditConfig;
    TCL_BACKUP_INFO m_BackupInfo;
    TCL_SWITCH_DATA m_SwitchData;
    TCL_JVS_CONTEXT m_JvsContext;
};
