#pragma once
// The link and folder network forms, each over its own dialog: FRES14 (a
// TCP/IP address and a reconnection period), FRES15 (a port and a silence
// time), FRES18 (a port), FRES17 (an address, a session mode and a password,
// all in the node's text), FRES9 (a device configuration folder and project,
// in the node's text) and FRES16 (a configuration folder).
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "config/editor/network/fbase_res.h"
#include "config/editor/kit/formkit.h"
#include "config/editor/network/fres.h"
#include "config/model/context/hostmessages.h"

// The protocol-302 text "%d#%d#%d#%d#%d#%d#%d#%s": the four address bytes, the
// reconnection period, the session mode, the password flag, then the rest of
// the text as the password (at most 10 characters, blanks kept). Reads at most
// 260 characters; a field that does not parse ends the reading, leaving the
// fields after it as they are.
void ReadLinkText(const char* text, ResRecord& r);
// Writes the same eight fields, cut to `size`.
void WriteLinkText(const ResRecord& r, char* text, size_t size);
// The same with `password` in place of the record's (at most 260 characters;
// it may lie in `text`).
void WriteLinkText(const ResRecord& r, std::string_view password, char* text, size_t size);
// The whole password of a protocol-302 text: what follows its seven numbers
// (at most 260 characters read); empty when a number does not parse.
std::string_view LinkTextPassword(const char* text);
// The protocol-240 text "DcfPath#DcfProject", split at its first '#': the
// folder (at most 200 characters) and the project (at most 30).
void SplitDcfText(const char* text, ResRecord& r);
void JoinDcfText(const ResRecord& r, char* text, size_t size);
// The same from two texts, which may lie in `text`.
void JoinDcfText(std::string_view path, std::string_view project, char* text, size_t size);
// Whether a text holds a character that would break its COMM.DAT column or
// sub-field: ',', '"', '#', CR or LF.
bool HoldsSeparator(const char* text);

// What the link and folder forms share: the name combo with the protocol's
// time-out, the base's load and defaults followed by the form's mapping rows,
// and their refusals of one field.
class FBASE_LINK : public FBASE_RES {
public:
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    // The base's store, the network type cleared, then the mapping rows.
    void StoreToNode() override;

protected:
    // The form's mapping rows (none by default).
    virtual std::span<const formkit::MapRow<ResRecord, Eres>> Rows() const { return {}; }
    // The message shown over the dialog, the field focused when interactive; 0.
    int RefuseField(const void* field, int message, int interactive);
    // The bounds rows, a refused field emptied and focused (formkit::Check).
    int CheckRows(std::span<const formkit::BoundsRow<ResRecord>> rows, int interactive);
    // Each text holding a separator is refused with 90800; 1 when none does.
    int RefuseSeparators(std::initializer_list<char*> texts, int interactive);
    // The folder test of `path`, the text of the edit bound to `field` or what
    // the store keeps of it: 10306 empty, 10308 not an existing folder, each
    // focusing `field`; 1 when valid.
    int CheckFolder(char* field, const char* path, int interactive);
};

class FRES9 : public FBASE_LINK {
public:
    const char* ClassName() const override { return "FRES9"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    // The texts, the folder and the project, then a time-out above 65535
    // ticks; the name is tested by the apply only.
    int Validate(int interactive) override;
    void StoreToNode() override;

private:
    // The folder and the project the store keeps (KeptText of each against
    // the node's text in modify mode).
    std::pair<std::string_view, std::string_view> KeptDcfText() const;
};

class FRES14 : public FBASE_LINK {
public:
    const char* ClassName() const override { return "FRES14"; }
    void CreateBox(CWnd* parent) override;
    int Validate(int interactive) override;

protected:
    std::span<const formkit::MapRow<ResRecord, Eres>> Rows() const override;
};

class FRES15 : public FBASE_LINK {
public:
    const char* ClassName() const override { return "FRES15"; }
    void CreateBox(CWnd* parent) override;
    int Validate(int interactive) override;

protected:
    std::span<const formkit::MapRow<ResRecord, Eres>> Rows() const override;
};

class FRES16 : public FBASE_LINK {
public:
    const char* ClassName() const override { return "FRES16"; }
    void CreateBox(CWnd* parent) override;
    void LoadFromNode() override;
    void SetDefaults() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
};

class FRES17 : public FBASE_LINK {
public:
    const char* ClassName() const override { return "FRES17"; }
    void CreateBox(CWnd* parent) override;
    void BindControls() override;
    void LoadFromNode() override;
    void SetDefaults() override;
    int Validate(int interactive) override;
    void StoreToNode() override;
    // The password edit enabled while the password flag is set; otherwise the
    // password emptied, the dialog refreshed and the edit disabled.
    void UpdatePasswordField() override;
};

class FRES18 : public FBASE_LINK {
public:
    const char* ClassName() const override { return "FRES18"; }
    void CreateBox(CWnd* parent) override;
    int Validate(int interactive) override;
    void StoreToNode() override;

protected:
    std::span<const formkit::MapRow<ResRecord, Eres>> Rows() const override;
};
