/*
 * Console output, halting and exit handlers for an emulated program. Halt unwinds by throwing
 * ProgramHalt, which RunProgram turns into the exit code before it runs the ExitChain.
 */
#include "platform/program.h"

#include <ostream>

#include "platform/dos_error.h"

namespace px {

void Console::Line(std::string_view text) {
  *out_ << text << "\r\n";
  out_->flush();
}

void Console::Text(std::string_view text) {
  *out_ << text;
  out_->flush();
}

void Console::Return() {
  *out_ << '\r';
  out_->flush();
}

void Halt(int exit_code) { throw ProgramHalt{exit_code}; }

void RuntimeErrorStop(Console& console, const DosResult& failure) {
  std::string line = "Runtime error " + std::to_string(failure.error());
  if (!failure.place().empty()) {
    line += " at ";
    line += failure.place();
  }
  line += '.';
  console.Line(line);
  Halt(failure.error());
}

void ExitChain::Install(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }

void ExitChain::Run() {
  // Each handler first puts back the one installed before it, so the chain
  // goes on even when a handler itself halts.
  while (!handlers_.empty()) {
    // Taken off the list before it is called, so a handler that halts is not run again and one
    // that installs another has that one run next. Its halt code is dropped; RunProgram keeps the
    // code of the body.
    auto handler = std::move(handlers_.back());
    handlers_.pop_back();
    try {
      handler();
    } catch (const ProgramHalt&) {
    }
  }
}

int RunProgram(ExitChain& chain, const std::function<int()>& body) {
  int code = 0;
  try {
    code = body();
  } catch (const ProgramHalt& halt) {
    code = halt.exit_code;
  }
  chain.Run();
  return code;
}

}  // namespace px
