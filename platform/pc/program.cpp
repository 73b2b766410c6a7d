/*
 * Carries a program's text output and its ways to end. Halt and RuntimeErrorStop leave by throwing
 * ProgramHalt, which RunProgram turns into an exit code before it runs the ExitChain.
 * FinishStandardOutput then settles the final code by whether the output could be written.
 */
#include "platform/pc/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <ostream>
#include <string>

#include "platform/dos/dos_error.h"

namespace px {

void Console::Line(std::string_view text) { *out_ << text << "\r\n"; }

void Console::Text(std::string_view text) { *out_ << text; }

void Console::Return() { *out_ << '\r'; }

void Console::Flush() { out_->flush(); }

std::string Console::Shown(std::string_view text) const {
  std::string shown(text);
  if (terminal_) {
    for (char& c : shown) {
      // Without the cast, bytes from 128 up would be negative where char is signed and would turn
      // into '?' too.
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
  }
  return shown;
}

int FinishStandardOutput(std::string_view program, int exit_code, int failed_errno) {
  // Cleared so that an error left by some earlier call is not taken for the flush's.
  errno = 0;
  std::cout.flush();  // through to stdout, whose flush sets errno when it fails
  const bool flushed = std::fflush(stdout) == 0;
  const int why = errno != 0 ? errno : failed_errno;
  // ferror also catches a write that failed earlier, when this last flush had nothing left to fail
  // on.
  if (flushed && std::ferror(stdout) == 0) return exit_code;
  if (why == EPIPE) return exit_code;
  std::string line(program);
  line += ": cannot write standard output: ";
  line += why != 0 ? std::strerror(why) : "write error";
  line += '\n';
  std::fputs(line.c_str(), stderr);
  // The run's own failure wins: 3 stays 3, and only 0 becomes the short write code.
  return exit_code != 0 ? exit_code : kDosShortWrite;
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
  console.Flush();
  Halt(failure.error());
}

void ExitChain::Install(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }

void ExitChain::Run() {
  // Each handler first puts back the one installed before it, so the chain
  // goes on even when a handler itself halts.
  while (!handlers_.empty()) {
    // Moved out and removed before the call, so a handler that halts is not run again.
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
  // Run swallows a handler's halt, so the code stays the one the body gave.
  chain.Run();
  return code;
}

}  // namespace px
