// The logic puzzle's 132-byte layout: its cells, its files written and read whole, files that are
// refused and leave the layout as it was, a failed save that keeps the old file, and the puzzle
// type of a path.
#include "modes/PuzzleLayout.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

TEST(PuzzleLayoutTest, CellsFilesAndTypes)
{
    PuzzleLayout layout;
    EXPECT_EQ(layout.Id(), kPuzzleLayoutId);
    layout.SetCell(9, 0x0001);
    layout.SetCell(63, 0x0007);
    layout.SetCell(64, 0x0003); // outside: nothing
    EXPECT_EQ(layout.Data()[4 + 18], 1);
    EXPECT_EQ(layout.Cell(63), 7);
    EXPECT_EQ(layout.Cell(64), 0);

    testsupport::TempDir dir;
    const std::string path = dir.Str() + "/one.pzl";
    ASSERT_TRUE(layout.Write(path));
    EXPECT_EQ(dir.Read("one.pzl").size(), kPuzzleLayoutBytes);
    PuzzleLayout again;
    again.SetCell(0, 5);
    ASSERT_TRUE(again.Read(path));
    EXPECT_EQ(again.Cell(9), 1);
    EXPECT_EQ(again.Cell(0), 0);

    // A file that is not exactly 132 bytes, or whose cells are no valid board, is refused and
    // leaves the layout as it was: nothing of an earlier puzzle mixes into the next one.
    const std::string whole(reinterpret_cast<const char*>(layout.Data()), kPuzzleLayoutBytes);
    std::string badKind = whole;
    badKind[4] = 9;
    std::string looseCover = whole;
    looseCover[5] = 0x01; // a covered cell without its big block
    const std::pair<const char*, std::string> refused[] = {{"short.pz0", whole.substr(0, 6)},
                                                           {"long.pz1", whole + "extra"},
                                                           {"empty.pzl", ""},
                                                           {"kind.pzl", badKind},
                                                           {"cover.pzl", looseCover}};
    for (const auto& [name, bytes] : refused) {
        dir.Write(name, bytes);
        PuzzleLayout kept = layout;
        kept.SetCell(0, 2);
        EXPECT_FALSE(kept.Read(dir.Str() + "/" + name)) << name;
        EXPECT_EQ(kept.Cell(0), 2) << name;
        EXPECT_EQ(kept.Cell(9), 1) << name;
    }
    PuzzleLayout missing;
    EXPECT_FALSE(missing.Read(dir.Str() + "/missing.pzl"));

    // A save that fails leaves the old file.
    setenv("QUIBLY_FAULT_NO_SPACE", "one.pzl", 1);
    PuzzleLayout other;
    EXPECT_FALSE(other.Write(path));
    unsetenv("QUIBLY_FAULT_NO_SPACE");
    PuzzleLayout kept;
    ASSERT_TRUE(kept.Read(path));
    EXPECT_EQ(kept.Cell(9), 1);

    const std::pair<const char*, int> types[] = {
        {"a.pz0", 0}, {"a.PZL", 0}, {"dir.x/a.pz1", 1}, {"a.txt", -1}, {"pz1", -1}};
    for (const auto& [name, type] : types)
        EXPECT_EQ(PuzzleTypeOfPath(name), type) << name;
}

} // namespace
