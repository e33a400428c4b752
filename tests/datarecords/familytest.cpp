// The record machinery: addressing by family, refusals without a host call, the run of an item's
// increments in the collections, and clones.
#include "datatestsupport.h"

#include "tolvexframework/data/fccelldetail.h"
#include "tolvexframework/data/fccollectiondata.h"
#include "tolvexframework/data/fcdetail.h"
#include "tolvexframework/data/fcgroup.h"
#include "tolvexframework/data/fcother.h"
#include "tolvexframework/data/fcprefsbase.h"
#include "tolvexframework/data/fcrawtext.h"
#include "tolvexframework/data/fcstaff.h"
#include "tolvexframework/data/fcsystemstaff.h"
#include "tolvexframework/data/fctextblock.h"
#include "tolvexframework/music/fcnoteentrycell.h"

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

using datatests::DocumentTest;
using tvxhost::OtherID;

// An invented tag: the host stores its records as given.
constexpr fxtag kProbeTag = MakeFxTag('t', 's', 't', 'p');

// What probe records saw: every host call passes Tag(), so tagCalls counts the calls that could
// have reached the host; deleted lists the IDs DeleteData() was asked for, in order.
struct CallLog {
    int tagCalls = 0;
    std::vector<FXRecordID> deleted;
};

// A 4-byte record of any family, counting its host calls.
template <class Family> class Probe : public Family {
public:
    explicit Probe(CallLog* log = nullptr) : _log(log) {}
    const char* ClassName() override { return "Probe"; }
    void* Allocate() override { return &_value; }
    __FCBaseData* CreateObject() override { return new Probe(_log); }
    fxtag Tag() override {
        if (_log != nullptr) {
            _log->tagCalls++;
        }
        return kProbeTag;
    }
    uint32_t DataSizeLoad() override { return sizeof _value; }
    bool LoadFirst() override {
        if constexpr (std::is_same_v<Family, __FCNoInciDetail>) {
            this->_SetDetailID(0, 0, 0);
            return this->LoadNext();
        } else {
            return Family::LoadFirst();
        }
    }
    void CloneMemoryFrom(__FCBaseData* source) override {
        this->_CloneMemberBlock(source, &_value, sizeof _value);
    }
    bool DeleteData() override {
        if (_log != nullptr) {
            _log->deleted.push_back(this->_GetRecordID());
        }
        return Family::DeleteData();
    }
    int32_t GetValue() const { return _value; }
    void SetValue(int32_t value) { _value = value; }
    /// Counts the member block as loaded, as a new record to be created.
    void MakeNew(int32_t value) {
        _value = value;
        this->_SetMemberBlock(&_value, sizeof _value);
    }

private:
    CallLog* _log;
    int32_t _value = 0;
};

using ProbeInci = Probe<__FCInciOther>;

class ProbeInciCollection : public __FCCollectionInciOther {
public:
    explicit ProbeInciCollection(CallLog* log = nullptr) : _log(log) {}
    __FCBaseData* CreateElement() override { return new ProbeInci(_log); }
    ProbeInci* At(int index) { return dynamic_cast<ProbeInci*>(GetItemAt(index)); }

private:
    CallLog* _log;
};

bool SameID(const FXRecordID& a, const FXRecordID& b) {
    return std::memcmp(a.bytes, b.bytes, 8) == 0;
}

class FamilyTest : public DocumentTest {
protected:
    void PutProbe(uint16_t item, int16_t inci, int32_t value) {
        doc->PutRecord(kProbeTag, OtherID(item, inci), &value, sizeof value);
    }
    std::optional<int32_t> StoredProbe(uint16_t item, int16_t inci) {
        auto bytes = doc->RecordBytes(kProbeTag, OtherID(item, inci));
        if (!bytes || bytes->size() != sizeof(int32_t)) {
            return std::nullopt;
        }
        int32_t value;
        std::memcpy(&value, bytes->data(), sizeof value);
        return value;
    }
};

// Save, Reload and SaveNew of an object that never loaded anything are refused before any host
// call: the probe's Tag() (which every host call passes) is never asked, and the document stays
// byte for byte the same.
struct RefusalRow {
    const char* name;
    std::function<bool(CallLog*)> call;
};

class NeverLoadedTest : public FamilyTest, public testing::WithParamInterface<RefusalRow> {};

TEST_P(NeverLoadedTest, IsRefusedWithoutAHostCall) {
    PutProbe(1, 0, 5);
    const std::string digest = doc->Digest();
    CallLog log;
    EXPECT_FALSE(GetParam().call(&log));
    EXPECT_EQ(log.tagCalls, 0);
    EXPECT_EQ(doc->Digest(), digest);
    EXPECT_EQ(doc->RecordCount(kProbeTag), 1u);
}

class CountingRawText : public FCRawText {
public:
    explicit CountingRawText(CallLog* log) : _log(log) {}
    fxtag Tag() override {
        _log->tagCalls++;
        return FCRawText::Tag();
    }

private:
    CallLog* _log;
};

INSTANTIATE_TEST_SUITE_P(
    Families, NeverLoadedTest,
    testing::Values(
        RefusalRow{"NoInciOtherSave", [](CallLog* log) { return Probe<__FCNoInciOther>(log).Save(); }},
        RefusalRow{"NoInciOtherReload", [](CallLog* log) { return Probe<__FCNoInciOther>(log).Reload(); }},
        RefusalRow{"NoInciOtherSaveNew", [](CallLog* log) { return Probe<__FCNoInciOther>(log).SaveNew(); }},
        RefusalRow{"NoInciOtherSaveAs", [](CallLog* log) { return Probe<__FCNoInciOther>(log).SaveAs(1); }},
        RefusalRow{"InciOtherSave", [](CallLog* log) { return ProbeInci(log).Save(); }},
        RefusalRow{"InciOtherReload", [](CallLog* log) { return ProbeInci(log).Reload(); }},
        RefusalRow{"InciOtherSaveNew", [](CallLog* log) { return ProbeInci(log).SaveNew(1); }},
        RefusalRow{"NoInciDetailSave", [](CallLog* log) { return Probe<__FCNoInciDetail>(log).Save(); }},
        RefusalRow{"NoInciDetailReload", [](CallLog* log) { return Probe<__FCNoInciDetail>(log).Reload(); }},
        RefusalRow{"NoInciDetailSaveNew",
                   [](CallLog* log) { return Probe<__FCNoInciDetail>(log).SaveNew(0); }},
        RefusalRow{"PrefsReload", [](CallLog* log) { return Probe<__FCPrefsBase>(log).Reload(); }},
        RefusalRow{"RawTextSave", [](CallLog* log) { return CountingRawText(log).Save(); }},
        RefusalRow{"RawTextSaveNew", [](CallLog* log) { return CountingRawText(log).SaveNew(); }},
        RefusalRow{"RawTextReload", [](CallLog* log) { return CountingRawText(log).Reload(); }},
        RefusalRow{"AfterAFailedLoad",
                   [](CallLog* log) {
                       Probe<__FCNoInciOther> probe(log);
                       probe.Load(9); // no such record: nothing is loaded
                       log->tagCalls = 0;
                       return probe.Save() || probe.Reload() || probe.SaveNew();
                   }},
        RefusalRow{"AfterClearData",
                   [](CallLog* log) {
                       Probe<__FCNoInciOther> probe(log);
                       probe.MakeNew(3);
                       probe.ClearData();
                       return probe.Save() || probe.SaveNew();
                   }}),
    [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

TEST_F(FamilyTest, CellDetailTakesItsNumbersFromTheCell) {
    CallLog log;
    Probe<__FCCellDetail> unconnected(&log);
    unconnected.MakeNew(1);
    EXPECT_FALSE(unconnected.LoadFirst());
    EXPECT_FALSE(unconnected.SaveNew());
    EXPECT_EQ(log.tagCalls, 0);

    FCNoteEntryCell cell(2, 3); // measure 2 of staff 3
    Probe<__FCCellDetail> record;
    record.ConnectCell(&cell);
    EXPECT_FALSE(record.LoadFirst()); // nothing stored for the cell yet
    EXPECT_FALSE(record.SaveNew());   // and nothing loaded to create from
    record.MakeNew(7);
    ASSERT_TRUE(record.SaveNew());
    EXPECT_EQ(record.GetItemNo1(), 3);
    EXPECT_EQ(record.GetItemNo2(), 2);
    EXPECT_EQ(record.GetItemInci(), 0);
    record.SetValue(8);
    ASSERT_TRUE(record.SaveNew());
    EXPECT_EQ(record.GetItemInci(), 1);
    EXPECT_TRUE(doc->RecordBytes(kProbeTag, tvxhost::DetailID(3, 2, 1)));

    Probe<__FCCellDetail> reader;
    reader.ConnectCell(&cell);
    ASSERT_TRUE(reader.LoadFirst());
    EXPECT_EQ(reader.GetValue(), 7);
    ASSERT_TRUE(reader.LoadNext());
    EXPECT_EQ(reader.GetValue(), 8);
}

TEST_F(FamilyTest, NeverLoadedStaffIsRefusedAndTheDocumentUnchanged) {
    doc->AddStaff("Flute");
    const std::string digest = doc->Digest();
    FCStaff staff;
    EXPECT_FALSE(staff.Save());
    EXPECT_FALSE(staff.Reload());
    EXPECT_FALSE(staff.SaveNew());
    EXPECT_FALSE(staff.SaveAs(1));
    EXPECT_EQ(doc->Digest(), digest);
    EXPECT_EQ(doc->RecordCount(FX_TAG_STAFF), 1u);
}

TEST_F(FamilyTest, FailedLoadKeepsTheAskedIDAndUnloads) {
    PutProbe(4, 0, 44);
    Probe<__FCNoInciOther> probe;
    ASSERT_TRUE(probe.Load(4));
    EXPECT_EQ(probe.GetLoadedSize(), 4u);
    EXPECT_FALSE(probe.Load(5));
    EXPECT_EQ(probe.GetItemNo(), 5);
    EXPECT_EQ(probe.GetLoadedSize(), 0u);
    EXPECT_FALSE(probe.Reload());
}

TEST_F(FamilyTest, AddressingByFamily) {
    PutProbe(1, 0, 10);
    PutProbe(2, 0, 20);
    Probe<__FCNoInciOther> first;
    ASSERT_TRUE(first.LoadFirst());
    EXPECT_EQ(first.GetItemNo(), 1);
    ASSERT_TRUE(first.LoadNext());
    EXPECT_EQ(first.GetItemNo(), 2);
    EXPECT_EQ(first.GetValue(), 20);
    EXPECT_FALSE(first.LoadNext());

    // SaveNew lets the host choose the item number; SaveAs overwrites another item.
    Probe<__FCNoInciOther> created;
    created.MakeNew(30);
    ASSERT_TRUE(created.SaveNew());
    EXPECT_EQ(created.GetItemNo(), 3);
    EXPECT_EQ(StoredProbe(3, 0), 30);
    EXPECT_TRUE(created.SaveAs(1));
    EXPECT_EQ(StoredProbe(1, 0), 30);
    EXPECT_FALSE(created.SaveAs(8)); // no record 8 to overwrite

    // An increment family has no first record of its own; SaveNew appends to the item's run.
    ProbeInci inci;
    EXPECT_FALSE(inci.LoadFirst());
    inci.MakeNew(70);
    ASSERT_TRUE(inci.SaveNew(7));
    EXPECT_EQ(inci.GetItemNo(), 7);
    EXPECT_EQ(inci.GetItemInci(), 0);
    ASSERT_TRUE(inci.SaveNew(7));
    EXPECT_EQ(inci.GetItemInci(), 1);
    inci.SetValue(71);
    ASSERT_TRUE(inci.Save());
    EXPECT_EQ(StoredProbe(7, 0), 70);
    EXPECT_EQ(StoredProbe(7, 1), 71);

    // Two numbers: SaveNew(first) lets the host choose the second.
    Probe<__FCNoInciDetail> detail;
    detail.MakeNew(5);
    ASSERT_TRUE(detail.SaveNew(0));
    const unsigned short firstSecond = detail.GetItemNo2();
    detail.SetValue(6);
    ASSERT_TRUE(detail.SaveNew(0));
    EXPECT_EQ(detail.GetItemNo1(), 0);
    EXPECT_NE(detail.GetItemNo2(), firstSecond);
    EXPECT_NE(detail.GetItemNo2(), 0xFFFF);
    Probe<__FCNoInciDetail> loaded;
    ASSERT_TRUE(loaded.Load(0, firstSecond));
    EXPECT_EQ(loaded.GetValue(), 5);
    ASSERT_TRUE(loaded.LoadNext());
    EXPECT_EQ(loaded.GetValue(), 6);
}

TEST_F(FamilyTest, PrefsLoadKeepsTheIncrement) {
    PutProbe(1, 0, 11);
    PutProbe(2, 0, 22);
    Probe<__FCPrefsBase> prefs;
    ASSERT_TRUE(prefs.LoadFirst());
    EXPECT_EQ(prefs.GetValue(), 11);
    ASSERT_TRUE(prefs.Load(2));
    EXPECT_EQ(prefs.GetValue(), 22);
    EXPECT_TRUE(prefs.Reload());
    EXPECT_EQ(prefs.GetItemNo(), 2);
}

TEST_F(FamilyTest, FixedSizeReloadKeepsItsBlockDynamicGetsTheStoredSize) {
    PutProbe(1, 0, 1);
    Probe<__FCNoInciOther> fixed;
    ASSERT_TRUE(fixed.Load(1));
    const void* block = fixed._GetDataBlock();
    ASSERT_TRUE(fixed.Reload());
    EXPECT_EQ(fixed._GetDataBlock(), block);

    const int16_t textBlockNumber = doc->AddTextBlock("Oboe");
    FCTextBlock textBlock;
    ASSERT_TRUE(textBlock.Load(static_cast<unsigned short>(textBlockNumber)));
    const short rawNumber = static_cast<short>(textBlock.GetRawTextNumber());
    FCRawText raw;
    ASSERT_TRUE(raw.Load(rawNumber));
    EXPECT_EQ(raw.GetLoadedSize(), (4u + 1) * 2);

    FCRawText writer;
    FCString longer = datatests::Text("Oboe d'amore");
    writer.SetText(&longer);
    ASSERT_TRUE(writer.SaveAs(rawNumber));
    ASSERT_TRUE(raw.Reload());
    EXPECT_EQ(raw.GetLoadedSize(), (12u + 1) * 2);
    std::unique_ptr<FCString> read(raw.CreateString());
    EXPECT_STREQ(read->GetCString(), "Oboe d'amore");
}

TEST_F(FamilyTest, LoadAllForItemStopsAtTheFirstGap) {
    PutProbe(7, 0, 10);
    PutProbe(7, 1, 11);
    PutProbe(7, 3, 13); // increment 2 is missing
    PutProbe(8, 0, 80);
    ProbeInciCollection run;
    ASSERT_EQ(run.LoadAllForItem(7), 2);
    EXPECT_EQ(run.At(0)->GetValue(), 10);
    EXPECT_EQ(run.At(1)->GetValue(), 11);
    EXPECT_EQ(run.At(1)->GetItemInci(), 1);
    EXPECT_EQ(run.FindItemNo(7, 1), run.At(1));
    EXPECT_EQ(run.FindItemNo(7, 3), nullptr);

    // An item without records empties what the collection held.
    EXPECT_EQ(run.LoadAllForItem(9), 0);
    EXPECT_EQ(run.GetCount(), 0);
}

TEST_F(FamilyTest, DeleteDataForItemGoesFromTheHighestIncrementDown) {
    for (int16_t inci = 0; inci < 3; inci++) {
        PutProbe(7, inci, 10 + inci);
    }
    PutProbe(8, 0, 80);
    CallLog log;
    ProbeInciCollection run(&log);
    ASSERT_TRUE(run.DeleteDataForItem(7));
    ASSERT_EQ(log.deleted.size(), 3u);
    EXPECT_TRUE(SameID(log.deleted[0], OtherID(7, 2)));
    EXPECT_TRUE(SameID(log.deleted[1], OtherID(7, 1)));
    EXPECT_TRUE(SameID(log.deleted[2], OtherID(7, 0)));
    EXPECT_EQ(doc->RecordCount(kProbeTag), 1u);
    EXPECT_EQ(StoredProbe(8, 0), 80);

    // Nothing to delete is success.
    log.deleted.clear();
    EXPECT_TRUE(run.DeleteDataForItem(7));
    EXPECT_TRUE(log.deleted.empty());
}

TEST_F(FamilyTest, DeleteDataForItemLeavesWhatLiesBeyondAGap) {
    PutProbe(7, 0, 10);
    PutProbe(7, 1, 11);
    PutProbe(7, 3, 13);
    ProbeInciCollection run;
    ASSERT_TRUE(run.DeleteDataForItem(7));
    EXPECT_FALSE(StoredProbe(7, 0));
    EXPECT_FALSE(StoredProbe(7, 1));
    EXPECT_EQ(StoredProbe(7, 3), 13);
}

TEST_F(FamilyTest, SaveAllForItemReplacesTheItemsRun) {
    for (int16_t inci = 0; inci < 3; inci++) {
        PutProbe(7, inci, 10 + inci);
    }
    PutProbe(8, 0, 80);
    ProbeInciCollection run;
    for (int32_t value : {70, 71}) {
        auto* element = new ProbeInci();
        element->MakeNew(value);
        run.Add(element);
    }
    ASSERT_TRUE(run.SaveAllForItem(7));
    EXPECT_EQ(StoredProbe(7, 0), 70);
    EXPECT_EQ(StoredProbe(7, 1), 71);
    EXPECT_FALSE(StoredProbe(7, 2));
    EXPECT_EQ(StoredProbe(8, 0), 80);
    EXPECT_EQ(run.At(1)->GetItemNo(), 7);
    EXPECT_EQ(run.At(1)->GetItemInci(), 1);

    ProbeInciCollection empty;
    ASSERT_TRUE(empty.SaveAllForItem(7));
    EXPECT_FALSE(StoredProbe(7, 0));
    EXPECT_EQ(doc->RecordCount(kProbeTag), 1u);
}

TEST_F(FamilyTest, SaveAllStopsAtTheFirstFailure) {
    for (int16_t inci = 0; inci < 3; inci++) {
        PutProbe(7, inci, 10 + inci);
    }
    ProbeInciCollection run;
    ASSERT_EQ(run.LoadAllForItem(7), 3);
    for (int i = 0; i < 3; i++) {
        run.At(i)->SetValue(90 + i);
    }
    doc->RemoveRecord(kProbeTag, OtherID(7, 1)); // the second save finds no record
    EXPECT_FALSE(run.SaveAll());
    EXPECT_EQ(StoredProbe(7, 0), 90);
    EXPECT_EQ(StoredProbe(7, 2), 12);

    ProbeInciCollection empty;
    EXPECT_TRUE(empty.SaveAll());
}

TEST_F(FamilyTest, SystemStavesReorderTheScore) {
    for (const char* name : {"Violin I", "Violin II", "Viola", "Violoncello"}) {
        doc->AddStaff(name);
    }
    FCSystemStaves order;
    ASSERT_EQ(order.LoadAllForItem(0), 4);
    ASSERT_TRUE(order.Swap(0, 3));
    ASSERT_TRUE(order.SaveAllForItem(0));
    EXPECT_EQ(doc->StaffOrder(), (std::vector<int16_t>{4, 2, 3, 1}));
}

TEST_F(FamilyTest, CloneIsIndependentOfItsSource) {
    doc->AddStaff("A");
    doc->AddStaff("B");
    doc->AddStaff("C");
    const int16_t number = doc->AddGroup(1, 2, "Winds", 1);
    FCGroup group;
    ASSERT_TRUE(group.Load(0, static_cast<unsigned short>(number)));
    group.SetCustomTag(0x12345678);
    std::unique_ptr<FCGroup> clone(dynamic_cast<FCGroup*>(group.CreateClone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(SameID(clone->_GetRecordID(), group._GetRecordID()));
    EXPECT_EQ(clone->GetCustomTag(), 0x12345678u);
    EXPECT_EQ(clone->GetLoadedSize(), 36u);
    EXPECT_NE(clone->_GetDataBlock(), group._GetDataBlock());
    EXPECT_EQ(std::memcmp(clone->_GetDataBlock(), group._GetDataBlock(), 36), 0);
    clone->SetEndStaff(3);
    EXPECT_EQ(group.GetEndStaff(), 2);

    // The heap form: a copy of its own, and a source without text leaves the target's text.
    FCRawText source;
    FCString text = datatests::Text("Horn");
    source.SetText(&text);
    FCRawText copy;
    copy.CloneFrom(&source);
    ASSERT_EQ(copy.GetLoadedSize(), source.GetLoadedSize());
    EXPECT_NE(copy._GetDataBlock(), source._GetDataBlock());
    FCString other = datatests::Text("Tuba");
    source.SetText(&other);
    std::unique_ptr<FCString> kept(copy.CreateString());
    EXPECT_STREQ(kept->GetCString(), "Horn");
    FCRawText unloaded;
    copy.CloneMemoryFrom(&unloaded);
    std::unique_ptr<FCString> still(copy.CreateString());
    EXPECT_STREQ(still->GetCString(), "Horn");
    EXPECT_EQ(source.CreateClone(), nullptr); // raw texts have no generic factory
}

TEST_F(FamilyTest, CloneFromAnotherClassChangesNoBytes) {
    doc->AddStaff("A");
    FCStaff staff;
    ASSERT_TRUE(staff.Load(1));
    FCGroup group;
    group.CloneMemoryFrom(&staff);
    EXPECT_EQ(group.GetLoadedSize(), 0u);
    EXPECT_EQ(group._GetDataBlock(), nullptr);
}

} // namespace
