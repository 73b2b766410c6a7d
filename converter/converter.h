#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "converter/file_names.h"
#include "iconfile/icon_files.h"
#include "platform/pc/machine.h"
#include "platform/pc/program.h"
#include "screenkit/graph/graph.h"

// REGLYPH: remakes ICN files from their ICS sources for the adapter of the
// machine it runs on. Each icon is drawn at actual size at the screen centre
// and captured with GetImage, so the image block is in the adapter's layout.
namespace px {

inline constexpr std::string_view kReglyphBanner = "REGLYPH Icon Converter version 1.0";

// Exit code of the stop on an ICS file that cannot make a well-formed ICN file
// (a width or height outside 2 to 50, or a name that gives no ICN name of at
// most 12 characters): DOS error 0Dh, "data invalid". No file error has it.
inline constexpr int kInvalidIconExit = 13;

// Prints the usage text and ends the program with exit code 1.
[[noreturn]] void ShowReglyphUsage(Console& console);

// At most how many converted files are flushed and put in place together.
// Each holds a descriptor until then: FilesPerBatch keeps a batch within half
// the open-file limit, and this within the temporary files an interrupt
// removes.
inline constexpr size_t kMostFilesPerCommit = 200;

class Converter {
 public:
  Converter(Machine& machine, Graph& graph);

  // Registers the linked-in drivers and detects the adapter's driver and
  // highest mode; done before the command line is looked at.
  void Start();
  // The main sequence over the expanded table: usage when it is empty,
  // a line on errors for each pattern that matched nothing, graphics, one
  // ConvertIcon an entry with its progress line, the wait for a key (only
  // when there is a keyboard to press one). Returns the exit code: 0; 5 when
  // an ICN file at another user's link was refused (named on a line of its
  // own, the others still converted); else 1 when a pattern matched nothing.
  // Every other end is a Halt.
  int Run(const FileNameTable& table, std::ostream& errors);
  // Reads the entry's ICS file, draws it at the centre, captures it and
  // writes its ICN file into the current directory.
  void ConvertIcon(const FileEntry& entry);

 private:
  // The ICN file's name for the entry, or a stop when none can be formed.
  std::string OutputName(const FileEntry& entry);
  // Shows the progress line in place of the one shown before.
  void ShowProgress(const std::string& line);
  // Puts the ICN files written so far in place; a failure is a stop.
  void CommitWritten();
  // Every stop of a run first puts in place the files converted before it.
  [[noreturn]] void Stop(const DosResult& failure);
  [[noreturn]] void StopInvalid(const std::string& line);

  Machine& machine_;
  Graph& graph_;
  int driver_ = 0;
  int mode_ = 0;
  int centre_x_ = 0;
  int centre_y_ = 0;
  // Refilled for every file.
  IconRecord ics_;
  // ICN files written but not yet renamed over their targets: one flush to
  // the disk for a group of files instead of one a file.
  FileBatch written_;
  size_t files_per_commit_ = FilesPerBatch(kMostFilesPerCommit);
  bool refused_ = false;
  std::string progress_;  // the progress line on the screen, empty before the first
};

// The whole program over a machine and an expanded table: Start and Run.
// Every end, a stop included, comes back as the exit code.
int RunConverter(Machine& machine, Graph& graph, const FileNameTable& table, std::ostream& errors);

// Whether a run over the table goes as far as graphics (and so needs the host
// display): some pattern matched something to convert.
bool ReachesGraphics(const FileNameTable& table);

}  // namespace px
