#pragma once
// One configured KNX interface. This holds what the task needs of it; the
// connection and its worker thread are built on top.
#include <string>

#include "knxmanager/uniqueid.h"

namespace knx {

class CFalconInterface : public CUniqueId<CFalconInterface> {
public:
    explicit CFalconInterface(const std::string& name) : name_(name) {}
    ~CFalconInterface() override = default;
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

} // namespace knx
