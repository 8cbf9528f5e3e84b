// Pipes, sockets and devices inside the root folder: every call that reads
// or replaces a file refuses them at once and leaves them as they are.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>

#include "filesystem/fs_fixture.h"
#include "filesystem/whole_file_calls.h"
#include "tools/hostfile.h"

namespace {

using fstest::kResult;

class NonRegularFilesTest : public fstest::FileSystemTest {
 protected:
  // The pipes, sockets and devices that could be made here, by name.
  std::vector<String> MakeNonRegularFiles() {
    std::vector<String> made;
    if (mkfifo((Root() + "pipe").c_str(), 0666) == 0) made.push_back("pipe");
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const String socketPath = Root() + "socket";
    if (fd >= 0 && socketPath.size() < sizeof address.sun_path) {
      socketPath.copy(address.sun_path, socketPath.size());
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) made.push_back("socket");
    }
    if (fd >= 0) close(fd);
    // A device node needs the right to make one; without it that row goes.
    if (mknod((Root() + "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) made.push_back("device");
    return made;
  }

  mode_t KindOf(const String& name) const {
    struct stat st;
    return lstat((Root() + name).c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
  }
};

TEST_F(NonRegularFilesTest, CallsRefuseThemAtOnceAndLeaveTheirKind) {
  const std::vector<String> made = MakeNonRegularFiles();
  ASSERT_GE(made.size(), 2u);
  struct Call {
    const char* what;
    std::function<FSResult()> run;
    int64_t error;
  };
  const auto calls = [this](const String& name) {
    return std::vector<Call>{
        {"FSOpen", [=] { return FSOpen(1, 1, PutName(name)); }, 6},
        {"FSBinInfo", [=] { return FSBinInfo(PutName(name), 3, kResult); }, 6},
        {"FSBinLoad", [=] { return FSBinLoad(PutName(name), 0x2000, 5); }, 6},
        {"FSBinRun", [=] { return FSBinRun(PutName(name), 0x2000, "65x", 5); }, 6},
        {"FSBinSave", [=] { return FSBinSave(PutName(name), 0x2000, 0x20FF, 5); }, 25},
        {"FSDelete", [=] { return FSDelete(PutName(name)); }, 6},
    };
  };
  for (const String& name : made) {
    const mode_t kind = KindOf(name);
    for (const Call& call : calls(name)) {
      LogCapture log;
      EXPECT_EQ(call.run(), FSFailure) << call.what << " " << name;
      EXPECT_EQ(FSErrorNumber, call.error) << call.what << " " << name;
      EXPECT_EQ(KindOf(name), kind) << call.what << " " << name;
    }
    EXPECT_FALSE(cpu_FileTable[1].FileIsOpen);

    // The host tools beneath the root folder and by plain path alike.
    for (const HostFile& file : {*FSResolvePath(name), HostFile(Root() + name)}) {
      LogCapture log;
      EXPECT_TRUE(getbinaryfromfile(file).empty()) << name;
      EXPECT_EQ(getstringfromfile(file), "") << name;
      EXPECT_EQ(setbinarytofile(file, B("data")), EINVAL) << name;
      EXPECT_EQ(setstringtofile(file, "data"), EINVAL) << name;
      EXPECT_EQ(KindOf(name), kind) << name;
      EXPECT_EQ(log.lines()[0].rfind("getbinaryfromfile: Error #", 0), 0u) << name;
    }
  }
  // Nothing was left behind beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root()), std::filesystem::directory_iterator()),
            static_cast<ptrdiff_t>(made.size()));
}

}  // namespace
