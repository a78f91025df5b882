// The bundled user's manual: readable at the help screen's width, loaded
// whole, every label it quotes present in the sources, and its hotkey list
// the same as the default mapping's commands; and the player's manual
// (docs/manual.md) kept with it: every label either quotes is in the
// sources, and every label the help screen quotes is in the manual.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/keymap.h"
#include "menus/help_text.h"
#include "menus/help_viewer.h"

namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> manual_lines() {
  std::istringstream in(read_all(std::string(CV_DATA_DIR) + "/help.txt"));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Every source file, where labels are written in quotes.
std::string label_corpus() {
  std::string all;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(CV_SOURCE_DIR) + "/src")) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) all += read_all(entry.path());
  }
  return all;
}

TEST(HelpManual, IsBundledAndFitsTheHelpScreen) {
  const std::vector<std::string> lines = manual_lines();
  ASSERT_GT(lines.size(), 100u) << "help.txt missing from the data directory";
  EXPECT_LT(lines.size(), static_cast<size_t>(kHelpMaxLines));
  EXPECT_TRUE(read_all(std::string(CV_DATA_DIR) + "/help.txt") ==
              read_all(std::string(CV_SOURCE_DIR) + "/assets/help/help.txt"))
      << "the bundled help.txt differs from assets/help/help.txt";
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    EXPECT_LE(line.size(), static_cast<size_t>(kHelpColumns)) << "line " << n + 1 << " is cut";
    for (char c : line)
      EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << n + 1 << ": byte " << int(c);
    EXPECT_EQ(std::count(line.begin(), line.end(), '"') % 2, 0)
        << "line " << n + 1 << ": a quote is not closed on its line";
  }
}

TEST(HelpManual, LoadsWhole) {
  char old_dir[4096];
  ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
  ASSERT_EQ(chdir(CV_DATA_DIR), 0);
  help_text_forget();
  load_help_text();
  EXPECT_EQ(help_line_count, static_cast<int>(manual_lines().size()));
  help_text_forget();
  EXPECT_EQ(chdir(old_dir), 0);
}

// The texts between pairs of double quotes on a line.
std::vector<std::string> quoted(const std::string& line) {
  std::vector<std::string> out;
  size_t open = line.find('"');
  while (open != std::string::npos) {
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos) break;
    out.push_back(line.substr(open + 1, close - open - 1));
    open = line.find('"', close + 1);
  }
  return out;
}

std::vector<std::string> player_manual_lines() {
  std::istringstream in(read_all(std::string(CV_SOURCE_DIR) + "/docs/manual.md"));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(HelpManual, ThePlayersManualQuotesOnlyRealLabelsAndEveryOneOfTheHelpScreens) {
  const std::string corpus = label_corpus();
  const std::vector<std::string> manual = player_manual_lines();
  ASSERT_GT(manual.size(), 100u) << "docs/manual.md missing";
  std::set<std::string> in_manual;
  for (const std::string& line : manual)
    for (const std::string& label : quoted(line)) {
      in_manual.insert(label);
      EXPECT_NE(corpus.find("\"" + label), std::string::npos) << "no label \"" << label << "\"";
    }
  for (const std::string& line : manual_lines())
    for (const std::string& label : quoted(line))
      EXPECT_TRUE(in_manual.count(label)) << "\"" << label << "\" of help.txt is not in the manual";
}

TEST(HelpManual, EveryQuotedLabelExists) {
  const std::string corpus = label_corpus();
  int labels = 0;
  for (const std::string& line : manual_lines()) {
    for (const std::string& label : quoted(line)) {
      ++labels;
      EXPECT_FALSE(label.empty()) << line;
      EXPECT_NE(corpus.find("\"" + label), std::string::npos) << "no label \"" << label << "\"";
    }
  }
  EXPECT_GT(labels, 50);
}

// The physical button a hotkey line names, as the key map's row: with the
// direction swap off (the default) the d-pad uses the stick's rows.
int row_of(const std::string& button) {
  const char* names[] = {"Y", "B", "X", "A"};
  for (int i = 0; i < 4; ++i)
    if (button == names[i]) return kButtonY + i;
  const char* pad[] = {"UP", "RIGHT", "DOWN", "LEFT"};
  for (int i = 0; i < 4; ++i)
    if (button == pad[i]) return kButtonJoyUp + i;
  return -1;
}

int32_t code_of(const std::string& name) {
  for (const KeyCodeName& k : kKeyCodeNames)
    if (k.name == name) return k.code;
  return -1;
}

// A hotkey line: "<trigger> + <button>", spaces, then the quoted command.
struct Hotkey {
  int layer;
  std::string button, command;
};

bool parse_hotkey(const std::string& line, Hotkey& out) {
  for (int layer : {kLayerL, kLayerR}) {
    const std::string lead = layer == kLayerL ? "LTRIGGER + " : "RTRIGGER + ";
    const size_t at = line.find(lead);
    if (at == std::string::npos) continue;
    size_t p = at + lead.size();
    const size_t end = line.find(' ', p);
    if (end == std::string::npos) return false;
    out.layer = layer;
    out.button = line.substr(p, end - p);
    p = line.find_first_not_of(' ', end);
    if (p == std::string::npos || line[p] != '"') return false;
    const size_t close = line.find('"', p + 1);
    if (close == std::string::npos) return false;
    out.command = line.substr(p + 1, close - p - 1);
    return out.command.rfind("C_", 0) == 0;
  }
  return false;
}

TEST(HelpManual, TheHotkeysAreTheDefaultMappingsCommands) {
  std::set<std::pair<int, int>> named;  // (layer, row)
  for (const std::string& line : manual_lines()) {
    Hotkey h;
    if (!parse_hotkey(line, h)) continue;
    const int row = row_of(h.button);
    ASSERT_GE(row, 0) << line;
    EXPECT_EQ(kDefaultKeyMap.layer[h.layer][row], code_of(h.command)) << line;
    named.insert({h.layer, row});
  }
  EXPECT_FALSE(named.empty());
  // And every command of the default trigger layers is listed.
  for (int layer : {kLayerL, kLayerR}) {
    for (int row = 0; row < kButtonCount; ++row) {
      const int32_t code = kDefaultKeyMap.layer[layer][row];
      if (code < kFirstCommand || code > kLastCommand) continue;
      EXPECT_TRUE(named.count({layer, row}))
          << key_code_name(code) << " of layer " << layer << " is not in the manual";
    }
  }
}

}  // namespace
