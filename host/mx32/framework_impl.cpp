// The stand-in manager's network, equipment, frame and request objects.
#include "host/mx32/framework_impl.h"

#include <cstring>

#include "platform/base/format.h"

namespace mx32 {

namespace {
// An open set handed out as a small non-null handle value.
uint32_t SetId(MxParameterSet set) {
    // Ids come from a 32-bit counter, so narrowing the pointer loses nothing of an id that was
    // handed out.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(set));
}
} // namespace

ManagerNetwork::ManagerNetwork(std::string name) : name_(std::move(name)) {}
ManagerNetwork::~ManagerNetwork() = default;

void ManagerNetwork::GetNetworkName(CString& out) {
    out = name_.c_str();
}

int ManagerNetwork::OpenNetworkParameters(MxParameterSet* set) {
    if (set == nullptr) {
        return 1;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    *set = reinterpret_cast<MxParameterSet>(static_cast<uintptr_t>(nextSet_++));
    // The first set gets id 1 and nextSet_ becomes 2; starting at 1 leaves 0 free to mean no set.
    ++openSets_;
    return 0;
}

int ManagerNetwork::ReadNetworkParameter(MxParameterSet set, int index, int type,
                                         MxNetworkParameter** record) {
    if (record == nullptr) {
        return 1;
    }
    *record = nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // Tests the range of ids handed out so far: with nextSet_ at 3, ids 1 and 2 pass, while 0 and
    // 3 are refused.
    if (SetId(set) == 0 || SetId(set) >= nextSet_) {
        return 1;
    }
    auto it = parameters_.find({index, type});
    if (it == parameters_.end()) {
        return 1;
    }
    auto* r = new MxNetworkParameter{};
    r->index = index;
    r->type = type;
    // The type chooses which member of the record's union is filled. Text is copied into a buffer
    // of the record's own, terminator included, so the record stays good when the parameter is
    // later replaced.
    if (type == kTextType) {
        char* text = new char[it->second.text.size() + 1];
        std::memcpy(text, it->second.text.c_str(), it->second.text.size() + 1);
        r->text = text;
    } else {
        r->value = it->second.value;
    }
    ++liveRecords_;
    *record = r;
    return 0;
}

void ManagerNetwork::FreeNetworkParameter(MxNetworkParameter* record) {
    if (record == nullptr) {
        return;
    }
    // Text and value share storage, so the type alone tells whether there is a buffer to delete;
    // the caller must leave it as it was handed out.
    if (record->type == kTextType) {
        delete[] record->text;
    }
    delete record;
    std::lock_guard<std::mutex> lock(mutex_);
    --liveRecords_;
}

void ManagerNetwork::CloseNetworkParameters(MxParameterSet set) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (SetId(set) != 0 && SetId(set) < nextSet_ && openSets_ > 0) {
        --openSets_;
    }
}

void ManagerNetwork::SetParameter(int index, int type, int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    parameters_[{index, type}] = Parameter{value, {}};
}

void ManagerNetwork::SetTextParameter(int index, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The type is part of the key, so a text and an integer parameter can stand under the same
    // index.
    parameters_[{index, kTextType}] = Parameter{0, text};
}

int ManagerNetwork::LiveRecords() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return liveRecords_;
}

int ManagerNetwork::OpenSets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return openSets_;
}

_ProtNetwork* ManagerEqt::GetOwnerNetwork() {
    // Null until SetDriver has been called on the owner.
    return owner_ != nullptr ? owner_->Driver() : nullptr;
}

// A name of 40 characters keeps its first 32. The data size is fixed here and sets how much each
// SetFrameData copies.
ManagerFrame::ManagerFrame(ManagerEqt* owner, const std::string& name, size_t dataSize)
    : owner_(owner), name_(name.substr(0, kMaxName)), data_(dataSize, 0) {}

void ManagerFrame::GetFrameName(CString& out) {
    out = name_.c_str();
}

_ProtEqt* ManagerFrame::GetOwnerEqt() {
    return owner_ != nullptr ? owner_->Driver() : nullptr;
}

void ManagerFrame::SetFrameData(const void* buffer) {
    if (buffer == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // No length is passed, so the buffer must hold at least the frame's data size: a frame of 4
    // bytes reads 4 from it.
    std::memcpy(data_.data(), buffer, data_.size());
    ++setCount_;
}

std::vector<uint8_t> ManagerFrame::Data() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
}

int ManagerFrame::SetFrameDataCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return setCount_;
}

ManagerRequest::ManagerRequest(int16_t value, std::vector<int16_t> writeValues)
    : value_(value), writeValues_(std::move(writeValues)) {
    // A write carries at least the eleven values of a command.
    if (!writeValues_.empty() && writeValues_.size() < kMinWriteValues) {
        // Three values become eleven, the last eight zero. An empty list is left empty, because
        // WriteValues answers null by that.
        writeValues_.resize(kMinWriteValues, 0);
    }
}

// A later report overwrites the outcome but still adds to the count, so a request that was
// reported twice can be told by Reports.
void ManagerRequest::Success() {
    outcome_ = Outcome::Success;
    ++reports_;
}

void ManagerRequest::Failure(const int32_t* error) {
    outcome_ = Outcome::Failure;
    ++reports_;
    for (int i = 0; i < 3; ++i) {
        // A null error is kept as {0, 0, 0}, which also clears what an earlier failure left.
        error_[i] = error != nullptr ? error[i] : 0;
    }
}

void ManagerRequest::Data(const void* data, uint32_t length) {
    outcome_ = Outcome::Data;
    ++reports_;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // With null data the length is ignored and the outcome is Data with no bytes.
    data_.assign(bytes, bytes + (bytes != nullptr ? length : 0));
}

const int16_t* ManagerRequest::WriteValues() const {
    return writeValues_.empty() ? nullptr : writeValues_.data();
}

std::string ManagerRequest::Describe() const {
    char text[64];
    switch (outcome_) {
    case Outcome::Success:
        return "success";
    case Outcome::Failure:
        // Three integers of at most 11 characters make 47 characters with the fixed text, so the
        // 64-byte buffer holds the longest line.
        plat::FormatTo(text, sizeof text, "failure {%d, %d, %d}", error_[0], error_[1], error_[2]);
        return text;
    case Outcome::Data: {
        std::string out = "data";
        for (uint8_t b : data_) {
            // Bytes 10 and 255 give "data 0A FF"; no bytes give just "data".
            plat::FormatTo(text, sizeof text, " %02X", b);
            out += text;
        }
        return out;
    }
    case Outcome::None:
        break;
    }
    return "none";
}

} // namespace mx32
