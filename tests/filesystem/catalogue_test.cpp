/*
 * Tests the catalogue that f_CatLoad reads from a folder into the shared globals f_CatList,
 * f_CatCount, f_CatState, f_CatPath and f_CatFilter, and the lookups that read them back. Each
 * load here is preceded by f_CatEmpty, which clears the list and resets state, selection and
 * scroll. A failed load sets a negative state and keeps the earlier list, path and filter.
 * f_FileAttributes builds a single entry from a path and is checked for date text and for missing
 * files.
 */
#include <sys/time.h>

#include <ctime>
#include <regex>

#include "filesystem/fs_fixture.h"
#include "tools/hostfile.h"
#include "tools/paths.h"

namespace {

using CatalogueTest = fstest::FileSystemTest;

std::vector<String> Names() {
  std::vector<String> names;
  // Gives the list's names in order, so a whole load can be compared at once.
  for (const f_CatItem& item : f_CatList) names.push_back(item.Name);
  return names;
}

const f_CatItem& Item(const String& name) {
  const int64_t index = f_CatFind(name);
  EXPECT_GE(index, 0) << name;
  // f_CatFind gives -1 for an unknown name; at() then throws, so the test stops rather than
  // reading out of range.
  return f_CatList.at(static_cast<size_t>(index));
}

// Seconds of a local date and time.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 lets mktime choose daylight saving for that date, so the result matches local file times.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST(CatalogueState, StartValues) {
  EXPECT_TRUE(f_CatList.empty());
  // Before any load the state is 0 and the selection is 0, while f_CatEmpty sets the selection to
  // -1.
  EXPECT_EQ(f_CatState, 0);
  EXPECT_EQ(f_CatCount, 0);
  EXPECT_EQ(f_CatSelected, 0);
  EXPECT_EQ(f_DefaultFolder, hostuserfolder(HostUserFolder::Desktop) + "/");
}

TEST_F(CatalogueTest, ListsSortedByLowerCaseNameWithoutHiddenNames) {
  const String folder = Root() + "list/";
  MakeFolder(folder + "Sub");
  for (const char* name : {"b.txt", "A.asm", "a.bin", "Zeta.fpbas", ".DS_Store", ".hidden", "thumbs.db",
                           "Thumbs.DB", "mach_kernel", "Synchronize! Volume ID"})
    WriteFile(folder + name, B("abc"));
  f_CatEmpty();
  f_CatLoad(folder, false, false, false, "");
  // Sorting ignores case: a.asm, a.bin, b.txt, sub, zeta.fpbas. Dot names, thumbs.db in any case,
  // mach_kernel and the volume ID file are left out.
  EXPECT_EQ(Names(), (std::vector<String>{"A.asm", "a.bin", "b.txt", "Sub", "Zeta.fpbas"}));
  EXPECT_EQ(f_CatState, 1);
  EXPECT_EQ(f_CatCount, 5);
  EXPECT_EQ(f_CatPath, folder);
  EXPECT_EQ(f_CatFilter, "");

  f_CatEmpty();
  f_CatLoad(folder, false, true, false, "");
  // With the third argument true, all ten files and Sub are listed, and the hidden ones are marked
  // Invisible.
  EXPECT_EQ(f_CatCount, 11);
  EXPECT_TRUE(Item(".DS_Store").Invisible);
  EXPECT_TRUE(Item("thumbs.db").Invisible);
  EXPECT_FALSE(Item("b.txt").Invisible);
}

TEST_F(CatalogueTest, EntriesCarryKindsSizesCodesAndFlags) {
  const String folder = Root() + "kinds/";
  MakeFolder(folder + "Folder");
  WriteFile(folder + "prog.asm", B("LDA #1\r"));
  WriteFile(folder + "data.xyz", B(""));
  WriteFile(folder + "locked.txt", B("12345"));
  Lock(folder + "locked.txt");
  ASSERT_EQ(symlink((folder + "prog.asm").c_str(), (folder + "link.asm").c_str()), 0);

  f_CatEmpty();
  f_CatLoad(folder, false, false, true, "");
  struct Expect {
    const char* name;
    const char* kind;
    int64_t kindNum;
    int64_t size;  // -1: not checked
    String fileType;
    const char* creator;
    bool readOnly;
    bool alias;
  };
  const Expect table[] = {
      {"data.xyz", "NSFileTypeRegular", 1, 0, "????", "????", false, false},
      {"Folder", "NSFileTypeDirectory", 2, -1, "DIR ", "----", false, false},
      {"link.asm", "NSFileTypeSymbolicLink", 3, -1, "SYM ", "----", false, true},
      {"locked.txt", "NSFileTypeRegular", 1, 5, filetypeofextension("txt"), "????", true, false},
      {"prog.asm", "NSFileTypeRegular", 1, 7, filetypeofextension("asm"), "????", false, false},
  };
  // Rows follow the list's case-blind sort, so each table index matches its entry.
  ASSERT_EQ(f_CatList.size(), std::size(table));
  for (size_t i = 0; i < std::size(table); ++i) {
    const Expect& e = table[i];
    const f_CatItem& item = f_CatList[i];
    EXPECT_EQ(item.Name, e.name);
    EXPECT_EQ(item.Path, folder) << e.name;
    EXPECT_EQ(item.Kind, e.kind) << e.name;
    EXPECT_EQ(item.KindNum, e.kindNum) << e.name;
    if (e.size >= 0) {
      EXPECT_EQ(item.Size, e.size) << e.name;
    }
    EXPECT_EQ(item.FileType, e.fileType) << e.name;
    EXPECT_EQ(item.FileCreator, e.creator) << e.name;
    EXPECT_EQ(item.ReadOnly, e.readOnly) << e.name;
    EXPECT_EQ(item.Alias, e.alias) << e.name;
    EXPECT_FALSE(item.ExtHidden) << e.name;
    EXPECT_FALSE(item.Invisible) << e.name;
  }
  EXPECT_NE(filetypeofextension("asm"), "????");

  // Without links asked for, the link is left out.
  f_CatEmpty();
  f_CatLoad(folder, false, false, false, "");
  EXPECT_EQ(f_CatFind("link.asm"), -1);
  EXPECT_EQ(f_CatCount, 4);
}

TEST_F(CatalogueTest, DatesAreShownAsDayMonthYearAndTime) {
  const String path = Root() + "dated.txt";
  WriteFile(path, B("x"));
  const std::time_t when = LocalTime(2021, 3, 4, 5, 6, 7);
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
  const f_CatItem item = f_FileAttributes(path);
  // The modification text is day.month.year hours:minutes:seconds from the local time set by
  // utimes.
  EXPECT_EQ(item.ModifiedStr, "04.03.2021 05:06:07");
  EXPECT_EQ(std::chrono::system_clock::to_time_t(item.Modified), when);
  // The creation date is the birth time where the file system keeps it,
  // else the modification time; either way it is shown the same way.
  EXPECT_TRUE(std::regex_match(item.CreatedStr, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")))
      << item.CreatedStr;
  EXPECT_LE(item.Created, std::chrono::system_clock::now());
}

TEST_F(CatalogueTest, KindFilterKeepsMatchingKindCodes) {
  const String folder = Root() + "filter/";
  MakeFolder(folder + "Dir");
  WriteFile(folder + "a.asm", B("x"));
  WriteFile(folder + "b.fpbas", B("x"));
  WriteFile(folder + "c.xyz", B("x"));
  struct Case {
    const char* filter;
    std::vector<String> names;
  };
  const Case cases[] = {
      {"", {"a.asm", "b.fpbas", "c.xyz", "Dir"}},
      {"DIR", {"Dir"}},
      {"dir", {"Dir"}},
      {"????", {"c.xyz"}},
  };
  for (const Case& c : cases) {
    f_CatEmpty();
    f_CatLoad(folder, false, false, false, c.filter);
    EXPECT_EQ(Names(), c.names) << c.filter;
    // The filter is stored as given, not in its matched form.
    EXPECT_EQ(f_CatFilter, c.filter);
  }
}

TEST_F(CatalogueTest, FailedLoadsReportAndLeaveTheListAlone) {
  LogCapture log;
  WriteFile(Root() + "one.txt", B("x"));
  f_CatEmpty();
  f_CatLoad(Root(), false, false, false, "");
  ASSERT_EQ(f_CatCount, 1);

  f_CatLoad(Root() + "missing/", false, false, false, "DIR");
  // A missing path and a path to a file both give -2. The earlier one-entry list stays, and
  // neither its path nor its "" filter is replaced by the failed call's.
  EXPECT_EQ(f_CatState, -2);
  EXPECT_EQ(f_CatList.size(), 1u);
  EXPECT_EQ(f_CatPath, Root());
  EXPECT_EQ(f_CatFilter, "");
  EXPECT_TRUE(log.contains("f_CatLoad: Path '" + Root() + "missing/' does not exist."));

  f_CatLoad(Root() + "one.txt", false, false, false, "");
  EXPECT_EQ(f_CatState, -2);

  log.clear();
  const f_CatItem missing = f_FileAttributes(Root() + "missing.txt");
  // The log holds the system error text, and the returned entry is empty with kind number 0.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"f_FileAttributes: Error #No such file or directory"});
  EXPECT_EQ(missing.Name, "");
  EXPECT_EQ(missing.Path, "");
  EXPECT_EQ(missing.KindNum, 0);
  EXPECT_FALSE(missing.Invisible);
  EXPECT_FALSE(missing.Alias);
}

TEST_F(CatalogueTest, UnlistableFolderGivesMinusOne) {
  // Root ignores mode 0, so the folder would still be listed and the test would mean nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  const String folder = Root() + "closed/";
  MakeFolder(folder);
  chmod(folder.c_str(), 0);
  LogCapture log;
  f_CatEmpty();
  f_CatLoad(folder, false, false, false, "");
  EXPECT_EQ(f_CatState, -1);
  EXPECT_TRUE(log.contains("f_CatLoad: Error #Permission denied"));
}

TEST_F(CatalogueTest, FindAndSelection) {
  WriteFile(Root() + "Name.txt", B("x"));
  f_CatEmpty();
  EXPECT_EQ(f_CatSelectedPath(), std::nullopt);
  f_CatLoad(Root(), false, false, false, "");
  EXPECT_EQ(f_CatFind("Name.txt"), 0);
  // Lookup is by exact, case-sensitive name.
  EXPECT_EQ(f_CatFind("name.txt"), -1);
  EXPECT_EQ(f_CatFind(""), -1);
  EXPECT_EQ(f_CatSelectedName(), std::nullopt);  // emptying selected -1
  f_CatSelected = 0;
  EXPECT_EQ(f_CatSelectedName(), "Name.txt");
  // The selected path is the folder holding the entry, not the entry's full path.
  EXPECT_EQ(f_CatSelectedPath(), Root());
  f_CatSelected = 1;
  EXPECT_EQ(f_CatSelectedName(), std::nullopt);
  f_CatSelected = 0;
  f_CatState = -2;
  // Any state other than a good load hides the selection, even with a valid index.
  EXPECT_EQ(f_CatSelectedPath(), std::nullopt);
  f_CatEmpty();
  EXPECT_EQ(f_CatSelected, -1);
  EXPECT_EQ(f_CatScroll, 0);
  EXPECT_EQ(f_CatState, 0);
  EXPECT_TRUE(f_CatList.empty());
}

TEST_F(CatalogueTest, RecursiveLoadPutsSubfolderEntriesAfterTheirFolder) {
  const String folder = Root() + "tree/";
  MakeFolder(folder + "a/inner");
  WriteFile(folder + "a/x.txt", B("x"));
  WriteFile(folder + "b.txt", B("x"));
  // A link back up must not make the walk endless.
  ASSERT_EQ(symlink(folder.c_str(), (folder + "a/up").c_str()), 0);
  f_CatEmpty();
  f_CatLoad(folder, true, false, true, "");
  // Depth first: a's own entries follow a in sorted order before b.txt. The link "up" is listed
  // but not entered, so the walk ends with five entries.
  EXPECT_EQ(Names(), (std::vector<String>{"a", "inner", "up", "x.txt", "b.txt"}));
  EXPECT_EQ(f_CatPath, folder);
  EXPECT_EQ(f_CatCount, 5);
}

}  // namespace
