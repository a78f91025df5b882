// Fuzz target: the help text loader and the editor's text loader, on the
// same bytes.
#include <fcntl.h>
#include <unistd.h>

#include "fuzz/fuzz_file.h"
#include "menus/editor/editor_context.h"
#include "menus/editor/editor_file.h"
#include "menus/editor/editor_text.h"
#include "menus/help_text.h"

namespace {

// One editor for every input, as the program has one for its whole run.
EditorContext ed;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The help text has a fixed name in the current directory, which is
  // changed only around its load (corpus paths may be relative).
  static const int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0) __builtin_trap();
  fuzz_file("help.txt", data, size);
  if (chdir(fuzz_dir().c_str()) != 0) __builtin_trap();
  help_text_forget();
  load_help_text();
  if (fchdir(home) != 0) __builtin_trap();
  if (help_line_count < 0 || help_line_count > kHelpMaxLines) __builtin_trap();
  help_text_forget();

  std::string path = fuzz_file("comment.txt", data, size);
  if (load_text(ed, path.c_str()) == 0 &&
      (ed.text.line_count < 1 || ed.text.line_count > kEditorMaxLines))
    __builtin_trap();
  return 0;
}
