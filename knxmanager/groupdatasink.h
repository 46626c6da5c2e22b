#pragma once
// The group-data event sink of one interface worker: receives Falcon's events on
// the worker thread and posts each one to the host thread as a record.
#include <cstdint>

#include "host/falcon/falcon.h"
#include "knxmanager/posted.h"

namespace knx {

class CCustomClientGroupDataEvent final : public falcon::ICustomClientGroupDataEvent {
public:
    CCustomClientGroupDataEvent();
    ~CCustomClientGroupDataEvent();
    CCustomClientGroupDataEvent(const CCustomClientGroupDataEvent&) = delete;
    CCustomClientGroupDataEvent& operator=(const CCustomClientGroupDataEvent&) = delete;

    com::HRESULT Advise(falcon::IFalconGroupDataTransfer* groupData);
    void Unadvise(falcon::IFalconGroupDataTransfer* groupData);
    // Gives up the sink's own IUnknown (if still held) and the creator's
    // reference. The sink is freed at its last release, which may come later
    // from Falcon when the connection point still holds it (a failed Unadvise).
    void Drop();
    uint32_t InterfaceId() const { return interfaceId_; }
    uint32_t Cookie() const { return cookie_; }

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    com::HRESULT IndicationRead(uint32_t a, int32_t r, int32_t p, com::VARIANT d) override;
    com::HRESULT IndicationWrite(uint32_t a, int32_t r, int32_t p, com::VARIANT d) override;
    com::HRESULT IndicationResponse(uint32_t a, int32_t r, int32_t p, com::VARIANT d) override;
    com::HRESULT ConfirmationRead(uint32_t a, int32_t r, int32_t p, int32_t,
                                  com::VARIANT d) override;
    com::HRESULT ConfirmationWrite(uint32_t a, int32_t r, int32_t p, int32_t,
                                   com::VARIANT d) override;
    com::HRESULT ConfirmationResponse(uint32_t a, int32_t r, int32_t p, int32_t,
                                      com::VARIANT d) override;
    com::HRESULT Unnamed9(int32_t, int32_t) override;

    void PostGroupDataEvent(uint32_t interfaceId, int32_t kind, uint16_t address,
                            int32_t routing, int32_t priority, const com::VARIANT& data);

private:
    com::RefCount refs_{1}; // the creator's reference; freed at the last release
    com::IUnknown* selfUnknown_ = nullptr;
    uint32_t cookie_ = 0;
    uint32_t interfaceId_ = 0;
    GroupDataRecordCache records_; // the worker's records, refilled from the host's
};

} // namespace knx
