// HOOK21.EXE LOG ENV RULE PROGRAM @TAIL: runs PROGRAM through DOS's EXEC
// with the environment in the file ENV (NAME=value strings, each ended by
// a NUL, and a NUL after the last) and the command tail in the file TAIL
// (up to 126 bytes, which a batch line that starts HOOK21 could not pass
// on), with an INT 21h hook in front of DOS, for the DOS tests. The hook
// writes to the file LOG a line for each open, create, delete, rename and
// write the program makes, and at the end how it ended ("exit 0 1": a
// normal end with ERRORLEVEL 1). HOOK21 itself ends with the program's
// ERRORLEVEL.
//
// RULE is "-" for none, or one of
//   FAIL,FN,N,ERROR,NAME  the N-th call of function FN (hex; ** for any
//                         file call) on a path that holds NAME (or, for a
//                         call on a handle, on a file's handle) fails with
//                         ERROR (hex)
//   BREAK,FN,N,NAME       at that call, Ctrl-C: INT 23h, as DOS raises it
//   CRIT,FN,N,CODE,NAME   at that call, a critical error: INT 24h with DI
//                         = CODE (0: a write-protected disk), and the call
//                         fails as DOS fails it when the handler says so
//   PROFILE,DIVISOR       no call touched; the timer's 1,193,182 Hz
//                         divided by DIVISOR, each tick counting where in
//                         its code the program was (bench/dos_profile.sh):
//                         "profile OFFSET COUNT" lines in LOG, one for each
//                         16 bytes of code, and for the first 512 ticks
//                         a "stack OFFSET RETURN..." line: where it was,
//                         and the return address of each call under way,
//                         along the chain of frame pointers
//   TRACE                 no call touched; from the program's first DOS
//                         call on, each instruction it runs in its own code
//                         traps (the trap flag) and is counted where it
//                         stands, a string instruction's every step too:
//                         "profile OFFSET COUNT" lines as for PROFILE,
//                         which at a fixed cycle rate DOSBox takes as its
//                         cost (bench/dos_trace.sh)
//   TRACE,OFFSET          the same, and for the function at OFFSET (hex)
//                         how often each place called it: "called OFFSET
//                         COUNT" lines, a return address each
// Writes to handles 0 to 4 (the console, standard output) never match.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_calls.h"

using namespace vemo::platform::dos;

extern "C" {
// The hook's own stack, on which it decides what to do with each call.
alignas(4) char hook_stack[2048];
// The caller's stack while the hook decides.
std::uint16_t hook_caller_ss = 0;
std::uint16_t hook_caller_sp = 0;
// What the hook does with the call: see Action.
std::uint16_t hook_action = 0;
std::uint16_t hook_error = 0;
std::uint16_t hook_critical_code = 0;
std::uint16_t hook_decide();
}

// The hook, entered by INT 21h from any program with its own DS and SS.
// It saves the caller's registers on the caller's stack, decides on its
// own stack, and then passes the call on to DOS, fails it, or raises Ctrl-C
// or a critical error first. What it must keep across the switch back
// lives in the code segment, which is the same for every caller.
asm(R"(
        .text
        .code16
        .globl hook21_entry
hook21_entry:
        push %ds
        push %es
        pushal
        mov %cs:vemo_data_segment, %ax
        mov %ax, %ds
        mov %ss, hook_caller_ss
        mov %sp, hook_caller_sp
        cli
        mov %ax, %ss
        movl $hook_stack + 2048, %esp
        sti
        mov %ax, %es
        cld
        calll hook_decide
        mov hook_action, %ax
        mov %ax, %cs:hook_action_cs
        mov hook_error, %ax
        mov %ax, %cs:hook_error_cs
        mov hook_critical_code, %ax
        mov %ax, %cs:hook_code_cs
        cli
        mov hook_caller_ss, %ss
        movzwl hook_caller_sp, %esp
        sti
        popal
        pop %es
        pop %ds
        cmpw $1, %cs:hook_action_cs
        je hook21_fail
        cmpw $2, %cs:hook_action_cs
        je hook21_break
        cmpw $3, %cs:hook_action_cs
        je hook21_critical
hook21_chain:
        cmpw $0, %cs:trace_on_cs
        je 1f
        push %bp
        push %ax
        mov %sp, %bp
        mov 6(%bp), %ax
        push %bx
        mov %cs, %bx
        cmp %bx, %ax
        pop %bx
        je 2f
        orw $0x100, 8(%bp)
2:
        pop %ax
        pop %bp
1:
        ljmp *%cs:hook_old_vector
hook21_break:
        int $0x23
        jmp hook21_chain
hook21_critical:
        push %di
        push %bp
        push %si
        mov %cs:hook_code_cs, %di
        xor %bp, %bp
        xor %si, %si
        mov $0x3902, %ax
        int $0x24
        pop %si
        pop %bp
        pop %di
        movw $0x53, %cs:hook_error_cs
hook21_fail:
        mov %cs:hook_error_cs, %ax
        sti
        stc
        lret $2
        .globl hook_old_vector
hook_old_vector:
        .word 0, 0

        # The trap after each instruction of a traced program: counted
        # where it stands. This program's own code is not traced.
        .globl hook01_entry
hook01_entry:
        push %bx
        push %bp
        push %ds
        mov %sp, %bp
        push %ax
        mov %cs, %ax
        cmp %ax, 8(%bp)
        pop %ax
        je 1f
        mov %cs:vemo_data_segment, %bx
        mov %bx, %ds
        mov 6(%bp), %bx
        cmp %cs:trace_target_cs, %bx
        jne 3f
        # At the function followed: where it was called from, the return
        # address that the call left on the program's stack.
        pushal
        mov 12(%bp), %ax
        cld
        calll trace_called_from
        popal
        mov 6(%bp), %bx
3:
        shr $4, %bx
        shl $1, %bx
        incw profile_counts(%bx)
        jmp 2f
1:
        andw $0xFEFF, 10(%bp)
2:
        pop %ds
        pop %bp
        pop %bx
        iret

        .globl hook08_entry
hook08_entry:
        push %ax
        push %bx
        push %bp
        push %ds
        mov %sp, %bp
        mov %cs:vemo_data_segment, %ax
        mov %ax, %ds
        mov 10(%bp), %ax
        mov %cs, %bx
        cmp %bx, %ax
        je 1f
        mov 8(%bp), %bx
        shr $4, %bx
        shl $1, %bx
        incw profile_counts(%bx)
        # The calls under way, for the first samples: where it was, then
        # each frame's return address along the chain of saved frame
        # pointers on the program's stack, 0 after the last.
        push %si
        push %cx
        push %di
        mov profile_sampled, %di
        cmp $512, %di
        jae 5f
        incw profile_sampled
        shl $5, %di
        add $profile_samples, %di
        mov 8(%bp), %ax
        mov %ax, (%di)
        mov 2(%bp), %si
        mov $15, %cx
4:
        add $2, %di
        test %si, %si
        jz 5f
        mov %ss:4(%si), %ax
        mov %ax, (%di)
        mov %ss:(%si), %ax
        cmp %si, %ax
        jbe 5f
        mov %ax, %si
        loop 4b
5:
        pop %di
        pop %cx
        pop %si
        jmp 2f
1:
        incw profile_own
2:
        mov %cs:profile_divisor_cs, %ax
        add %ax, %cs:profile_ticks_cs
        jc 3f
        mov $0x20, %al
        out %al, $0x20
        pop %ds
        pop %bp
        pop %bx
        pop %ax
        iret
3:
        pop %ds
        pop %bp
        pop %bx
        pop %ax
        ljmp *%cs:hook08_old_vector
        .globl hook08_old_vector
hook08_old_vector:
        .word 0, 0
        .globl trace_on_cs
trace_on_cs:
        .word 0
        .globl trace_target_cs
trace_target_cs:
        .word 0xFFFF
        .globl profile_divisor_cs
profile_divisor_cs:
        .word 0
profile_ticks_cs:
        .word 0
hook_action_cs:
        .word 0
hook_error_cs:
        .word 0
hook_code_cs:
        .word 0
exec_saved_ss:
        .word 0
exec_saved_sp:
        .word 0
        .code16gcc
)");

extern "C" {
void hook21_entry();
extern std::uint16_t hook_old_vector[2];
// The sampler: the program's ticks in each 16 bytes of its code, and the
// ticks that came while this program ran.
void hook08_entry();
void hook01_entry();
std::uint16_t profile_counts[4096];
// The first ticks' places, with the return addresses of the calls under
// way, 16 words a tick.
std::uint16_t profile_samples[512][16];  // 512: as the sampler counts
std::uint16_t profile_sampled = 0;
std::uint16_t profile_own = 0;
// TRACE,OFFSET: the places that called the function followed, and how
// often each, in the sampler's room (a pair of words each).
void trace_called_from(std::uint16_t return_address) {
  auto* pairs = &profile_samples[0][0];
  for (std::uint16_t i = 0; i < profile_sampled; ++i) {
    if (pairs[2 * i] == return_address) {
      ++pairs[2 * i + 1];
      return;
    }
  }
  if (profile_sampled == 512 * 8) return;
  pairs[2 * profile_sampled] = return_address;
  pairs[2 * profile_sampled + 1] = 1;
  ++profile_sampled;
}
}

namespace {

enum Action : std::uint16_t {
  kChain = 0,
  kFail = 1,
  kBreak = 2,
  kCritical = 3
};

struct Rule {
  Action action = kChain;
  std::uint8_t function = 0;
  bool any_function = false;
  int nth = 0;
  std::uint16_t value = 0;  // the error, or the critical error's code
  std::string name;
};

Rule rule;
int matched = 0;
bool watching = false;
std::string log_text;

// The caller's registers as the hook pushed them: PUSHAD's eight, then
// ES, then DS.
std::uint16_t caller_word(std::uint16_t offset) {
  return read_far_word(hook_caller_ss,
                       static_cast<std::uint16_t>(hook_caller_sp + offset));
}
std::uint16_t caller_ax() { return caller_word(28); }
std::uint16_t caller_bx() { return caller_word(16); }
std::uint16_t caller_cx() { return caller_word(24); }
std::uint16_t caller_dx() { return caller_word(20); }
std::uint16_t caller_ds() { return caller_word(34); }

std::string caller_path(std::uint16_t offset) {
  std::string path;
  for (std::uint16_t at = offset; path.size() < 128; ++at) {
    const char c = static_cast<char>(read_far(caller_ds(), at));
    if (c == '\0') break;
    path.push_back(c);
  }
  return path;
}

std::string hex(unsigned value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
  }
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

extern "C" std::uint16_t hook_decide() {
  hook_action = kChain;
  if (!watching) return 0;
  const std::uint16_t ax = caller_ax();
  const auto function = static_cast<std::uint8_t>(ax >> 8);
  std::string subject;
  bool on_a_file = false;
  switch (function) {
    case 0x3C:  // create
    case 0x3D:  // open
    case 0x41:  // delete
    case 0x43:  // attributes
    case 0x5A:  // create a file of a name DOS makes up
    case 0x5B:  // create a file that must not exist yet
      subject = caller_path(caller_dx());
      on_a_file = true;
      log_text += hex(function, 2) + " " + hex(ax & 0xFF, 2) + " " + subject;
      break;
    case 0x56:  // rename
      subject = caller_path(caller_dx());
      on_a_file = true;
      log_text += "56 00 " + subject;
      break;
    case 0x3E:  // close
    case 0x68:  // commit
      on_a_file = caller_bx() > 4;
      if (on_a_file) log_text += hex(function, 2) + " " + hex(caller_bx(), 2);
      break;
    case 0x3F:  // read
    case 0x40:  // write
      on_a_file = caller_bx() > 4;
      if (function == 0x40 && on_a_file) {
        log_text += "40 " + hex(caller_bx(), 2) + " " +
                    std::to_string(caller_cx()) + " bytes";
      }
      break;
    default:
      return 0;
  }
  // Reads are many (a long colour file): logged only where the rule meets
  // one.
  bool logged = on_a_file && function != 0x3F;
  if (rule.action != kChain &&
      (function == rule.function || rule.any_function) && on_a_file &&
      upper(subject).find(rule.name) != std::string::npos &&
      ++matched == rule.nth) {
    hook_action = rule.action;
    hook_error = rule.value;
    hook_critical_code = rule.value;
    if (!logged) log_text += hex(function, 2) + " " + hex(caller_bx(), 2);
    logged = true;
    log_text += rule.action == kFail    ? " - failed"
                : rule.action == kBreak ? " - Ctrl-C"
                                        : " - critical error";
  }
  if (logged) log_text += "\r\n";
  return 0;
}

namespace {

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

unsigned from_hex(std::string_view text) {
  unsigned value = 0;
  for (const char c : text) {
    value = value * 16 +
            static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return value;
}

unsigned from_decimal(std::string_view text) {
  unsigned value = 0;
  for (const char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

// The timer's divisor while profiling; 0 where the rule is another.
std::uint16_t profile_divisor = 0;
// Whether the rule is TRACE.
bool tracing = false;

bool parse_rule(std::string_view text) {
  if (text == "-") return true;
  const std::vector<std::string> parts = split(text, ',');
  if (text == "TRACE") {
    tracing = true;
    return true;
  }
  if (parts.size() == 2 && parts[0] == "TRACE") {
    tracing = true;
    const std::uint16_t target = from_hex(parts[1]);
    asm volatile("movw %w0, %%cs:trace_target_cs" : : "r"(target) : "memory");
    return true;
  }
  if (parts.size() == 2 && parts[0] == "PROFILE") {
    profile_divisor = static_cast<std::uint16_t>(from_decimal(parts[1]));
    return profile_divisor > 0;
  }
  if (parts.size() < 4) return false;
  if (parts[0] == "FAIL" && parts.size() == 5) {
    rule.action = kFail;
    rule.value = static_cast<std::uint16_t>(from_hex(parts[3]));
  } else if (parts[0] == "BREAK" && parts.size() == 4) {
    rule.action = kBreak;
  } else if (parts[0] == "CRIT" && parts.size() == 5) {
    rule.action = kCritical;
    rule.value = static_cast<std::uint16_t>(from_hex(parts[3]));
  } else {
    return false;
  }
  rule.any_function = parts[1] == "**";
  rule.function = static_cast<std::uint8_t>(from_hex(parts[1]));
  rule.nth = static_cast<int>(from_decimal(parts[2]));
  rule.name = upper(parts.back());
  return true;
}

void write_far(std::uint16_t segment, std::uint16_t offset,
               std::uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:(%k2)"
               :
               : "r"(segment), "q"(value),
                 "r"(static_cast<std::uint32_t>(offset))
               : "memory");
}

// The environment for the program, from the file `path`, in a segment of
// its own, read a piece at a time (it may be larger than this program's
// heap); 0 when it cannot be made.
std::uint16_t load_environment(const char* path) {
  const DosResult opened = int21(0x3D00, 0, 0, path);
  if (!opened) return 0;
  // Its size: a seek to the end (AX=4202h) says where that is.
  const DosResult end = int21(0x4202, opened.ax);
  int21(0x4200, opened.ax);
  const std::uint16_t size = end && end.dx == 0 ? end.ax : 0;
  if (size == 0 || size > 0x7F00) return 0;
  const DosResult memory =
      int21(0x4800, static_cast<std::uint16_t>((size + 16) / 16));
  if (!memory) return 0;
  std::uint16_t at = 0;
  char chunk[512];
  for (DosResult got;
       (got = read_file(opened.ax, chunk, sizeof chunk)) && got.ax > 0;) {
    for (std::uint16_t i = 0; i < got.ax; ++i, ++at) {
      write_far(memory.ax, at, static_cast<std::uint8_t>(chunk[i]));
    }
  }
  close_file(opened.ax);
  write_far(memory.ax, at, 0);
  return memory.ax;
}

// DOS's EXEC parameter block: the environment's segment and far pointers
// to the command tail and the two FCBs.
struct [[gnu::packed]] ExecBlock {
  std::uint16_t environment;
  std::uint16_t tail_offset, tail_segment;
  std::uint16_t fcb1_offset, fcb1_segment;
  std::uint16_t fcb2_offset, fcb2_segment;
};

std::uint16_t data_segment() {
  std::uint16_t segment;
  asm volatile("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// Runs `program` (EXEC, AX=4B00h); DOS 2 leaves only CS:IP of the caller,
// so the stack and the segments are put back from the code segment.
std::uint16_t exec(const char* program, ExecBlock* block) {
  std::uint32_t ax = 0x4B00;
  auto dx =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(program));
  auto bx = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block));
  bool carry = false;
  asm volatile(
      "pushl %%ebp\n\t"
      "movw %%ss, %%cs:exec_saved_ss\n\t"
      "movw %%sp, %%cs:exec_saved_sp\n\t"
      "int $0x21\n\t"
      "cli\n\t"
      "movw %%cs:exec_saved_ss, %%ss\n\t"
      "movzwl %%cs:exec_saved_sp, %%esp\n\t"
      "sti\n\t"
      "pushw %%ss\n\t"
      "popw %%ds\n\t"
      "pushw %%ss\n\t"
      "popw %%es\n\t"
      "popl %%ebp"
      : "=@ccc"(carry), "+a"(ax), "+d"(dx), "+b"(bx)
      :
      : "memory", "cc", "ecx", "esi", "edi");
  return carry ? static_cast<std::uint16_t>(ax) : 0;
}

void set_vector(std::uint8_t number, std::uint16_t offset,
                std::uint16_t segment) {
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w1, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(0x2500 | number), "r"(segment),
        "d"(static_cast<std::uint32_t>(offset))
      : "memory", "cc");
}
void set_vector_21(std::uint16_t offset, std::uint16_t segment) {
  set_vector(0x21, offset, segment);
}

// Interrupt vector `number` as DOS has it.
void get_vector(std::uint8_t number, std::uint16_t& offset,
                std::uint16_t& segment) {
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %w1\n\t"
      "popw %%es"
      : "=b"(offset), "=r"(segment)
      : "a"(0x3500 | number)
      : "memory", "cc");
}

// The timer's channel 0 set to divide its 1,193,182 Hz by `divisor` (0:
// by 65,536, the BIOS's 18.2 ticks a second).
void set_timer(std::uint16_t divisor) {
  asm volatile(
      "cli\n\t"
      "movb $0x36, %%al\n\t"
      "outb %%al, $0x43\n\t"
      "movw %w0, %%ax\n\t"
      "outb %%al, $0x40\n\t"
      "movb %%ah, %%al\n\t"
      "outb %%al, $0x40\n\t"
      "sti"
      :
      : "r"(divisor)
      : "eax", "memory");
}

// Counts the ticks of the program's run, each where it came (see
// hook08_entry), the timer running `divisor` times as fast; the BIOS's
// own handler still gets its 18.2 ticks a second, which DOS keeps time by.
void start_profile(std::uint16_t divisor, std::uint16_t code_segment,
                   std::uint16_t& old_offset, std::uint16_t& old_segment) {
  get_vector(0x08, old_offset, old_segment);
  asm volatile(
      "movw %w0, %%cs:hook08_old_vector\n\t"
      "movw %w1, %%cs:hook08_old_vector+2\n\t"
      "movw %w2, %%cs:profile_divisor_cs"
      :
      : "r"(old_offset), "r"(old_segment), "r"(divisor)
      : "memory");
  set_vector(0x08,
             static_cast<std::uint16_t>(
                 reinterpret_cast<std::uintptr_t>(&hook08_entry)),
             code_segment);
  set_timer(divisor);
}

// Ends the count: the timer and the vector as they were.
void end_profile(std::uint16_t old_offset, std::uint16_t old_segment) {
  set_timer(0);
  set_vector(0x08, old_offset, old_segment);
}

// Writes the counts to `log`, a line at a time: there are too many for
// the heap to hold them all at once.
void write_profile(std::uint16_t log) {
  const auto line = [log](const std::string& text) {
    write_file(log, text.data(), static_cast<std::uint16_t>(text.size()));
  };
  for (unsigned i = 0; i < 4096; ++i) {
    if (profile_counts[i] == 0) continue;
    line("profile " + std::to_string(i * 16) + " " +
         std::to_string(profile_counts[i]) + "\r\n");
  }
  if (tracing) {
    const auto* pairs = &profile_samples[0][0];
    for (unsigned i = 0; i < profile_sampled; ++i) {
      line("called " + std::to_string(pairs[2 * i]) + " " +
           std::to_string(pairs[2 * i + 1]) + "\r\n");
    }
    return;
  }
  for (unsigned i = 0; i < profile_sampled; ++i) {
    std::string text = "stack";
    for (const std::uint16_t at : profile_samples[i]) {
      if (at == 0) break;
      text += " " + std::to_string(at);
    }
    line(text + "\r\n");
  }
  line("profile own " + std::to_string(profile_own) + "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || !parse_rule(argv[3])) return 255;
  const std::uint16_t environment = load_environment(argv[2]);
  if (environment == 0) return 254;

  // The command tail: a count, the bytes of the file, and a CR.
  if (argc != 6 || argv[5][0] != '@') return 255;
  std::string tail;
  const DosResult tail_file = int21(0x3D00, 0, 0, argv[5] + 1);
  if (!tail_file) return 254;
  char bytes[127];
  const DosResult got = read_file(tail_file.ax, bytes, 126);
  close_file(tail_file.ax);
  if (got) tail.assign(bytes, got.ax);
  std::string tail_bytes(1, static_cast<char>(tail.size()));
  tail_bytes += tail + "\r";
  static char fcb[37] = {};
  const std::uint16_t ds = data_segment();
  ExecBlock block{
      environment,
      static_cast<std::uint16_t>(
          reinterpret_cast<std::uintptr_t>(tail_bytes.data())),
      ds,
      static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(fcb)),
      ds,
      static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(fcb)),
      ds};

  // The vector DOS had, kept in the code segment for the hook to chain to.
  std::uint16_t old_offset = 0, old_segment = 0;
  asm volatile(
      "pushw %%es\n\t"
      "movw $0x3521, %%ax\n\t"
      "int $0x21\n\t"
      "movw %%es, %w1\n\t"
      "popw %%es"
      : "=b"(old_offset), "=r"(old_segment)
      :
      : "eax", "memory", "cc");
  std::uint16_t code_segment;
  asm volatile("movw %%cs, %0" : "=r"(code_segment));
  asm volatile(
      "movw %w0, %%cs:hook_old_vector\n\t"
      "movw %w1, %%cs:hook_old_vector+2"
      :
      : "r"(old_offset), "r"(old_segment)
      : "memory");
  set_vector_21(static_cast<std::uint16_t>(
                    reinterpret_cast<std::uintptr_t>(&hook21_entry)),
                code_segment);
  std::uint16_t timer_offset = 0, timer_segment = 0;
  if (profile_divisor != 0) {
    start_profile(profile_divisor, code_segment, timer_offset, timer_segment);
  }
  std::uint16_t trap_offset = 0, trap_segment = 0;
  if (tracing) {
    get_vector(0x01, trap_offset, trap_segment);
    set_vector(0x01,
               static_cast<std::uint16_t>(
                   reinterpret_cast<std::uintptr_t>(&hook01_entry)),
               code_segment);
    asm volatile("movw $1, %%cs:trace_on_cs" : : : "memory");
  }
  watching = true;
  const std::uint16_t failed = exec(argv[4], &block);
  watching = false;
  if (profile_divisor != 0) end_profile(timer_offset, timer_segment);
  if (tracing) {
    asm volatile("movw $0, %%cs:trace_on_cs" : : : "memory");
    set_vector(0x01, trap_offset, trap_segment);
  }
  set_vector_21(old_offset, old_segment);

  std::uint16_t ended = 0;
  if (failed != 0) {
    log_text += "exec failed " + std::to_string(failed) + "\r\n";
  } else {
    ended = int21(0x4D00).ax;
    log_text += "exit " + std::to_string(ended >> 8) + " " +
                std::to_string(ended & 0xFF) + "\r\n";
  }
  const DosResult made = int21(0x3C00, 0, 0, argv[1]);
  if (made) {
    write_file(made.ax, log_text.data(),
               static_cast<std::uint16_t>(log_text.size()));
    if (profile_divisor != 0 || tracing) write_profile(made.ax);
    close_file(made.ax);
  }
  return failed != 0 ? 253 : (ended & 0xFF);
}
