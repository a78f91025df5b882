// Fuzz target: the headless runner's input-script reader. A script it
// accepts must hold its steps in frame order.
#include <string_view>
#include <vector>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<InputStep> steps;
  ScriptResult r =
      parse_input_script(std::string_view(reinterpret_cast<const char*>(data), size), steps);
  for (size_t i = 1; i < steps.size(); ++i)
    if (steps[i].frame < steps[i - 1].frame) __builtin_trap();
  if (r.error != ScriptError::kNone && r.line == 0) __builtin_trap();
  input_script_error_text(r.error);
  return 0;
}
