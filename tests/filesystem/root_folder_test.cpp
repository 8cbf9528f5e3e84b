#include <set>

#include "filesystem/fs_fixture.h"
#include "tools/hostfile.h"

namespace {

using fstest::FileSystemTest;

struct ChoiceCase {
  const char* application;
  std::set<String> folders;  // what the folder test calls a folder
  uint8_t cpu;
  const char* expected;
};

TEST(RootFolderChoice, FollowsLibraryThenBuildTreeThenResources) {
  const ChoiceCase cases[] = {
      // A library folder beside the program wins for both families.
      {"/opt/korvel/", {"/opt/korvel/KorBasicLibrary/"}, 5, "/opt/korvel/KorBasicLibrary/"},
      {"/opt/korvel/", {"/opt/korvel/KorBasicLibrary/"}, 6, "/opt/korvel/KorBasicLibrary/"},
      {"/b/", {"/b/KorBasicLibrary/", "/b/CMakeFiles/"}, 6, "/b/KorBasicLibrary/"},
      // A build tree takes the tools folder of the source tree, per family.
      {"/b/", {"/b/CMakeFiles/"}, 5, "/src/QV-Tools/65x/"},
      {"/b/", {"/b/CMakeFiles/"}, 0, "/src/QV-Tools/65x/"},
      {"/b/", {"/b/CMakeFiles/"}, 6, "/src/QV-Tools/68x/"},
      {"/b/", {"/b/CMakeFiles/"}, 7, "/src/QV-Tools/"},
      // Installed without a library beside it: the one in the resources.
      {"/opt/korvel/", {}, 5, "/usr/share/korvel/KorBasicLibrary/"},
      {"/opt/korvel/", {}, 6, "/usr/share/korvel/KorBasicLibrary/"},
      {"/opt/korvel", {}, 5, "/usr/share/korvel/KorBasicLibrary/"},
  };
  for (const ChoiceCase& c : cases) {
    const FSRootFolderPlaces places{c.application, "/usr/share/korvel/", "/src"};
    const auto isFolder = [&](const String& path) { return c.folders.count(path) > 0; };
    EXPECT_EQ(FSChooseRootFolder(places, c.cpu, isFolder), c.expected)
        << c.application << " cpu " << int(c.cpu);
  }
}

TEST(RootFolderChoice, PlainFileNamedLikeTheLibraryDoesNotCount) {
  char pattern[] = "/tmp/korvel-root-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const String app = String(pattern) + "/";
  { std::ofstream(app + "KorBasicLibrary") << "x"; }
  const auto isFolder = [](const String& path) { return pathkind(path) == 2; };
  EXPECT_EQ(FSChooseRootFolder({app, "/res/", "/src/"}, 5, isFolder), "/res/KorBasicLibrary/");
  std::filesystem::remove(app + "KorBasicLibrary");
  std::filesystem::create_directory(app + "KorBasicLibrary");
  EXPECT_EQ(FSChooseRootFolder({app, "/res/", "/src/"}, 5, isFolder), app + "KorBasicLibrary/");
  std::filesystem::remove_all(app);
}

TEST(RootFolderInit, TestBuildUsesTheSourceTreeToolsFolders) {
  const String desktop = hostuserfolder(HostUserFolder::Desktop) + "/";
  EXPECT_EQ(f_DefaultFolder, desktop);
  EXPECT_EQ(FSPrefix, "");
  FSInitRootFolder(5);
  EXPECT_EQ(FSPrefix, KORVEL_SOURCE_DIR "/QV-Tools/65x/");
  EXPECT_EQ(f_DefaultFolder, FSPrefix);
  EXPECT_EQ(FSRootFolder(), FSPrefix);
  EXPECT_EQ(pathkind(FSPrefix), 2);
  FSInitRootFolder(6);
  EXPECT_EQ(FSPrefix, KORVEL_SOURCE_DIR "/QV-Tools/68x/");
  EXPECT_EQ(f_DefaultFolder, FSPrefix);
  EXPECT_EQ(pathkind(FSPrefix), 2);
}

TEST(PathResolver, RefusesEverythingBeforeARootFolderIsChosen) {
  EXPECT_FALSE(FSResolvePath("/etc/passwd"));
  EXPECT_FALSE(FSResolvePath("etc/passwd"));
  EXPECT_FALSE(FSConfinePath("/tmp/"));
}

using PathResolverTest = FileSystemTest;

TEST_F(PathResolverTest, ConfinesNamesToTheRootFolder) {
  MakeFolder(Root() + "sub");
  WriteFile(Root() + "a.txt", B("a"));
  WriteFile(Outside() + "secret.txt", B("s"));
  ASSERT_EQ(symlink((Root() + "sub").c_str(), (Root() + "inside").c_str()), 0);
  ASSERT_EQ(symlink(Outside().c_str(), (Root() + "outside").c_str()), 0);
  ASSERT_EQ(symlink("../secret.txt", (Root() + "relative").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent-korvel/x", (Root() + "dangling").c_str()), 0);
  ASSERT_EQ(symlink("sub/../sub/new.txt", (Root() + "newlink").c_str()), 0);

  struct Case {
    String name;
    std::optional<String> expected;  // relative to the root folder
  };
  const Case cases[] = {
      {"a.txt", "a.txt"},
      {"new.txt", "new.txt"},
      {"sub/b.txt", "sub/b.txt"},
      {"sub/../a.txt", "a.txt"},
      {"./sub//b.txt", "sub/b.txt"},
      {"inside/b.txt", "sub/b.txt"},
      {"newlink", "sub/new.txt"},
      // An absolute name is appended to the prefix: it stays inside.
      {"/etc/passwd", "etc/passwd"},
      {"../secret.txt", std::nullopt},
      {"sub/../../secret.txt", std::nullopt},
      {"..", std::nullopt},
      {"outside/secret.txt", std::nullopt},
      {"outside", std::nullopt},
      {"relative", std::nullopt},
      {"dangling", std::nullopt},
      {String("a.txt\0/../../secret.txt", 23), std::nullopt},
      {"a\nb", std::nullopt},
      {"a\rb", std::nullopt},
      {"a\x7f" "b", std::nullopt},
      {"\x1b" "0041\x1d", std::nullopt},
  };
  const String physicalRoot = std::filesystem::canonical(Root()).string() + "/";
  for (const Case& c : cases) {
    const std::optional<String> path = FSResolvePath(c.name);
    if (c.expected)
      EXPECT_EQ(path, physicalRoot + *c.expected) << c.name;
    else
      EXPECT_EQ(path, std::nullopt) << c.name << " gave " << path.value_or("");
  }
}

TEST_F(PathResolverTest, PickedFoldersAreReachableToo) {
  const String picked = Outside() + "picked/";
  MakeFolder(picked);
  EXPECT_FALSE(FSConfinePath(picked + "x.txt"));
  FSAllowFolder(picked);
  EXPECT_EQ(FSConfinePath(picked + "x.txt"), picked + "x.txt");
  EXPECT_EQ(FSConfinePath(picked), picked);
  EXPECT_FALSE(FSConfinePath(Outside() + "other.txt"));
  EXPECT_FALSE(FSConfinePath(picked + "../other.txt"));
}

TEST_F(PathResolverTest, PrefixChangesOnlyToExistingFoldersInside) {
  LogCapture log;
  MakeFolder(Root() + "sub");
  WriteFile(Root() + "file.txt", B("x"));
  struct Case {
    String prefix;
    bool accepted;
  };
  const Case cases[] = {
      {Root() + "sub/", true},
      {Root(), true},
      {Root() + "sub/../", true},
      {Root() + "missing/", false},
      {Root() + "file.txt", false},
      {Root() + "../", false},
      {Outside(), false},
      {"/", false},
      {"", false},
      {Root() + "sub/\n", false},
  };
  for (const Case& c : cases) {
    FSPrefix = Root();
    FSErrorNumber = -1;
    log.clear();
    EXPECT_EQ(FSChangePrefix(c.prefix), c.accepted) << c.prefix;
    if (c.accepted) {
      EXPECT_EQ(FSPrefix, c.prefix);
      EXPECT_EQ(FSErrorNumber, 0);
    } else {
      EXPECT_EQ(FSPrefix, Root()) << c.prefix;
      EXPECT_EQ(FSErrorNumber, 6) << c.prefix;
      EXPECT_EQ(log.lines(), std::vector<std::string>{"FSSetPrefix: Folder „" + c.prefix + "“ does not exist."});
    }
  }
}

TEST_F(PathResolverTest, FileCallsCannotReachOutside) {
  LogCapture log;
  WriteFile(Outside() + "secret.txt", B("secret"));
  ASSERT_EQ(symlink((Outside() + "secret.txt").c_str(), (Root() + "link.txt").c_str()), 0);

  EXPECT_EQ(FSOpen(1, 1, PutName("../secret.txt")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 6);
  EXPECT_TRUE(log.contains("FSOpen: File „../secret.txt“ does not exist."));
  EXPECT_EQ(FSOpen(1, 1, PutName("link.txt")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 6);
  EXPECT_FALSE(cpu_FileTable[1].FileIsOpen);

  EXPECT_EQ(FSCreate(PutName("../created.txt")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 6);
  EXPECT_EQ(pathkind(Outside() + "created.txt"), 0);

  // A prefix set around the checks is caught when a name is resolved.
  FSPrefix = Outside();
  EXPECT_EQ(FSOpen(2, 0, PutName("secret.txt")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 6);
  EXPECT_EQ(ReadFile(Outside() + "secret.txt"), B("secret"));
}

}  // namespace
