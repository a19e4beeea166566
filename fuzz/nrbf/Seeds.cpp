// Writes well-formed sample files into the folder given on the command line.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/nrbf/Archive.h"
#include "tests/nrbf/TestRecords.h"

using namespace engine::nrbf;
using namespace nrbftest;

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 when a record does not save, 0 when the loop
    // completes.
    if (argc != 2) return 2;
    Everything e;
    e.i = 5;
    e.s = "Roles";
    e.ints = {1, 2};
    e.texts = {"a", "a", "b"};
    e.list.items = {1, 2, 3, 4, 5};
    e.names = List<std::string>{{"x"}};
    e.slots = {Slot{1, 2}, Slot{3, 4}};
    // Mixes a filled slot with empty ones, so the sample carries null elements beside a real
    // record.
    e.chapter = Chapter{{Slot{5, 6}, std::nullopt, std::nullopt}};
    e.modes.entries = {{1, Mode::B}, {2, Mode::C}};
    e.modeArray = {Mode::A, Mode::C};
    e.slotList.items = {Slot{7, 8}};
    Progress p;
    p.coins = 9;
    p.chapters = std::vector<std::optional<Chapter>>{Chapter{{Slot{0, 1}, std::nullopt}}, std::nullopt};
    Holder h;
    h.map.entries = {{3, Mode::A}};
    // The order here sets the file names: seed0 is the filled record, seed1 the same type with its
    // defaults, and so on to seed6, the boxed 42.
    WriteResult files[] = {
        Archive::Save(e),           Archive::Save(Everything{}),       Archive::Save(p),
        Archive::Save(h),           Archive::Save(SaveLastTime{1, 2}), Archive::Save(TimerSaveLastTime{3, 4}),
        Archive::SaveBoxedInt32(42)};
    int n = 0;
    for (const WriteResult& f : files) {
        // Stops at the first record that failed to save; samples written before it stay in the
        // folder.
        if (!f.ok()) return 1;
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(n++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    }
    return 0;
}
