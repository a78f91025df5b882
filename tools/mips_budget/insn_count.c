/* Instruction counter for qemu's plugin interface (user-mode emulation).
 * Every guest instruction executed adds one to a counter (an inline add,
 * so the count is exact); at exit the total is printed as
 *   insns: <total>
 * With the argument marks=ADDR[:ADDR...] (hexadecimal guest addresses,
 * usually function entries) each execution of an instruction at one of
 * them also prints
 *   mark: <addr> <count before that instruction>
 * so the cost of the code between two marks is the difference.
 * One counter for all threads: a second guest thread's instructions count
 * too, in whatever order the threads run. */
#include <inttypes.h>
#include <qemu-plugin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

QEMU_PLUGIN_EXPORT int qemu_plugin_version = QEMU_PLUGIN_VERSION;

enum { kMaxMarks = 16 };

static uint64_t insns;
static uint64_t marks[kMaxMarks];
static int mark_count;

static void at_mark(unsigned int vcpu, void* udata) {
  (void)vcpu;
  char line[64];
  snprintf(line, sizeof line, "mark: %" PRIx64 " %" PRIu64 "\n", (uint64_t)(uintptr_t)udata, insns);
  qemu_plugin_outs(line);
}

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  size_t n = qemu_plugin_tb_n_insns(tb);
  for (size_t i = 0; i < n; ++i) {
    struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
    uint64_t addr = qemu_plugin_insn_vaddr(insn);
    for (int m = 0; m < mark_count; ++m) {
      if (marks[m] == addr)
        qemu_plugin_register_vcpu_insn_exec_cb(insn, at_mark, QEMU_PLUGIN_CB_NO_REGS,
                                               (void*)(uintptr_t)addr);
    }
    qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &insns, 1);
  }
}

static void at_exit(qemu_plugin_id_t id, void* p) {
  (void)id;
  (void)p;
  char line[64];
  snprintf(line, sizeof line, "insns: %" PRIu64 "\n", insns);
  qemu_plugin_outs(line);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                           char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "marks=", 6) != 0) return -1;
    char* p = argv[i] + 6;
    while (*p != '\0' && mark_count < kMaxMarks) {
      char* end;
      marks[mark_count++] = strtoull(p, &end, 16);
      if (end == p) return -1;
      p = *end == ':' ? end + 1 : end;
    }
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
  qemu_plugin_register_atexit_cb(id, at_exit, NULL);
  return 0;
}
