/*
 * Checks sysbeep on the headless host. With a sound file in a fresh resources folder, sysbeep
 * plays that sound unless one is still playing. Without the file, each call beeps the system
 * instead.
 */
#include "tools/bell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/host_headless.h"

namespace {

// A resources folder of its own, with or without the bell sound.
String resourcesFolder(bool withSound) {
  // mkdtemp rewrites the X's in place, so the template must be a writable array; if it fails, the
  // returned folder is empty.
  char tmpl[] = "/tmp/korvel-bell-XXXXXX";
  if (!mkdtemp(tmpl)) return "";
  const String folder = String(tmpl) + "/";
  if (withSound) std::ofstream(folder + "sysbeep.aif") << "FORM";
  host_SetResourcesFolder(folder);
  return folder;
}

}  // namespace

TEST(Bell, PlaysTheSoundUnlessItIsStillPlaying) {
  const String folder = resourcesFolder(true);
  HostHeadless& h = *host_Headless();
  EXPECT_EQ(g_SysBeepSound, nullptr);  // loaded on first use
  sysbeep();
  EXPECT_NE(g_SysBeepSound, nullptr);
  EXPECT_EQ(h.SoundPlayCount(), 1);
  h.SetSoundPlaying(true);
  // Ignored while the host reports a sound playing: neither SoundPlayCount nor BellCount grows.
  sysbeep();
  EXPECT_EQ(h.SoundPlayCount(), 1);
  h.SetSoundPlaying(false);
  sysbeep();
  EXPECT_EQ(h.SoundPlayCount(), 2);
  EXPECT_EQ(h.SystemBeepCount(), 0);
  EXPECT_EQ(h.BellCount(), 2);
  std::filesystem::remove_all(folder);
}

TEST(Bell, WithoutTheSoundTheSystemBeeps) {
  const String folder = resourcesFolder(false);
  HostHeadless& h = *host_Headless();
  sysbeep();
  sysbeep();
  EXPECT_EQ(g_SysBeepSound, nullptr);
  EXPECT_EQ(h.SystemBeepCount(), 2);
  EXPECT_EQ(h.SoundPlayCount(), 0);
  std::filesystem::remove_all(folder);
}
