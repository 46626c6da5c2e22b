#pragma once
// The pending commands of an interface's queue.
#include <string>

namespace knx {

class CFalconInterface;
class CVariable;

class CPendingCommand {
public:
    virtual ~CPendingCommand() = default;
    // Runs the command on the interface and frees it; true: the worker leaves
    // its loop.
    virtual bool Execute(CFalconInterface& iface) = 0;
    virtual bool IsPriority() const { return false; }
    virtual std::string Key() const { return std::string(); }
    virtual bool IsWrite() const { return false; }
};

class CPendingReadCommand final : public CPendingCommand {
public:
    explicit CPendingReadCommand(CVariable* v) : variable(v) {}
    bool Execute(CFalconInterface& iface) override;
    std::string Key() const override;
    CVariable* variable; // not owned
};

class CPendingWriteCommand final : public CPendingCommand {
public:
    explicit CPendingWriteCommand(CVariable* v) : variable(v) {}
    bool Execute(CFalconInterface& iface) override;
    std::string Key() const override;
    bool IsWrite() const override { return true; }
    CVariable* variable; // not owned
};

class CPendingStopCommand final : public CPendingCommand {
public:
    bool Execute(CFalconInterface& iface) override;
    bool IsPriority() const override { return true; }
};

} // namespace knx
