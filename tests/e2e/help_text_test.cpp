// The help texts and the refusal of an unknown adapter, byte for byte: they
// are put together from the option and adapter tables.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::RunProgram;

// Adds nothing to the temporary directory fixture; it only gives the test its suite name.
class HelpText : public px::testing::TempDirTest {};

// The editor writes to its console as DOS did: each line ends in CR LF.
std::string DosLines(std::string_view text) {
  // Copies the text one character at a time and puts a CR before each LF, so "a\n" becomes
  // "a\r\n". The input must have bare LF endings: a CR already there would be doubled.
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

// Both out and err are the complete expected streams, so an empty string demands that nothing at
// all is written there. They are owned strings because some are joined at run time.
struct Case {
  std::string program;
  std::vector<std::string> args;
  int exit_code;
  std::string out;
  std::string err;
};

// Used twice: as standard output after --help and, behind the error line, as standard error after
// an unknown adapter. The text starts right after the opening parenthesis and ends with a newline,
// and each space and line break in it counts. It is kept with LF endings and goes through DosLines
// in both cases.
constexpr char kPixellaryHelp[] = R"(Usage: pixellary [--adapter=NAME] [--recover | FILE.ICS]
PIXELLARY, the icon editor: paint icons of up to 50 x 50 cells with the
mouse and save them as ICS sources and ICN device images.
  --adapter=NAME  the graphics adapter of the emulated PC: cga, mcga, ega,
                  ega64, egamono, herc, att400, vga (the default), pc3270
  --recover       start with the icon a run that did not quit left unsaved
  FILE.ICS        start with that icon, in its directory, as Load would
  --help          this text
  --version       the version of the suite
Without a mouse (no display) the editor ends with exit code 1.
pixellary-play [--adapter=NAME] [--recover] SCRIPT replays a script of
pointer and key actions in the editor; see pixellary-play --help.
)";

// Also serves both the help and the refusal. The refusal ends with 2 here, in line with the exit
// codes this text lists for bad arguments, while the editor itself ends with 1.
constexpr char kPlayHelp[] = R"(Usage: pixellary-play [--adapter=NAME] [--recover] SCRIPT
Runs PIXELLARY in the current directory with no window and replays SCRIPT,
one action a line: move X Y, down BUTTON, up [BUTTON], click X Y [BUTTON], tap
X Y [BUTTON], key C or key NAME (enter, esc, up, f1 ...), type TEXT, shot
FILE.png (an indexed PNG of the screen), wait N, close (the window's close
request), drop PATH (a file dropped onto the window), and nomouse on the first
line; BUTTON is left, right, middle or both.
  --adapter=NAME  cga, mcga, ega, ega64, egamono, herc, att400, vga, pc3270
  --recover       start with the icon a run that did not quit left unsaved
  --help          this text
  --version       the version of the suite
Exit code: the editor's own when it ends (0 after Quit, 1 when it cannot
run, e.g. nomouse); 2 when the script cannot be played: bad arguments, a
script that cannot be read or does not parse, a shot that cannot be
written, or a script that runs out before the editor quits.
)";

// A comma stands before the last name too. The messages of reglyph and pxpng end in "vga or
// pc3270" instead, so they are spelled out in their cases and do not use this list.
constexpr char kAdapterNames[] = "cga, mcga, ega, ega64, egamono, herc, att400, vga, pc3270";

TEST_F(HelpText, EveryProgramsTextStaysAsWritten) {
  // Joins to: unknown adapter "foo" (cga, mcga, ... pc3270), with a newline. The program's name is
  // put in front in each case, as it differs.
  const std::string unknown = R"(unknown adapter "foo" ()" + std::string(kAdapterNames) + ")\n";
  // Each of the four programs appears twice, first with --help and then with an adapter that does
  // not exist. Only the two editor programs write CR LF, so only their texts pass through
  // DosLines. Their refusals repeat the whole usage text, reglyph gives one line, and pxpng adds a
  // hint to try --help.
  const Case cases[] = {
      {"pixellary", {"--help"}, 0, DosLines(kPixellaryHelp), ""},
      {"pixellary-play", {"--help"}, 0, DosLines(kPlayHelp), ""},
      {"reglyph",
       {"--help"},
       0,
       R"(Usage: reglyph [--adapter=NAME] [--] FILE-OR-PATTERN...
Converts ICS icon sources into ICN images drawn in the best mode of the
emulated PC's graphics adapter; each ICN file is written in the current
directory. A name may hold the DOS wildcards * and ?.
  --adapter=NAME  cga, mcga, ega, ega64, egamono, herc, att400, vga (the
                  default), pc3270
  --              every later argument is a name
  --help          this text
  --version       the version of the suite
Exit code: 0 done; 1 the usage text (no name given, or nothing matches), a
name that matched nothing (the others are converted) or a refused option;
otherwise the DOS error number of a failed file operation
("Runtime error N at PLACE.").
)",
       ""},
      {"pxpng",
       {"--help"},
       0,
       R"(Usage: pxpng export [--scale=N] [--adapter=NAME] [--out=DIR] FILE...
       pxpng sheet  [--columns=N] [--scale=N] [--labels] [--adapter=NAME] --out=SHEET.png FILE...
       pxpng import [--name=NAME] [--description=TEXT] [--scale=N|auto] [--nearest]
                    [--icn [--adapter=NAME]] [--out=DIR] IMAGE.png...
       pxpng thumbnail [--size=N] FILE OUT.png
       pxpng --help | --version

Icons to PNG and back. A FILE is an ICS file, an ICN file or an icon library
(every member).

  export   X.ICS, X.ICN or a member X.ICN becomes X.png in DIR: an indexed PNG
           with the palette of the mode the icon was made in
  sheet    one PNG of every icon of the FILEs, in rows
  import   each PNG becomes NAME.ICS (and NAME.ICN with --icn) in DIR
  thumbnail  the file manager's picture of FILE, within N pixels (default
           128): the icon, or a small sheet of a library's first members

  --scale=N         enlarge by N (1 to 32) whole pixels; import: undo an
                    enlargement by N, or find it (auto, the default)
  --adapter=NAME    export, sheet: read 4-colour ICN blocks as made on NAME;
                    import: the adapter of the ICN file (default vga); NAME is
                    cga, mcga, ega, ega64, egamono, herc, att400, vga or pc3270
  --out=DIR         where the files go (default: the current directory);
                    sheet: the sheet's file
  --columns=N       icons in a row of the sheet (default 8)
  --labels          each icon's name under it on the sheet
  --name=NAME       the icon's name, at most 8 characters (default: the
                    PNG's own name)
  --description=TEXT  at most 25 characters (default: the PNG's Description)
  --nearest         map other colours to the nearest of the 16 colours
  --icn             also write NAME.ICN, as reglyph makes it

Exit status: 0 done, 1 a file could not be done, 2 a wrong command line.
)",
       ""},
      {"pixellary", {"--adapter=foo"}, 1, "", DosLines("pixellary: " + unknown + kPixellaryHelp)},
      {"pixellary-play",
       {"--adapter=foo"},
       2,
       "",
       DosLines("pixellary-play: " + unknown + kPlayHelp)},
      {"reglyph",
       {"--adapter=foo"},
       1,
       "",
       R"(reglyph: unknown adapter "foo" (choose cga, mcga, ega, ega64, egamono, herc, att400, vga or pc3270)
)"},
      {"pxpng",
       {"export", "--adapter=foo", "x"},
       2,
       "",
       R"(pxpng: unknown adapter "foo" (choose cga, mcga, ega, ega64, egamono, herc, att400, vga or pc3270)
Try 'pxpng --help'.
)"},
  };
  // The checks do not stop the loop, so one changed text still lets the remaining programs run and
  // report.
  for (const Case& c : cases) {
    const auto run = RunProgram(c.program, c.args);
    // Reading args[0] needs at least one argument in each case. For the last case it prints
    // "export", not the refused option.
    EXPECT_EQ(run.exit_code, c.exit_code) << c.program << " " << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.program;
    // Checking both streams catches a text sent to the wrong one: help belongs on standard output
    // with nothing on standard error, and a refusal the other way round.
    EXPECT_EQ(run.err, c.err) << c.program;
  }
}

}  // namespace
}  // namespace px
