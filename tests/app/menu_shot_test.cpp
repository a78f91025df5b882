// The scripted run's main-menu shot (CVEMU_MENU_SHOT): the real program,
// started in a copy of the bundled data directory, reaches its main menu,
// writes the screen as a 400x240 picture and ends with status 0.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;

int run_in(const std::string& dir, const std::string& shot) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(99);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("CVEMU_MENU_SHOT", shot.c_str(), 1);
#ifdef CV_EMULATOR
    execl(CV_EMULATOR, CV_EMULATOR, CV_BINARY_DIR "/cvemu", static_cast<char*>(nullptr));
#else
    execl(CV_BINARY_DIR "/cvemu", "cvemu", static_cast<char*>(nullptr));
#endif
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MenuShot, TheProgramReachesItsMainMenuAndEndsWithStatus0) {
  for (const char* f : {"coleco.rom", "default.rom"})
    if (!fs::exists(fs::path(CV_DATA_DIR) / f)) GTEST_SKIP() << f << " is not built";
  char pattern[] = "/tmp/cv_menu_shot_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  fs::copy(CV_DATA_DIR, dir, fs::copy_options::recursive);
  const std::string shot = dir + "/menu.png";
  EXPECT_EQ(run_in(dir, shot), 0);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << shot;
  EXPECT_EQ(image.width, 400u);
  EXPECT_EQ(image.height, 240u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  // A drawn menu, not a blank or one-colour screen: its background picture
  // and its text give many colours.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
  EXPECT_GT(colours.size(), 8u);
  fs::remove_all(dir);
}

}  // namespace
