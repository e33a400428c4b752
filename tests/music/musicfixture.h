// A fresh stand-in host with one empty current document for each test; any misuse the host
// reports fails the test.
#pragma once

#include "host/tolvexhost.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
#include "tolvexframework/music/fcnoteentrycell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MusicFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tvxhost::Host::Instance().Reset();
        tvxhost::SetMisuseHandler([](const std::string& function, const std::string& rule) {
            ADD_FAILURE() << "host misuse: " << function << ": " << rule;
        });
        SetTolvexFrameworkVersion(0x12000000);
        doc = &tvxhost::Host::Instance().NewDocument();
    }
    void TearDown() override {
        tvxhost::Host::Instance().Reset();
        tvxhost::SetMisuseHandler(nullptr);
        SetTolvexFrameworkVersion(0x12000000);
    }

    /// A note or chord at pos with the given number of notes (IDs 1, 2, ...).
    static tvxhost::EntrySpec Note(int32_t pos, int notes = 1, int16_t duration = 1024) {
        tvxhost::EntrySpec spec;
        spec.pos = pos;
        spec.duration = duration;
        spec.notes.assign(size_t(notes), tvxhost::NoteSpec{});
        return spec;
    }
    static tvxhost::EntrySpec Grace(int32_t pos) {
        tvxhost::EntrySpec spec = Note(pos, 1, 256);
        spec.grace = true;
        return spec;
    }

    /// The entry of a loaded cell with that entry number; null when the cell has none.
    static FCNoteEntry* FindEntry(FCNoteEntryCell& cell, int32_t entnum) {
        for (int i = 0; i < cell.GetCount(); ++i) {
            if (cell.GetItemAt(i)->GetEntryNumber() == entnum) {
                return cell.GetItemAt(i);
            }
        }
        return nullptr;
    }

    tvxhost::Document* doc = nullptr;
};
