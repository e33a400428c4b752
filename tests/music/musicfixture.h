// A fresh stand-in host with one empty current document for each test, the framework at the
// newest host version; any misuse the host reports fails the test.
#pragma once

#include "host/tolvexhost.h"
#include "tests/support/fixtures.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
#include "tolvexframework/music/fcnoteentrycell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MusicFixture : public tvxtest::HostTest {
protected:
    void SetUp() override {
        tvxtest::HostTest::SetUp();
        SetTolvexFrameworkVersion(0x12000000);
        doc = &NewDocument();
    }
    void TearDown() override {
        SetTolvexFrameworkVersion(0x12000000);
        tvxtest::HostTest::TearDown();
    }

    /// A note or chord at pos with the given number of notes (IDs 1, 2, ...).
    static tvxhost::NewEntry Note(int32_t pos, int notes = 1, int16_t duration = 1024) {
        tvxhost::NewEntry added;
        added.pos = pos;
        added.duration = duration;
        added.notes.assign(size_t(notes), tvxhost::NewNote{});
        return added;
    }
    static tvxhost::NewEntry Grace(int32_t pos) {
        tvxhost::NewEntry added = Note(pos, 1, 256);
        added.grace = true;
        return added;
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
