#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_result.h"

// Program services of the old machine: standard output with CR LF line ends,
// the chain of end-of-program routines, and the ways a program ends early.
namespace px {

// Standard output as the programs write it: every line ends with CR LF.
// Nothing is flushed a line: the machine flushes before it waits for input,
// the run-time error stop before it ends the program, the C++ run-time at exit.
class Console {
 public:
  explicit Console(std::ostream& out) : out_(&out) {}
  void Line(std::string_view text = {});  // text, CR, LF
  void Text(std::string_view text);       // text alone
  void Return();                          // CR without LF
  void Flush();
  std::ostream& stream() { return *out_; }

  // Text that comes from files (names, descriptions) as it is shown: on a
  // terminal, control characters become '?' so no byte of a file can move the
  // cursor or fake a line; elsewhere the stored bytes go out unchanged.
  std::string Shown(std::string_view text) const;
  void set_terminal(bool terminal) { terminal_ = terminal; }

 private:
  std::ostream* out_;
  bool terminal_ = false;
};

// Ends a run's standard output: flushes it and checks that every write
// succeeded. A failed write (a full disk, /dev/full) gives a line on standard
// error and exit code 101 when the run had none of its own; a reader that
// went away (a closed pipe) ends it quietly.
// failed_errno is the error of a write the caller saw fail before (0 for none).
int FinishStandardOutput(std::string_view program, int exit_code, int failed_errno = 0);

// Thrown to end the program at once with an exit code, as Halt did; caught by
// RunProgram, which runs the exit chain. Library code below the programs never
// catches it.
struct ProgramHalt {
  int exit_code;
};

[[noreturn]] void Halt(int exit_code);

// The run-time error stop for a failed operation: "Runtime error N at PLACE."
// on the console, then the program ends with exit code N.
[[noreturn]] void RuntimeErrorStop(Console& console, const DosResult& failure);

// Routines run at every end of a program, normal or not, the last installed
// first (each installed handler chains to the one before it).
class ExitChain {
 public:
  void Install(std::function<void()> handler);
  void Run();  // runs and clears the chain

 private:
  std::vector<std::function<void()>> handlers_;
};

// Runs body, turning a ProgramHalt into its exit code, and runs the exit
// chain at the end either way.
int RunProgram(ExitChain& chain, const std::function<int()>& body);

}  // namespace px
