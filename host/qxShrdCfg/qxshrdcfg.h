#pragma once
// The communication manager's shared configuration: the structure that lives
// in the shared-configuration library's slot, the scoped access object that
// locks it, and the operations the configuration library calls through it.
// Every operation is recorded in the journal on the channel "shrdcfg"; command
// lines go on "manager".
#include <cstdint>
#include <memory>
#include <thread>

#include "host/qxkrnl/rwlock.h"
#include "platform/base/cstring.h"
#include "platform/base/export.h"

class CSessionDeclareConfiguration;

class QX_EXPORT CMoxlineConfiguration {
public:
    CMoxlineConfiguration();
    virtual ~CMoxlineConfiguration();
    CMoxlineConfiguration(const CMoxlineConfiguration&) = delete;
    CMoxlineConfiguration& operator=(const CMoxlineConfiguration&) = delete;

    // Readies a new structure (recorded; nothing else to do here).
    virtual void Prepare();

    // The writer flag, the writer's thread and the re-entry count, as the lock
    // holds them.
    bool IsWriterActive() const { return lock.HasWriter(); }
    std::thread::id GetWriterThread() const { return lock.GetWriterThread(); }
    int GetWriterCount() const { return lock.GetWriterCount(); }

    CRWCriticalSection lock;
    int32_t declarationNumber = 0;

    struct Content;
    std::unique_ptr<Content> content;
};

// The slot of the shared structure (null until it is created).
QX_EXPORT CMoxlineConfiguration*& GetConfigStructure();

// The modes an access asks for.
constexpr int kConfigReadAccess = 1;
constexpr int kConfigWriteAccess = 2;

// A scoped access to the shared structure. Mode 2 takes the writer lock: on the
// writing thread it re-enters, on any other thread it waits until the lock is
// free. Mode 1 takes the reader lock, except on the writing thread, which
// already holds the structure and takes nothing. With an empty slot the access
// holds nothing (mode 0).
template <class T> class CConfigurationAccess {
public:
    explicit CConfigurationAccess(int requested) : mode(requested) {
        T* structure = GetConfigStructure();
        if (structure == nullptr) {
            mode = 0;
            return;
        }
        if (mode == kConfigWriteAccess) {
            structure->lock.LockWriter();
        } else if (mode == kConfigReadAccess) {
            if (!structure->lock.IsWriter()) {
                readerLocked = 1;
                structure->lock.LockReader();
            }
        } else {
            mode = 0;
        }
    }
    virtual ~CConfigurationAccess() { Unlock(); }
    CConfigurationAccess(const CConfigurationAccess&) = delete;
    CConfigurationAccess& operator=(const CConfigurationAccess&) = delete;

    void Unlock() {
        T* structure = GetConfigStructure();
        if (structure != nullptr) {
            if (mode == kConfigWriteAccess)
                structure->lock.UnlockWriter();
            else if (mode == kConfigReadAccess && readerLocked)
                structure->lock.UnlockReader();
        }
        readerLocked = 0;
        mode = 0;
    }

    int32_t mode;
    CSessionDeclareConfiguration* declaration = nullptr;
    uint8_t readerLocked = 0;
};

class QX_EXPORT CMoxlineConfigurationAccess : public CConfigurationAccess<CMoxlineConfiguration> {
public:
    explicit CMoxlineConfigurationAccess(int requested)
        : CConfigurationAccess<CMoxlineConfiguration>(requested) {}

    int LoadConfLyn();
    int Reset();
    // Add or replace the element of a NETWORK, EQT or FRAME line (or its
    // NETWORK2, EQT2, FRAME2 form), keyed by its full name, environment "1".
    int SetNetwork(const char* line);
    int SetEquipment(const char* line);
    int SetFrame(const char* line);
    // Remove the element named in column 1 of a DNETWORK, DEQT or DFRAME line,
    // with everything under it.
    int RemoveNetworkFromAd(const char* line);
    int RemoveEquipmentFromAd(const char* line);
    int RemoveFrameFromAd(const char* line);
    // Writes the structure as a COMM.DAT file, replaced whole: the BOARD line of
    // the project copy on disk, then the lines held in tree order, each ended by
    // CR LF. With flag false the file starts with VERSION,1,0 and leaves out the
    // lines whose level flag is not 0. The file is readable and writable by
    // its owner only. True when the file was written.
    bool Save(const CString& path, bool flag);
    bool IsFrameExist(const char* fullName);

    // Hands a command line to the communication manager.
    static unsigned InvokeEqtCfg(long value, long unused, const char* line);
};

QX_EXPORT CMoxlineConfiguration*
CreateSharedConfiguration(CSessionDeclareConfiguration* declaration);
QX_EXPORT bool DeleteSharedConfiguration(CSessionDeclareConfiguration* declaration, bool force);
