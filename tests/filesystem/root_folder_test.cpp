#include <sys/wait.h>

#include <functional>
#include <set>
#include <sstream>

#include "filesystem/fs_fixture.h"
#include "filesystem/whole_file_calls.h"
#include "support/kept_environment.h"
#include "tools/hostfile.h"

namespace {

using fstest::FileSystemTest;
using fstest::kResult;

struct ChoiceCase {
  const char* application;
  std::set<String> folders;  // what the folder test calls a folder
  uint8_t cpu;
  const char* expected;
};

TEST(RootFolderChoice, FollowsLibraryThenBuildTreeThenTheUsersData) {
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
      // Installed without a library beside it: the user's own, which the
      // user can write, also where the resources hold one.
      {"/opt/korvel/", {}, 5, "/home/u/.local/share/korvel/KorBasicLibrary/"},
      {"/opt/korvel/", {}, 6, "/home/u/.local/share/korvel/KorBasicLibrary/"},
      {"/opt/korvel", {}, 5, "/home/u/.local/share/korvel/KorBasicLibrary/"},
      {"/opt/korvel/", {"/usr/share/korvel/KorBasicLibrary/"}, 5, "/home/u/.local/share/korvel/KorBasicLibrary/"},
      // An unknown application folder is neither the top folder nor the
      // working folder.
      {"", {"/KorBasicLibrary/", "KorBasicLibrary/"}, 5, "/home/u/.local/share/korvel/KorBasicLibrary/"},
      {"", {"/CMakeFiles/", "CMakeFiles/"}, 5, "/home/u/.local/share/korvel/KorBasicLibrary/"},
  };
  for (const ChoiceCase& c : cases) {
    const FSRootFolderPlaces places{c.application, "/usr/share/korvel/", "/src", "/home/u/.local/share/korvel", "/home/u"};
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
  EXPECT_EQ(FSChooseRootFolder({app, "/res/", "/src/", "/data/", ""}, 5, isFolder), "/data/KorBasicLibrary/");
  std::filesystem::remove(app + "KorBasicLibrary");
  std::filesystem::create_directory(app + "KorBasicLibrary");
  EXPECT_EQ(FSChooseRootFolder({app, "/res/", "/src/", "/data/", ""}, 5, isFolder), app + "KorBasicLibrary/");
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

// The temporary folder of the file-system tests with the places of an
// installed program in it: the application in "bin/", the resources in
// "share/korvel/" with one example, the user's home in "home/".
class InstalledTest : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    // Reachable for the unprivileged child of the access test.
    ASSERT_EQ(chmod(Base().c_str(), 0755), 0);
    MakeFolder(Base() + "bin");
    MakeFolder(Base() + "home");
    MakeFolder(Base() + "share/korvel/KorBasicLibrary/folder");
    { std::ofstream(Base() + "share/korvel/KorBasicLibrary/Hallo65.asm") << "\tcpu\t65QV24\r"; }
    oldMask_ = umask(022);
  }
  void TearDown() override {
    umask(oldMask_);
    unsetenv("XDG_DATA_HOME");
    FileSystemTest::TearDown();
  }

  String Base() const { return Outside(); }
  // The places with $XDG_DATA_HOME at data (a path in the base folder).
  FSRootFolderPlaces Places(const String& data) const {
    EXPECT_EQ(setenv("XDG_DATA_HOME", (Base() + data).c_str(), 1), 0);
    return {Base() + "bin/", Base() + "share/korvel/", "/src/", hostdatafolder(), Base() + "home"};
  }
  static unsigned Mode(const String& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

 private:
  mode_t oldMask_ = 0;
};

// Installed, the library folder is made in the user's data folder at the
// first initialisation, with the examples of the resources; later ones leave
// it as the user changed it. The folders are the user's alone, the files
// keep the umask.
TEST_F(InstalledTest, MakesThePrivateLibraryInTheUsersDataFolder) {
  const FSRootFolderPlaces places = Places("data");
  ASSERT_EQ(places.DataFolder, Base() + "data/korvel/");
  const String library = Base() + "data/korvel/KorBasicLibrary/";

  LogCapture log;
  std::ostringstream errors;
  FSInitRootFolder(places, 5, errors);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(FSRootFolder(), library);
  EXPECT_EQ(FSPrefix, library);
  EXPECT_EQ(getstringfromfile(library + "Hallo65.asm"), "\tcpu\t65QV24\r");
  EXPECT_EQ(pathkind(library + "folder"), 0);
  EXPECT_TRUE(log.contains("FSMakeLibraryFolder: Folder „" + library + "“ created."));
  EXPECT_EQ(Mode(Base() + "data"), 0700u);
  EXPECT_EQ(Mode(Base() + "data/korvel"), 0700u);
  EXPECT_EQ(Mode(library), 0700u);
  EXPECT_EQ(Mode(library + "Hallo65.asm"), 0644u);
  EXPECT_EQ(Mode(Base()), 0755u);
  // Emulated programs can write there.
  ASSERT_TRUE(FSResolvePath("mine.txt"));
  EXPECT_EQ(setstringtofile(*FSResolvePath("mine.txt"), "x"), 0);

  { std::ofstream(library + "Hallo65.asm") << "changed"; }
  log.clear();
  FSInitRootFolder(places, 6, errors);
  EXPECT_EQ(getstringfromfile(library + "Hallo65.asm"), "changed");
  EXPECT_FALSE(log.contains("FSMakeLibraryFolder: Folder „" + library + "“ created."));
  EXPECT_EQ(errors.str(), "");
}

// Without $XDG_DATA_HOME the data folder is in the home folder: the folders
// made on the way are private too, folders that were there keep their mode.
TEST_F(InstalledTest, MakesTheDataFolderInTheHomeFolder) {
  std::filesystem::create_directories(Base() + "home/.local");
  const FSRootFolderPlaces places{Base() + "bin/", Base() + "share/korvel/", "/src/",
                                  Base() + "home/.local/share/korvel/", Base() + "home"};
  std::ostringstream errors;
  FSInitRootFolder(places, 5, errors);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(FSRootFolder(), Base() + "home/.local/share/korvel/KorBasicLibrary/");
  EXPECT_EQ(Mode(Base() + "home"), 0755u);
  EXPECT_EQ(Mode(Base() + "home/.local"), 0755u);
  for (const char* made : {"home/.local/share", "home/.local/share/korvel", "home/.local/share/korvel/KorBasicLibrary"})
    EXPECT_EQ(Mode(Base() + made), 0700u) << made;
}

// A library folder that cannot be used says so in one line, once; the
// program goes on without a root, its dialogs starting where the user can
// pick a folder.
struct UnusableCase {
  const char* what;
  const char* data;                      // $XDG_DATA_HOME in the base folder
  void (*prepare)(const String& base);   // what stands in the way
  const char* reason;
};

class UnusableLibraryTest : public InstalledTest, public ::testing::WithParamInterface<UnusableCase> {};

const UnusableCase kUnusable[] = {
    {"DataFolderIsARegularFile", "file",
     [](const String& base) { std::ofstream(base + "file") << "x"; }, "Not a directory"},
    {"KorvelFolderIsARegularFile", "data",
     [](const String& base) {
       std::filesystem::create_directories(base + "data");
       std::ofstream(base + "data/korvel") << "x";
     },
     "Not a directory"},
    {"LibraryIsADanglingLink", "data",
     [](const String& base) {
       std::filesystem::create_directories(base + "data/korvel");
       std::filesystem::create_symlink(base + "gone", base + "data/korvel/KorBasicLibrary");
     },
     "Dangling symbolic link"},
    {"LibraryIsALinkToAFile", "data",
     [](const String& base) {
       std::filesystem::create_directories(base + "data/korvel");
       std::ofstream(base + "target") << "x";
       std::filesystem::create_symlink(base + "target", base + "data/korvel/KorBasicLibrary");
     },
     "Not a directory"},
    {"NoHomeFolder", nullptr,
     [](const String& base) { std::filesystem::remove(base + "home"); }, "No home folder"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnusableLibraryTest, ::testing::ValuesIn(kUnusable),
                         [](const auto& info) { return String(info.param.what); });

TEST_P(UnusableLibraryTest, SaysWhyInOneLineAndLetsTheUserPick) {
  const UnusableCase& c = GetParam();
  c.prepare(Base());
  const FSRootFolderPlaces places =
      c.data ? Places(c.data)
             : FSRootFolderPlaces{Base() + "bin/", Base() + "share/korvel/", "/src/",
                                  Base() + "home/.local/share/korvel/", Base() + "home"};
  const String library = places.DataFolder + "KorBasicLibrary/";
  LogCapture log;
  std::ostringstream errors;
  FSInitRootFolder(places, 5, errors);
  EXPECT_EQ(errors.str(), "korvel: " + library + ": " + c.reason + "\n");
  EXPECT_TRUE(log.contains("FSMakeLibraryFolder: Folder „" + library + "“ cannot be used: " + c.reason + "."));
  EXPECT_EQ(FSRootFolder(), "");
  EXPECT_EQ(FSPrefix, FSDialogStartFolder());
  EXPECT_EQ(f_DefaultFolder, FSPrefix);
  EXPECT_EQ(pathkind(FSPrefix), 2);
  EXPECT_FALSE(FSResolvePath("Hallo65.asm"));
  EXPECT_EQ(pathkind(Base() + "home"), c.data ? 2 : 0);

  // Each initialisation tries again, the line comes once.
  FSInitRootFolder(places, 6, errors);
  EXPECT_EQ(errors.str(), "korvel: " + library + ": " + c.reason + "\n");
  EXPECT_EQ(FSRootFolder(), "");
}

// The text run gives in a child process of an unprivileged user (root's
// rights pass over the mode bits).
String Unprivileged(const std::function<String()>& run) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const String text = run();
    _exit(write(out[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 1);
  }
  close(out[1]);
  String text;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}

// What the initialisation writes on standard error as an unprivileged user,
// and whether it chose a root.
String InitUnprivileged(const FSRootFolderPlaces& places) {
  return Unprivileged([&] {
    std::ostringstream errors;
    FSInitRootFolder(places, 5, errors);
    return errors.str() + (FSRootFolder().empty() ? "no root" : "root");
  });
}

TEST_F(InstalledTest, AFolderTheUserCannotWriteSaysSo) {
  std::filesystem::create_directories(Base() + "data");
  std::filesystem::create_directories(Base() + "full/korvel/KorBasicLibrary");
  for (const char* folder : {"data", "full/korvel/KorBasicLibrary"}) ASSERT_EQ(chmod((Base() + folder).c_str(), 0555), 0);
  EXPECT_EQ(InitUnprivileged(Places("data")),
            "korvel: " + Base() + "data/korvel/KorBasicLibrary/: Permission denied\nno root");
  EXPECT_EQ(InitUnprivileged(Places("full")),
            "korvel: " + Base() + "full/korvel/KorBasicLibrary/: Permission denied\nno root");
  EXPECT_EQ(pathkind(Base() + "data/korvel"), 0);
}

// Without a home folder and $XDG_DATA_HOME there is no data folder: the
// line says why, and nothing is made at the top of the file system.
TEST_F(InstalledTest, WithoutAnyHomeFolderTheLineSaysSo) {
  const String home = hosthomefolderin("", "");
  const FSRootFolderPlaces places{Base() + "bin/", Base() + "share/korvel/", "/src/", hostdatafolderin("", home), home};
  const int64_t topBefore = pathkind("/.local");
  LogCapture log;
  std::ostringstream errors;
  FSInitRootFolder(places, 5, errors);
  EXPECT_EQ(errors.str(), "korvel: ~/.local/share/korvel/KorBasicLibrary/: No home folder\n");
  EXPECT_TRUE(log.contains("FSMakeLibraryFolder: Folder „~/.local/share/korvel/KorBasicLibrary/“ cannot be used: No home folder."));
  EXPECT_EQ(FSRootFolder(), "");
  EXPECT_EQ(FSPrefix, FSDialogStartFolder());
  EXPECT_EQ(pathkind("/.local"), topBefore);
}

// Without a usable library folder the folder of the program the user picks
// in the first dialog stands in for it until the end: the program reaches
// the files beside it by their names, as it would in the library folder, and
// still nothing outside. A usable library folder stays the root.
struct PickedProgramCase {
  const char* what;
  const char* data;                     // $XDG_DATA_HOME in the base folder
  void (*prepare)(const String& base);  // what stands there
  const char* program;                  // the picked program's folder in the base folder
  const char* reason;                   // of the start-up line; "" for none
};

class PickedProgramTest : public InstalledTest, public ::testing::WithParamInterface<PickedProgramCase> {};

const PickedProgramCase kPickedPrograms[] = {
    {"DataHomeIsARegularFile", "file", [](const String& base) { std::ofstream(base + "file") << "x"; }, "project/",
     "Not a directory"},
    {"DataHomeIsADanglingLink", "link",
     [](const String& base) { std::filesystem::create_symlink(base + "gone", base + "link"); }, "project/",
     "Dangling symbolic link"},
    {"DataHomeIsUnwritable", "locked",
     [](const String& base) {
       std::filesystem::create_directory(base + "locked");
       chmod((base + "locked").c_str(), 0555);
     },
     "project/", "Permission denied"},
    {"UsableLibraryFolder", "data",
     [](const String& base) { std::filesystem::create_directories(base + "data/korvel/KorBasicLibrary"); },
     "data/korvel/KorBasicLibrary/", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, PickedProgramTest, ::testing::ValuesIn(kPickedPrograms),
                         [](const auto& info) { return String(info.param.what); });

TEST_P(PickedProgramTest, ReachesTheFilesBesideItAndNothingOutside) {
  const PickedProgramCase& c = GetParam();
  const KeptEnvironment kept({"XDG_DATA_HOME"});
  c.prepare(Base());
  const FSRootFolderPlaces places = Places(c.data);
  const String library = places.DataFolder + "KorBasicLibrary/";
  const String folder = Base() + c.program;
  const String above = std::filesystem::path(folder).parent_path().parent_path().string() + "/";
  MakeFolder(folder);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);  // the unprivileged user's to write
  WriteFile(folder + "program.asm", B("\tcpu\t65QV24\r"));
  WriteFile(folder + "beside.txt", B("beside"));
  WriteFile(above + "secret.txt", B("secret"));

  const auto outcome = [](FSResult result) { return std::to_string(result) + " " + std::to_string(FSErrorNumber); };
  std::ostringstream errors;
  struct Operation {
    const char* what;
    std::function<String()> run;
    String expected;
  };
  const Operation operations[] = {
      {"the start-up line", [&] { return errors.str(); },
       *c.reason ? "korvel: " + library + ": " + c.reason + "\n" : ""},
      {"the root folder of the run", [&] { return FSRootFolder(); }, folder},
      {"the prefix of the run", [&] { return FSPrefix; }, folder},
      {"FSOpen of a file beside it",
       [&] {
         const String opened = outcome(FSOpen(1, 0, PutName("beside.txt")));
         const Bytes read = BufferOf(1);
         FSClose(1);
         return opened + " " + String(read.begin(), read.end());
       },
       "1 0 beside"},
      {"FSCreate of a new name beside it",
       [&] {
         const String created = outcome(FSCreate(PutName("new.txt")));
         return created + " " + std::to_string(pathkind(folder + "new.txt"));
       },
       "1 0 1"},
      {"FSOpen of a file outside it", [&] { return outcome(FSOpen(2, 0, PutName("../secret.txt"))); }, "0 6"},
      {"FSCreate outside it",
       [&] {
         const String created = outcome(FSCreate(PutName("../made.txt")));
         return created + " " + std::to_string(pathkind(above + "made.txt"));
       },
       "0 6 0"},
      {"the root folder of the next pass",
       [&] {
         FSInitRootFolder(places, 6, errors);
         return FSRootFolder() + " " + FSPrefix + " " + f_DefaultFolder;
       },
       folder + " " + folder + " " + folder},
  };
  const String text = Unprivileged([&] {
    FSInitRootFolder(places, 5, errors);  // at start-up
    FSAllowFolder(folder);                // the first dialog's choice
    FSInitRootFolder(places, 5, errors);  // the run of the picked program
    String outcomes;
    for (const Operation& operation : operations) outcomes += operation.run() + "\x1F";
    return outcomes;
  });
  std::vector<String> outcomes;
  std::istringstream lines(text);
  for (String line; std::getline(lines, line, '\x1F');) outcomes.push_back(line);
  ASSERT_EQ(outcomes.size(), std::size(operations)) << text;
  for (size_t i = 0; i < std::size(operations); ++i)
    EXPECT_EQ(outcomes[i], operations[i].expected) << operations[i].what;
}

TEST(PathResolver, RefusesEverythingBeforeARootFolderIsChosen) {
  EXPECT_FALSE(FSResolvePath("/etc/passwd"));
  EXPECT_FALSE(FSResolvePath("etc/passwd"));
  EXPECT_FALSE(FSConfinePath("/tmp/"));
}

class PathResolverTest : public fstest::BothResolversTest {
 protected:
  // What a name reaches: "refused" (the resolver gives nothing), "outside"
  // (the path would leave), "missing", "folder", or the file's content.
  static String Reach(const String& name) {
    const std::optional<HostFile> file = FSResolvePath(name);
    if (!file) return "refused";
    switch (hostkind(*file)) {
      case HostKind::Outside: return "outside";
      case HostKind::Missing: return "missing";
      case HostKind::Folder: return "folder";
      case HostKind::Other: return "other";
      case HostKind::Regular: break;
    }
    const Bytes bytes = getbinaryfromfile(*file);
    return String(bytes.begin(), bytes.end());
  }
};

INSTANTIATE_TEST_SUITE_P(Resolvers, PathResolverTest, ::testing::Values(true, false), fstest::ResolverName);

TEST_P(PathResolverTest, ConfinesNamesToTheRootFolder) {
  MakeFolder(Root() + "sub");
  WriteFile(Root() + "a.txt", B("a"));
  WriteFile(Root() + "sub/b.txt", B("b"));
  WriteFile(Outside() + "secret.txt", B("s"));
  ASSERT_EQ(symlink((Root() + "sub").c_str(), (Root() + "inside").c_str()), 0);
  ASSERT_EQ(symlink((Root() + "a.txt").c_str(), (Root() + "absolute").c_str()), 0);
  ASSERT_EQ(symlink("sub/../a.txt", (Root() + "relative").c_str()), 0);
  ASSERT_EQ(symlink(Outside().c_str(), (Root() + "outside").c_str()), 0);
  ASSERT_EQ(symlink("../secret.txt", (Root() + "up").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent-korvel/x", (Root() + "dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", (Root() + "loop").c_str()), 0);

  struct Case {
    String name;
    String reaches;
  };
  const Case cases[] = {
      {"a.txt", "a"},
      {"sub/b.txt", "b"},
      {"sub/../a.txt", "a"},
      {"./sub//b.txt", "b"},
      {"sub", "folder"},
      {"", "folder"},
      {"new.txt", "missing"},
      // Links that stay inside, also absolute ones written with the root's path.
      {"inside/b.txt", "b"},
      {"absolute", "a"},
      {"relative", "a"},
      // An absolute name is appended to the prefix: it stays inside.
      {"/etc/passwd", "missing"},
      {"//sub/b.txt", "b"},
      {"../secret.txt", "outside"},
      {"sub/../../secret.txt", "outside"},
      {"..", "outside"},
      {"outside/secret.txt", "outside"},
      {"outside", "outside"},
      {"up", "outside"},
      {"dangling", "outside"},
      {"loop", "missing"},
      {String("a.txt\0/../../secret.txt", 23), "refused"},
      {"a\nb", "refused"},
      {"a\rb", "refused"},
      {"a\x7f" "b", "refused"},
      {"a\xC2\x85" "b", "refused"},
      {"\xC2\x9B" "2J", "refused"},
      {"\x1b" "0041\x1d", "refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(Reach(c.name), c.reaches) << c.name;
}

TEST_P(PathResolverTest, NamesResolveFromThePrefixInsideTheRoot) {
  MakeFolder(Root() + "sub");
  WriteFile(Root() + "a.txt", B("a"));
  WriteFile(Root() + "sub/b.txt", B("b"));
  FSPrefix = Root() + "sub/";
  EXPECT_EQ(Reach("b.txt"), "b");
  EXPECT_EQ(Reach("../a.txt"), "a");
  EXPECT_EQ(Reach("../../secret.txt"), "outside");
  // A prefix outside every allowed folder reaches nothing at all.
  WriteFile(Outside() + "secret.txt", B("s"));
  FSPrefix = Outside();
  EXPECT_EQ(Reach("secret.txt"), "refused");
}

// The check and the use are one: a HostFile is resolved again at each use,
// so a link swapped in after one call never lets the next reach outside.
TEST_P(PathResolverTest, ALinkSwappedInBetweenTwoCallsNeverLeadsOut) {
  MakeFolder(Root() + "dir");
  MakeFolder(Outside() + "away");
  WriteFile(Root() + "dir/x.txt", B("inside"));
  WriteFile(Outside() + "away/x.txt", B("outside"));
  WriteFile(Root() + "f.txt", B("inside"));
  const std::optional<HostFile> inFolder = FSResolvePath("dir/x.txt");
  const std::optional<HostFile> file = FSResolvePath("f.txt");
  ASSERT_TRUE(inFolder && file);
  EXPECT_EQ(getbinaryfromfile(*inFolder), B("inside"));
  EXPECT_EQ(getbinaryfromfile(*file), B("inside"));

  // The folder becomes a link to an outside folder, the file one to an
  // outside file (absolute and relative forms).
  std::filesystem::remove_all(Root() + "dir");
  ASSERT_EQ(symlink((Outside() + "away").c_str(), (Root() + "dir").c_str()), 0);
  std::filesystem::remove(Root() + "f.txt");
  ASSERT_EQ(symlink("../away/x.txt", (Root() + "f.txt").c_str()), 0);
  LogCapture log;
  for (const HostFile& swapped : {*inFolder, *file}) {
    EXPECT_EQ(hostkind(swapped), HostKind::Outside) << swapped.Path;
    EXPECT_TRUE(getbinaryfromfile(swapped).empty()) << swapped.Path;
    EXPECT_NE(setbinarytofile(swapped, B("program data")), 0) << swapped.Path;
    EXPECT_NE(deletefile(swapped), 1) << swapped.Path;
    EXPECT_NE(lockfile(swapped, true), 1) << swapped.Path;
  }
  EXPECT_EQ(ReadFile(Outside() + "away/x.txt"), B("outside"));
  struct stat st;
  ASSERT_EQ(stat((Outside() + "away/x.txt").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0222, 0u);
  // No temporary file was left there either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Outside() + "away"),
                          std::filesystem::directory_iterator()),
            1);
}

// A host name that is not UTF-8 is given to the program as its own bytes
// (each byte one character); that name opens the file it lists, also as a
// folder on the way and from a dialog's path.
TEST_P(PathResolverTest, NamesTheHostDoesNotSpellInUtf8OpenByTheirListedName) {
  MakeFolder(Root() + "d\xFC");
  WriteFile(Root() + "caf\xE9.txt", B("latin"));
  WriteFile(Root() + "d\xFC/x.txt", B("inner"));
  ASSERT_EQ(FSCatLoad(0), FSSuccess);
  std::vector<Bytes> listed;
  for (size_t i = 0; i < f_CatList.size(); ++i) {
    ASSERT_EQ(FSCatInfo(static_cast<int64_t>(i), 1, kResult), FSSuccess);
    listed.push_back(PString(kResult));
  }
  ASSERT_EQ(listed, (std::vector<Bytes>{B("caf\xE9.txt"), B("d\xFC")}));
  EXPECT_EQ(f_CatList[0].Name, "caf\xC3\xA9.txt");
  ASSERT_EQ(FSOpen(1, 0, PutBytes(fstest::kName, listed[0])), FSSuccess);
  EXPECT_EQ(BufferOf(1), B("latin"));
  EXPECT_EQ(cpu_FileTable[1].Info.Name, "caf\xC3\xA9.txt");
  Bytes inner = listed[1];
  for (char c : String("/x.txt")) inner.push_back(static_cast<uint8_t>(c));
  ASSERT_EQ(FSOpen(2, 1, PutBytes(fstest::kName, inner)), FSSuccess);
  EXPECT_EQ(BufferOf(2), B("inner"));
  EXPECT_EQ(cpu_FileTable[2].Info.Name, "x.txt");
  EXPECT_EQ(FSWriteByte(2, 'I'), FSSuccess);
  EXPECT_EQ(FSClose(2), FSSuccess);
  EXPECT_EQ(ReadFile(Root() + "d\xFC/x.txt"), B("Inner"));
  // A dialog browses by the shown path: "dü/".
  f_CatEmpty();
  f_CatLoad(Root() + "d\xC3\xBC/", false, false, false, "");
  EXPECT_EQ(f_CatState, 1);
  ASSERT_EQ(f_CatList.size(), 1u);
  EXPECT_EQ(getbinaryfromfile(Root() + "d\xC3\xBC/x.txt"), B("Inner"));
}

TEST_F(FileSystemTest, PickedFoldersAreReachableToo) {
  const String picked = Outside() + "picked/";
  MakeFolder(picked);
  WriteFile(picked + "x.txt", B("x"));
  EXPECT_FALSE(FSConfinePath(picked + "x.txt"));
  FSAllowFolder(picked);
  const std::optional<HostFile> file = FSConfinePath(picked + "x.txt");
  ASSERT_TRUE(file);
  EXPECT_EQ(getbinaryfromfile(*file), B("x"));
  EXPECT_EQ(hostkind(*FSConfinePath(picked)), HostKind::Folder);
  EXPECT_EQ(hostkind(*FSConfinePath(picked.substr(0, picked.size() - 1))), HostKind::Folder);
  EXPECT_FALSE(FSConfinePath(Outside() + "other.txt"));
  EXPECT_EQ(hostkind(*FSConfinePath(picked + "../other.txt")), HostKind::Outside);
}

// Many different picks keep a bounded number of handles open, and every
// picked folder stays reachable.
TEST_F(FileSystemTest, ManyPickedFoldersStayReachableWithoutRunningOutOfHandles) {
  const auto openHandles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto before = openHandles();
  for (int i = 0; i < 300; ++i) {
    const String folder = Outside() + "p" + std::to_string(i) + "/";
    MakeFolder(folder);
    WriteFile(folder + "x.txt", B(std::to_string(i)));
    FSAllowFolder(folder);
  }
  EXPECT_EQ(FSPickedFolders().size(), 300u);
  EXPECT_LE(openHandles() - before, 80);
  for (int i = 0; i < 300; i += 7) {
    const std::optional<HostFile> file = FSConfinePath(Outside() + "p" + std::to_string(i) + "/x.txt");
    ASSERT_TRUE(file) << i;
    EXPECT_EQ(getbinaryfromfile(*file), B(std::to_string(i)));
  }
  EXPECT_LE(openHandles() - before, 80);
}

TEST_F(FileSystemTest, AFolderPickedAThousandTimesIsKeptOnce) {
  const String picked = Outside() + "picked/";
  MakeFolder(picked);
  for (int pass = 0; pass < 1000; ++pass) FSAllowFolder(picked);
  // The same folder by another spelling is the same folder.
  FSAllowFolder(Outside() + "picked");
  FSAllowFolder(Outside() + "./picked/");
  EXPECT_EQ(FSPickedFolders(), std::vector<String>{picked});
  FSAllowFolder(Outside());
  EXPECT_EQ(FSPickedFolders(), (std::vector<String>{picked, Outside()}));
}

TEST_F(FileSystemTest, PrefixChangesOnlyToExistingFoldersInside) {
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
      const String shown = c.prefix.back() == '\n' ? c.prefix.substr(0, c.prefix.size() - 1) + "\\x0A" : c.prefix;
      EXPECT_EQ(log.lines(), std::vector<std::string>{"FSSetPrefix: Folder „" + shown + "“ does not exist."});
    }
  }
}

TEST_F(FileSystemTest, FileCallsCannotReachOutside) {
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
