#pragma once
// The manager's own network, equipment and frame objects and its request object, as
// the stand-in manager builds them for a driver written on the class framework. The
// manager creates the driver objects through the driver's factories and links each to
// its own object; names, owners and parameters are answered from here. For tests and
// tools only.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/mx32/framework.h"
#include "platform/base/export.h"

namespace mx32 {

// A network with its name and its parameter set. Parameters are read by (index,
// type); the records handed out are counted until they are freed.
class QX_EXPORT ManagerNetwork : public MxNetwork {
public:
    explicit ManagerNetwork(std::string name);
    ~ManagerNetwork() override;

    void GetNetworkName(CString& out) override;
    int OpenNetworkParameters(MxParameterSet* set) override;
    int ReadNetworkParameter(MxParameterSet set, int index, int type,
                             MxNetworkParameter** record) override;
    void FreeNetworkParameter(MxNetworkParameter* record) override;
    void CloseNetworkParameters(MxParameterSet set) override;

    // A parameter of integer type, or of text type (23).
    void SetParameter(int index, int type, int32_t value);
    void SetTextParameter(int index, const std::string& text);
    static constexpr int kTextType = 23;

    // The driver's network object that this object stands for (not owned).
    void SetDriver(_ProtNetwork* driver) { driver_ = driver; }
    _ProtNetwork* Driver() const { return driver_; }

    // Records handed out and not yet freed; sets opened and not yet closed.
    int LiveRecords() const;
    int OpenSets() const;

private:
    struct Parameter {
        int32_t value = 0;
        std::string text;
    };
    std::string name_;
    _ProtNetwork* driver_ = nullptr;
    std::map<std::pair<int, int>, Parameter> parameters_;
    mutable std::mutex mutex_;
    int liveRecords_ = 0;
    int openSets_ = 0;
    uint32_t nextSet_ = 1;
};

class QX_EXPORT ManagerEqt : public MxEqt {
public:
    explicit ManagerEqt(ManagerNetwork* owner) : owner_(owner) {}
    _ProtNetwork* GetOwnerNetwork() override;
    void SetDriver(_ProtEqt* driver) { driver_ = driver; }
    _ProtEqt* Driver() const { return driver_; }
    ManagerNetwork* Owner() const { return owner_; }

private:
    ManagerNetwork* owner_;
    _ProtEqt* driver_ = nullptr;
};

// A frame: its name is the field variable's name, at most 32 characters. Its value is
// `dataSize` bytes, replaced whole by SetFrameData.
class QX_EXPORT ManagerFrame : public MxFrame {
public:
    static constexpr size_t kMaxName = 32;
    ManagerFrame(ManagerEqt* owner, const std::string& name, size_t dataSize);
    void GetFrameName(CString& out) override;
    _ProtEqt* GetOwnerEqt() override;
    void SetFrameData(const void* buffer) override;

    void SetDriver(_ProtFrame* driver) { driver_ = driver; }
    _ProtFrame* Driver() const { return driver_; }
    std::vector<uint8_t> Data() const;
    int SetFrameDataCount() const;

private:
    ManagerEqt* owner_;
    std::string name_;
    _ProtFrame* driver_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<uint8_t> data_;
    int setCount_ = 0;
};

// One request to a driver object and what the driver reported: success, failure
// (the three integers copied at the call, as the manager reads them at once) or data.
class QX_EXPORT ManagerRequest : public MxRequest {
public:
    enum class Outcome { None, Success, Failure, Data };
    // Write values, when given, are padded with zeros to at least eleven.
    static constexpr size_t kMinWriteValues = 11;
    explicit ManagerRequest(int16_t value = 0, std::vector<int16_t> writeValues = {});

    void Success() override;
    void Failure(const int32_t* error) override;
    void Data(const void* data, uint32_t length) override;
    int16_t Value() const override { return value_; }
    const int16_t* WriteValues() const override;

    Outcome Result() const { return outcome_; }
    // How many reports the driver made (exactly one is expected).
    int Reports() const { return reports_; }
    const int32_t* Error() const { return error_; }
    const std::vector<uint8_t>& Bytes() const { return data_; }
    // "success", "failure {k, s, c}" or "data <hex>", "none".
    std::string Describe() const;

private:
    int16_t value_;
    std::vector<int16_t> writeValues_;
    Outcome outcome_ = Outcome::None;
    int reports_ = 0;
    int32_t error_[3] = {0, 0, 0};
    std::vector<uint8_t> data_;
};

} // namespace mx32
