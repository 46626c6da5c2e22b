/*
 * Checks the BSTR, VARIANT, SAFEARRAY and task memory functions of the com library against fixed
 * values. Strings go in as code page bytes through AnsiToBstr and come back through BstrToAnsi,
 * and the conversion tests send VARIANTs through ChangeToText to compare both the result code and
 * the text. Ownership is judged by counters: Counted shows how many references VARIANTs hold, and
 * the live block counts are compared with a baseline taken at the start of a test. The tests
 * therefore have to clear what they create, or the closing counts do not match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/com/testing.h"
#include "platform/com/variant.h"
#include "tests/case_names.h"

using namespace com;

namespace {

// A counted object that VARIANTs can hold.
class Counted final : public IUnknown {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown)
            return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    // Counted objects live on the stack, so Release only lowers the count and deletes nothing. A
    // test can go on reading refs after the last VARIANT has let go.
    uint32_t AddRef() override { return refs.Increment(); }
    uint32_t Release() override { return refs.Decrement(); }
    RefCount refs;
};

std::string ChangeToText(const VARIANT& v, HRESULT* hr) {
    VARIANT out;
    VariantInit(&out);
    *hr = VariantChangeType(&out, &v, 0, VT_BSTR);
    std::string text = SUCCEEDED(*hr) ? BstrToAnsi(out.bstrVal) : std::string();
    VariantClear(&out);
    return text;
}

} // namespace

TEST(Bstr, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because a char could not reach 256 to end the loop. Byte 0 comes
    // first, so the conversion has to go by the string's length and not stop at a NUL.
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    BSTR b = AnsiToBstr(all);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 256u);
    EXPECT_EQ(SysStringByteLen(b), 512u);
    // The terminator lies after the 256 counted characters and is in neither length.
    EXPECT_EQ(b[256], 0);
    EXPECT_EQ(BstrToAnsi(b), all);
    SysFreeString(b);
}

TEST(Bstr, WindowsCodePageCharacters) {
    // Byte 0x96 becomes an en dash and 0x80 the euro sign, while 0xE9 keeps its value. 0x81 has no
    // character in the code page and passes through as U+0081.
    BSTR b = AnsiToBstr("\x96\x80\xE9\x81");
    ASSERT_EQ(SysStringLen(b), 4u);
    EXPECT_EQ(b[0], u'\u2013');
    EXPECT_EQ(b[1], u'\u20AC');
    EXPECT_EQ(b[2], u'\u00E9');
    EXPECT_EQ(b[3], 0x81);
    SysFreeString(b);

    // Characters without a code page byte turn into '?'. The six units give five bytes because the
    // surrogate pair 0xD83D 0xDE00 is one character and yields one '?'. U+0080 is also replaced,
    // since byte 0x80 already means the euro sign.
    const char16_t wide[] = {u'\u2013', u'\u4E2D', u'A', 0xD83D, 0xDE00, u'\u0080', 0};
    BSTR w = SysAllocString(wide);
    EXPECT_EQ(BstrToAnsi(w), "\x96?A??");
    SysFreeString(w);
}

TEST(Bstr, LengthsCountEmbeddedNuls) {
    const char16_t text[] = {u'a', 0, u'b', 0};
    BSTR b = SysAllocStringLen(text, 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(BstrToAnsi(b), std::string("a\0b", 3));
    BSTR c = SysAllocString(text); // stops at the first NUL
    EXPECT_EQ(SysStringLen(c), 1u);
    // Without a source text the two characters are zero filled, and zeros[2] is the terminator
    // behind them.
    BSTR zeros = SysAllocStringLen(nullptr, 2);
    EXPECT_EQ(zeros[0], 0);
    EXPECT_EQ(zeros[2], 0);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(b);
    SysFreeString(c);
    SysFreeString(zeros);
    SysFreeString(nullptr);
}

TEST(Variant, IsSixteenBytes) {
    EXPECT_EQ(sizeof(VARIANT), 16u);
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Variant, DeepCopiesSurviveTheSource) {
    // Baseline for the leak check at the end. The BSTRs inside the arrays count too, so clearing
    // has to reach nested elements.
    int64_t bstrsBefore = com::testing::LiveBstrs();
    Counted object;

    // A VARIANT array holding a BSTR, an octet array and an interface.
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_ARRAY | VT_VARIANT;
    source.parray = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    auto* items = static_cast<VARIANT*>(source.parray->pvData);
    VariantSetBstr(&items[0], "caf\xE9");
    const uint8_t octets[] = {0x0C, 0x33};
    ASSERT_TRUE(VariantSetOctets(&items[1], octets, 2));
    items[2].vt = VT_UNKNOWN;
    items[2].punkVal = &object;
    // Storing the raw pointer takes no reference. This one belongs to items[2] and is given back
    // when source is cleared, so the count goes 1, 2 here, 3 after the copy, 2 without source and
    // 1 at the end.
    object.AddRef();

    VARIANT copy;
    VariantInit(&copy);
    copy.vt = VT_BSTR; // the destination is cleared first
    // If VariantCopy overwrote this string without freeing it, the BSTR count at the end would be
    // one too high.
    copy.bstrVal = AnsiToBstr("old");
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(object.refs.Value(), 3u);
    ASSERT_EQ(VariantClear(&source), S_OK);
    EXPECT_EQ(object.refs.Value(), 2u);

    ASSERT_EQ(copy.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_EQ(SafeArrayElementCount(copy.parray), 3u);
    auto* copied = static_cast<VARIANT*>(copy.parray->pvData);
    EXPECT_EQ(BstrToAnsi(copied[0].bstrVal), "caf\xE9");
    ASSERT_EQ(copied[1].vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(static_cast<uint8_t*>(copied[1].parray->pvData)[1], 0x33);
    EXPECT_EQ(copied[2].punkVal, &object);

    // Scalar BSTR and interface copies, each independent of its source.
    VARIANT text, textCopy;
    VariantInit(&text);
    VariantInit(&textCopy);
    VariantSetBstr(&text, "21.5");
    ASSERT_EQ(VariantCopy(&textCopy, &text), S_OK);
    EXPECT_NE(textCopy.bstrVal, text.bstrVal);
    VariantClear(&text);
    EXPECT_EQ(BstrToAnsi(textCopy.bstrVal), "21.5");
    VariantClear(&textCopy);

    VariantClear(&copy);
    EXPECT_EQ(object.refs.Value(), 1u);
    EXPECT_EQ(com::testing::LiveBstrs(), bstrsBefore);
}

// A VT_BYREF value borrows its pointer: the copy points at the same target, and clearing must not
// free it, here a local variable.
TEST(Variant, ByRefValuesOwnNothing) {
    int32_t target = 5;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_I4;
    v.byref = &target;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_EQ(copy.byref, &target);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(VariantClear(&v), S_OK);
}

// One row of the conversion table. The text is compared only when result is a success code.
struct ChangeCase {
    const char* label;
    VARIANT value;
    HRESULT result;
    const char* text;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    qxtest::PrintFields(os, "label", c.label, "value", c.value, "result", c.result, "text", c.text);
}

// Writes the payload through the 64-bit member, which shares its storage with the narrower ones.
// The low bytes come first in memory, so VT_I2 with -32768 reads back 0x8000 from the low 16 bits.
// VT_UI8 with -1 has all 64 bits set and prints as 18446744073709551615.
VARIANT Make(VARTYPE vt, int64_t bits) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    v.llVal = bits;
    return v;
}
VARIANT MakeR8(double d) {
    VARIANT v = Make(VT_R8, 0);
    v.dblVal = d;
    return v;
}
VARIANT MakeR4(float f) {
    VARIANT v = Make(VT_R4, 0);
    v.fltVal = f;
    return v;
}

class ChangeTypeTable : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeTypeTable, ToBstr) {
    const ChangeCase& c = GetParam();
    HRESULT hr;
    std::string text = ChangeToText(c.value, &hr);
    EXPECT_EQ(hr, c.result) << c.label;
    if (SUCCEEDED(c.result)) {
        EXPECT_EQ(text, c.text) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ChangeTypeTable,
    ::testing::Values(ChangeCase{"empty", Make(VT_EMPTY, 0), S_OK, ""},
                      ChangeCase{"i1", Make(VT_I1, -5), S_OK, "-5"},
                      ChangeCase{"i2", Make(VT_I2, -32768), S_OK, "-32768"},
                      ChangeCase{"i4", Make(VT_I4, 123456), S_OK, "123456"},
                      ChangeCase{"i8", Make(VT_I8, INT64_MIN), S_OK, "-9223372036854775808"},
                      ChangeCase{"ui1", Make(VT_UI1, 255), S_OK, "255"},
                      ChangeCase{"ui2", Make(VT_UI2, 65535), S_OK, "65535"},
                      ChangeCase{"ui4", Make(VT_UI4, 0xFFFFFFFF), S_OK, "4294967295"},
                      ChangeCase{"ui8", Make(VT_UI8, -1), S_OK, "18446744073709551615"},
                      ChangeCase{"int", Make(VT_INT, -7), S_OK, "-7"},
                      ChangeCase{"uint", Make(VT_UINT, 7), S_OK, "7"},
                      ChangeCase{"r8 21.5", MakeR8(21.5), S_OK, "21.5"},
                      ChangeCase{"r8 0.1", MakeR8(0.1), S_OK, "0.1"},
                      ChangeCase{"r8 integral", MakeR8(-3.0), S_OK, "-3"},
                      ChangeCase{"r8 large", MakeR8(1e300), S_OK, "1e+300"},
                      ChangeCase{"r4 0.1", MakeR4(0.1f), S_OK, "0.1"},
                      ChangeCase{"bool true", Make(VT_BOOL, -1), S_OK, "-1"},
                      ChangeCase{"bool false", Make(VT_BOOL, 0), S_OK, "0"},
                      ChangeCase{"null", Make(VT_NULL, 0), DISP_E_TYPEMISMATCH, ""},
                      ChangeCase{"unknown", Make(VT_UNKNOWN, 0), DISP_E_TYPEMISMATCH, ""},
                      ChangeCase{"error", Make(VT_ERROR, 0), DISP_E_TYPEMISMATCH, ""},
                      ChangeCase{"ui1 array", Make(VT_ARRAY | VT_UI1, 0), DISP_E_TYPEMISMATCH, ""},
                      ChangeCase{"variant array", Make(VT_ARRAY | VT_VARIANT, 0),
                                 DISP_E_TYPEMISMATCH, ""},
                      ChangeCase{"currency", Make(VT_CY, 0), DISP_E_BADVARTYPE, ""},
                      ChangeCase{"date", Make(VT_DATE, 0), DISP_E_BADVARTYPE, ""},
                      ChangeCase{"decimal", Make(VT_DECIMAL, 0), DISP_E_BADVARTYPE, ""},
                      ChangeCase{"garbage", Make(0x7F, 0), DISP_E_BADVARTYPE, ""}),
    [](const auto& info) { return qxtest::CaseName(info.param.label); });

TEST(Variant, ChangeTypeOfABstrCopiesItAndMayWorkInPlace) {
    VARIANT v;
    VariantInit(&v);
    VariantSetBstr(&v, "x\x96y");
    HRESULT hr;
    EXPECT_EQ(ChangeToText(v, &hr), "x\x96y");
    EXPECT_EQ(hr, S_OK);
    // Source and destination are the same VARIANT, so the old value must be read before the
    // destination is cleared. The double below takes the same route with a payload that owns
    // nothing.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToAnsi(v.bstrVal), "x\x96y");
    VariantClear(&v);

    VARIANT n = MakeR8(2.25);
    ASSERT_EQ(VariantChangeType(&n, &n, 0, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToAnsi(n.bstrVal), "2.25");
    VariantClear(&n);
}

TEST(Variant, ShortestTextReadsBack) {
    // The values include the smallest denormal and the largest finite double. Equality is exact,
    // so a fixed six digits would fail: 123456.789 would come back as 123457.
    for (double d : {1.0 / 3.0, 123456.789, 5e-324, std::numeric_limits<double>::max(), -0.5}) {
        HRESULT hr;
        std::string text = ChangeToText(MakeR8(d), &hr);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
    }
}

TEST(SafeArray, BoundsCountsAndFailingAccess) {
    // Lower bound 1 with four elements gives the upper bound 1 + 4 - 1 = 4.
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 1, 4);
    ASSERT_NE(a, nullptr);
    int32_t lo = 0, hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(a, 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a, 1, &hi), S_OK);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    // Dimensions are numbered from 1 and a vector has just one, so 2 is out of range.
    EXPECT_EQ(SafeArrayGetLBound(a, 2, &lo), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayElementCount(a), 4u);
    EXPECT_EQ(SafeArrayGetElemsize(a), 1u);
    VARTYPE vt = 0;
    EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
    EXPECT_EQ(vt, VT_UI1);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK);
    // The data pointer is indexed from 0 whatever the lower bound, so [3] is the element with
    // array index 4.
    static_cast<uint8_t*>(data)[3] = 9;
    // The open access holds a lock. The refused destroy leaves the array usable, and the 9 is read
    // back further down.
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED);

    com::testing::FailNextSafeArrayAccess(E_UNEXPECTED);
    EXPECT_EQ(SafeArrayAccessData(a, &data), E_UNEXPECTED);
    // A failed access also resets the pointer, which still held the address from the first access.
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(SafeArrayAccessData(a, &data), S_OK); // only the next access fails
    EXPECT_EQ(static_cast<uint8_t*>(data)[3], 9);
    SafeArrayUnaccessData(a);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);

    EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 1), nullptr); // unsupported element type
    SAFEARRAY* empty = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SafeArrayElementCount(empty), 0u);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST(TaskMemory, CountsLiveBlocks) {
    int64_t before = com::testing::LiveTaskMemBlocks();
    void* a = CoTaskMemAlloc(16);
    // A block of zero bytes counts as a live block and has to be freed like the other. Freeing
    // null changes no count.
    void* b = CoTaskMemAlloc(0);
    EXPECT_EQ(com::testing::LiveTaskMemBlocks(), before + 2);
    CoTaskMemFree(a);
    CoTaskMemFree(b);
    CoTaskMemFree(nullptr);
    EXPECT_EQ(com::testing::LiveTaskMemBlocks(), before);
}
