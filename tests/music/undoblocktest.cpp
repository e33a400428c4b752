#include "musicfixture.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/music/fcundoblock.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

/// Runs a function as the handler's work and remembers what it saw of its block.
class FunctionHandler : public __FCUndoBlockHandler {
public:
    explicit FunctionHandler(std::function<bool(FunctionHandler&)> work) : _work(std::move(work)) {}
    bool Execute() override {
        ++calls;
        blockDuringExecute = GetUndoBlock();
        return _work(*this);
    }
    int calls = 0;
    FCUndoBlock* blockDuringExecute = nullptr;

private:
    std::function<bool(FunctionHandler&)> _work;
};

FCString Utf16Name(const std::u16string& text) {
    FCString name;
    name.SetUnicodeString(reinterpret_cast<const unsigned short*>(text.c_str()), -1);
    return name;
}

FCString ByteName(const std::string& bytes) {
    FCString name;
    name.SetCString(bytes.c_str(), -1);
    return name;
}

} // namespace

class UndoBlockTest : public MusicFixture {
protected:
    void SetUp() override {
        MusicFixture::SetUp();
        staff = doc->AddStaff("Viola");
        entnum = doc->AddEntry(staff, 1, 0, Note(0));
    }
    /// Marks the entry with the given entry flag through its loaded cell and saves the cell: a
    /// change of the document through the FX_ road.
    bool MarkEntry(uint32_t flag) {
        FCNoteEntryCell cell(1, staff);
        if (!cell.Load() || cell.GetCount() != 1) {
            return false;
        }
        cell.GetItemAt(0)->_SetFlag(flag, true);
        return cell.Save();
    }
    bool Marked(uint32_t flag) const { return (doc->FindEntry(entnum)->ef & flag) != 0; }

    int16_t staff = 0;
    int32_t entnum = 0;
};

TEST_F(UndoBlockTest, AFalseResultCancelsTheEdit) {
    const std::string digest = doc->Digest();
    FunctionHandler handler([this](FunctionHandler&) {
        EXPECT_TRUE(MarkEntry(FX_EF_ARTICDETAIL));
        return false;
    });
    FCUndoBlock block;
    FCString name = ByteName("Mirrex to Viola");

    EXPECT_FALSE(block.Execute(&handler, &name));
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(doc->Digest(), digest);
    EXPECT_EQ(doc->UndoDepth(), 0u);
    EXPECT_FALSE(doc->EditOpen());
    EXPECT_FALSE(Marked(FX_EF_ARTICDETAIL));
}

// A name of 70 characters becomes one undo step under its first 63; undoing it restores the
// document.
TEST_F(UndoBlockTest, ATrueResultCommitsOneUndoStepUnderTheCutName) {
    const std::string digest = doc->Digest();
    const std::string longName = "Mirrex to " + std::string(60, 'x');
    ASSERT_EQ(longName.size(), 70u);
    FunctionHandler handler([this](FunctionHandler&) { return MarkEntry(FX_EF_ARTICDETAIL); });
    FCUndoBlock block;
    FCString name = ByteName(longName);

    EXPECT_TRUE(block.Execute(&handler, &name));
    EXPECT_EQ(doc->UndoDepth(), 1u);
    EXPECT_EQ(doc->UndoName(), longName.substr(0, 63));
    EXPECT_EQ(name.GetLength(), 70);
    EXPECT_TRUE(Marked(FX_EF_ARTICDETAIL));
    EXPECT_NE(doc->Digest(), digest);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->Digest(), digest);
}

namespace {

struct NameRoadRow {
    const char* name;
    unsigned long version;
    bool unicodeUnits; ///< the name's units are UTF-16 (else the bytes of its UTF-8 form)
    std::u16string text;
    std::string expected; ///< the undo name the host shows
};
void PrintTo(const NameRoadRow& row, std::ostream* os) {
    *os << row.name;
}

// A name taken down the wrong road comes out garbled: UTF-8 bytes read as UTF-16 units, or
// UTF-16 units cut to their low bytes. The cut never splits a character.
const NameRoadRow kNameRoadRows[] = {
    {"Version0F_8Bit", 0x0F000000, false, u"Fl\u00f6te", "Fl\u00f6te"},
    {"Version10_8Bit", 0x10FFFFFF, false, u"Fl\u00f6te", "Fl\u00f6te"},
    {"Version11_UTF16", 0x11000000, true, u"Fl\u00f6te", "Fl\u00f6te"},
    {"Version12_UTF16", 0x12000000, true, u"Fl\u00f6te", "Fl\u00f6te"},
    {"CutBeforeASurrogatePair", 0x12000000, true, std::u16string(62, u'a') + u"\U0001D11E" + u"b",
     std::string(62, 'a')},
    {"CutBeforeAUTF8Sequence", 0x0F000000, false, std::u16string(62, u'a') + u"\u00e9b",
     std::string(62, 'a')},
};

class UndoNameRoadTest : public UndoBlockTest, public ::testing::WithParamInterface<NameRoadRow> {};

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

TEST_P(UndoNameRoadTest, TheNameTakesTheCallOfTheHostVersion) {
    const NameRoadRow& row = GetParam();
    tvxhost::Host::Instance().SetVersion(uint32_t(row.version));
    SetTolvexFrameworkVersion(row.version);
    FCString name = row.unicodeUnits ? Utf16Name(row.text) : ByteName(ToUtf8(row.text));
    FunctionHandler handler([this](FunctionHandler&) { return MarkEntry(FX_EF_ARTICDETAIL); });
    FCUndoBlock block;

    ASSERT_TRUE(block.Execute(&handler, &name));
    EXPECT_EQ(doc->UndoName(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, UndoNameRoadTest, ::testing::ValuesIn(kNameRoadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// AddSession works only while a handler runs: there it splits the work into two undo steps; before
// and after it calls nothing. The handler reaches its block only during Execute.
TEST_F(UndoBlockTest, AddSessionOnlyInsideExecute) {
    FCUndoBlock block;
    FCString first = ByteName("First step");
    FCString second = ByteName("Second step");
    EXPECT_FALSE(block.AddSession(&second, true));
    EXPECT_FALSE(doc->EditOpen());

    bool nullNameRefused = false;
    bool sessionAdded = false;
    FunctionHandler handler([&](FunctionHandler& self) {
        if (!MarkEntry(FX_EF_ARTICDETAIL)) {
            return false;
        }
        nullNameRefused = !self.GetUndoBlock()->AddSession(nullptr, true);
        sessionAdded = self.GetUndoBlock()->AddSession(&second, true);
        return MarkEntry(FX_EF_SPECIALALTS);
    });
    EXPECT_EQ(handler.GetUndoBlock(), nullptr);
    EXPECT_TRUE(block.Execute(&handler, &first));
    EXPECT_EQ(handler.blockDuringExecute, &block);
    EXPECT_EQ(handler.GetUndoBlock(), nullptr);
    EXPECT_TRUE(nullNameRefused);
    EXPECT_TRUE(sessionAdded);
    EXPECT_FALSE(block.IsInEdit());

    EXPECT_EQ(doc->UndoDepth(), 2u);
    EXPECT_EQ(doc->UndoName(), "Second step");
    EXPECT_FALSE(block.AddSession(&second, true));
    EXPECT_EQ(doc->UndoDepth(), 2u);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->UndoName(), "First step");
    EXPECT_TRUE(Marked(FX_EF_ARTICDETAIL));
    EXPECT_FALSE(Marked(FX_EF_SPECIALALTS));
}

// When the host refuses to open the edit the handler does not run: its changes could be neither
// undone nor discarded. A block already running a handler refuses a second one.
TEST_F(UndoBlockTest, NoEditNoWork) {
    FCUndoBlock block;
    FCString name = ByteName("Refused");
    FunctionHandler handler([this](FunctionHandler&) { return MarkEntry(FX_EF_ARTICDETAIL); });
    ASSERT_NE(FX_StartTolvexEdit("Held by the host program", FX_VERSION_12), 0);
    {
        tvxtest::MisuseRecorder misuse;
        EXPECT_FALSE(block.Execute(&handler, &name));
        EXPECT_TRUE(misuse.Saw("FX_StartTolvexEdit_UTF16", "open already"));
        EXPECT_EQ(misuse.Reports().size(), 1u);
    }
    EXPECT_EQ(handler.calls, 0);
    EXPECT_EQ(handler.GetUndoBlock(), nullptr);
    EXPECT_FALSE(block.IsInEdit());
    ASSERT_NE(FX_CancelTolvexEdit(FX_VERSION_12), 0);

    bool nestedRefused = false;
    FunctionHandler inner([](FunctionHandler&) { return true; });
    FunctionHandler outer([&](FunctionHandler& self) {
        nestedRefused = !self.GetUndoBlock()->Execute(&inner, &name);
        return self.GetUndoBlock() == &block && block.IsInEdit() && MarkEntry(FX_EF_SPECIALALTS);
    });
    EXPECT_TRUE(block.Execute(&outer, &name));
    EXPECT_TRUE(nestedRefused);
    EXPECT_EQ(inner.calls, 0);
    EXPECT_EQ(doc->UndoDepth(), 1u);
    EXPECT_TRUE(Marked(FX_EF_SPECIALALTS));
}
