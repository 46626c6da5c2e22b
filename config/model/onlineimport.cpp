#include "config/model/onlineimport.h"

#include <string>
#include <vector>

#include "config/model/cfgimport.h"
#include "config/model/commands.h"
#include "host/qxShrdCfg/qxshrdcfg.h"
#include "host/zeqxc/zeqxc.h"
#include "platform/base/codepage.h"

namespace {

constexpr const char* kOnlineImport = "MX_ONLINE_IMPORT";

void ApplyLine(CMoxlineConfigurationAccess& access, const char* line) {
    // The shared configuration holds its lines in the file's code page (OEM),
    // so that the copies it saves never mix code pages.
    const std::string oem = plat::AnsiToOem(std::string(line));
    const char* text = oem.c_str();
    if (AdIsMark(text, "NETWORK") || AdIsMark(text, "NETWORK2"))
        access.SetNetwork(text);
    else if (AdIsMark(text, "EQT") || AdIsMark(text, "EQT2"))
        access.SetEquipment(text);
    else if (AdIsMark(text, "FRAME") || AdIsMark(text, "FRAME2"))
        access.SetFrame(text);
    else if (AdIsMark(text, "DNETWORK"))
        access.RemoveNetworkFromAd(text);
    else if (AdIsMark(text, "DEQT"))
        access.RemoveEquipmentFromAd(text);
    else if (AdIsMark(text, "DFRAME"))
        access.RemoveFrameFromAd(text);
}

// Applies every line after the command line. The walk ends each line in place
// (a working copy of the message text) where its LF and CR were.
void ApplyLines(CMoxlineConfigurationAccess& access, const CString& message) {
    std::vector<char> text(message.c_str(), message.c_str() + message.GetLength() + 1);
    char* line = AdNext(text.data());
    while (line != nullptr) {
        char* next = AdNext(line);
        if (next != nullptr) {
            char* end = next - 1;
            if (*end == '\n') {
                *end = '\0';
                if (end > line && end[-1] == '\r')
                    end[-1] = '\0';
            }
        }
        ApplyLine(access, line);
        line = next;
    }
}

CString CopyPath(int directory) {
    char path[kMaxDirPath];
    qxGetDir(directory, path, 0);
    return CString(path) + "COMM.DAT";
}

} // namespace

int DoVEKCommand(Message* message) {
    bool done = false;
    {
        // The writer lock is held from the first line to the second save, so
        // the manager's side sees none or all of the message.
        CMoxlineConfigurationAccess access(2);
        if (message == nullptr || !AdIsMark(message->text, kOnlineImport))
            return 0;
        if (access.mode == 2) {
            ApplyLines(access, message->text);
            bool secondCopy = access.Save(CopyPath(kDirSecondCopy), false);
            bool projectCopy = access.Save(CopyPath(kDirProject), true);
            done = secondCopy && projectCopy;
        }
        access.Unlock();
    }
    RebuildConfiguration(false);
    SendToManager(kLineValidCfgComDyn);
    AdResp(message, done ? "OK" : "ERROR");
    return 1;
}
