// pxvault run as a process in a fresh directory: standard output byte for
// byte (CR LF), the exit code, and the files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "librarian/test_icons.h"
#include "librarian/test_usage.h"
#include "platform/dos/temp_files.h"
#include "tests/e2e/vault_process.h"
#include "tests/support/temp_dir.h"

namespace px {
namespace {

using px::testing::Concat;
using px::testing::LibraryHeaderBytes;
using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::RunPxvault;
using Bytes = std::vector<uint8_t>;

// Each expected output in this file starts with the banner, those of refused command lines and
// run-time errors included.
const std::string kBanner(px::testing::kVaultBannerLine);

// Ends each string, the last one too, with CR LF, so an empty string stands for a blank line: {"",
// "a"} gives "\r\na\r\n". Lines that end in another way, such as the extracting lines with their
// CR CR LF, have to be written out.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kUsage(px::testing::kVaultUsage);

// The listing's heading, up to the CR LF after the dashes. A member's row follows it directly,
// while an empty library has a blank line there before its total.
const std::string kColumns =
    Lines({"Icon Name             Size         Extended Title",
           "------------          ---------    -------------------------"});

class PxvaultTest : public px::testing::TempDirTest {
 protected:
  // Both checks are EXPECT, so a mismatch does not end the test: the later steps still run, on
  // whatever files this run left. One failure early in a test can therefore cause others after it.
  static void Expect(const std::vector<std::string>& args, int exit_code, const std::string& out) {
    auto run = RunPxvault(args);
    EXPECT_EQ(run.exit_code, exit_code) << args.size() << " arguments";
    EXPECT_EQ(run.out, out);
  }

  // The sizes have four, three and two digits, so listing all three also checks how the Size
  // column lines up.
  const Bytes disk_ = MakeIcn("DISK.ICN", "Small disk", 1406);
  // The empty description is what the listing shows as <UNTITLED>.
  const Bytes pen_ = MakeIcn("PEN.ICN", "", 422, 3);
  const Bytes cup_ = MakeIcn("CUP.ICN", "Coffee", 90, 5);
};

// One library passes through all the commands. Each step starts from the files the step before it
// left, so a step cannot be moved or dropped on its own.
TEST_F(PxvaultTest, CreateAddListExtractDelete) {
  WriteBytes("DISK.ICN", disk_);
  // Stored in lower case on purpose: the argument pen must find this file although the program
  // prints its name as PEN.ICN.
  WriteBytes("pen.icn", pen_);
  Expect({"-a", "icons", "disk+pen"}, 0,
         kBanner +
             Lines({"", "Creating ICONS.LIB", "", "Adding DISK.ICN. . .", "Adding PEN.ICN. . ."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_, pen_}));

  WriteBytes("CUP.ICN", cup_);
  // A missing icon file is named and passed over; the others are still added and the exit code
  // stays 0. The upper-case option and the names with their extensions must work like the short
  // forms in the step before.
  Expect({"-A", "ICONS.LIB", "cup.icn+lamp"}, 0,
         kBanner + Lines({"", "Updating ICONS.LIB", "", "Adding CUP.ICN. . .",
                          "File LAMP.ICN does not exist."}));
  // A new member goes after the old ones. The value is kept because the listing and the extraction
  // that follow must leave the library exactly like this.
  const Bytes three = MakeLibrary({disk_, pen_, cup_});
  EXPECT_EQ(ReadBytes("ICONS.LIB"), three);

  Expect(
      {"-l", "icons"}, 0,
      kBanner + Lines({"", "Listing of ICONS.LIB", ""}) + kColumns +
          Lines({"DISK.ICN             1406 bytes    Small disk",
                 "PEN.ICN               422 bytes    <UNTITLED>",
                 "CUP.ICN                90 bytes    Coffee", "", "3 Icon(s) using 1918 bytes"}));

  // Without these two removals the files written at the start would satisfy the comparisons below
  // even if nothing were extracted.
  std::filesystem::remove("DISK.ICN");
  std::filesystem::remove("pen.icn");
  Expect({"-e", "icons", "disk+pen"}, 0,
         kBanner + "\r\nExtracting DISK.ICN . . .\r\r\nExtracting PEN.ICN . . .\r\r\n");
  EXPECT_EQ(ReadBytes("DISK.ICN"), disk_);
  EXPECT_EQ(ReadBytes("PEN.ICN"), pen_);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), three);

  // PEN is the middle member, so the one after it has to move up and the count has to drop for the
  // result to equal a library made of the other two.
  Expect({"-d", "icons", "pen"}, 0,
         kBanner + Lines({"", "Deleting PEN.ICN . . .", "", "1 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_, cup_}));

  // Removed so that -x has to write the file itself before it deletes the member; its output is
  // that of -e followed by that of -d.
  std::filesystem::remove("CUP.ICN");
  Expect({"-x", "icons", "cup"}, 0,
         kBanner + "\r\nExtracting CUP.ICN . . .\r\r\n" +
             Lines({"", "Deleting CUP.ICN . . .", "", "1 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("CUP.ICN"), cup_);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_}));

  Expect({"-d", "icons", "disk"}, 0,
         kBanner + Lines({"", "Deleting DISK.ICN . . .", "", "1 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), LibraryHeaderBytes(0)) << "the emptied library stays";
  // Deleting a member does not touch the icon file of the same name, so all three extracted files
  // are still here.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"CUP.ICN", "DISK.ICN", "ICONS.LIB", "PEN.ICN"}));
}

TEST_F(PxvaultTest, UsageForCommandLinesNotAccepted) {
  // In turn: no argument at all, one argument too many, an unknown option alone and with names,
  // and a known letter after a slash instead of a dash.
  const std::vector<std::vector<std::string>> refused = {
      {}, {"-a", "icons", "disk", "extra"}, {"-q"}, {"-q", "icons", "disk"}, {"/l", "icons"}};
  for (const auto& args : refused) Expect(args, 1, kBanner + kUsage);
  EXPECT_TRUE(Listing().empty()) << "nothing opened or created";
}

TEST_F(PxvaultTest, ListsEmptyLibraryAndAnyOptionCase) {
  WriteBytes("ICONS.LIB", LibraryHeaderBytes(0));
  const std::string empty_listing = kBanner + Lines({"", "Listing of ICONS.LIB", ""}) + kColumns +
                                    Lines({"", "0 Icon(s) using 0 bytes"});
  // -v does the same as -l, in either case. The extension .dat is replaced, so the argument still
  // names ICONS.LIB.
  for (std::string option : {"-l", "-L", "-v", "-V"})
    Expect({option, "icons.dat"}, 0, empty_listing);
}

TEST_F(PxvaultTest, UnableToOpenAMissingLibrary) {
  // -a is left out because it creates a missing library. For -v the message comes without the
  // listing's heading, so a missing file is noticed before the heading is printed, unlike a file
  // that exists but proves not to be a library.
  for (std::string option : {"-d", "-v", "-e", "-x"}) {
    Expect({option, "gone", "a"}, 1, kBanner + Lines({"", "Unable to open GONE.LIB"}));
  }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(PxvaultTest, NoNameBeforeTheDotIsTheLibraryDotLib) {
  // The option alone, an empty argument and a name that begins with its dot
  // all name .LIB; a missing icon list names .ICN. One run after another.
  const Bytes dot = MakeIcn(".ICN", "no name", 30);
  const auto nothing = [] {};
  // The cases share one directory, and each starts from the .LIB the case before it left, so their
  // order matters: missing, created empty, filled, extracted from, listed, emptied.
  struct Case {
    std::vector<std::string> args;
    // Runs just before the command, to put in place or take away the icon file that the case
    // depends on.
    std::function<void()> before;
    int exit_code;
    std::string out;
    Bytes library;  // .LIB afterwards; empty: no such file
  };
  // In the fourth case .hidden has nothing before its dot and so names .LIB, and the list plus+
  // ends in an empty piece, giving PLUS.ICN and then .ICN. The fifth case removes .ICN first, so
  // that the file found after the loop is the extracted one.
  const Case cases[] = {
      {{"-l"}, nothing, 1, Lines({"", "Unable to open .LIB"}), {}},
      {{"-e", ""}, nothing, 1, Lines({"", "Unable to open .LIB"}), {}},
      {{"-a"},
       nothing,
       0,
       Lines({"", "Creating .LIB", "", "File .ICN does not exist."}),
       LibraryHeaderBytes(0)},
      {{"-a", ".hidden", "plus+"},
       [&] { WriteBytes(".ICN", dot); },
       0,
       Lines({"", "Updating .LIB", "", "File PLUS.ICN does not exist.", "Adding .ICN. . ."}),
       MakeLibrary({dot})},
      {{"-e"},
       [] { std::filesystem::remove(".ICN"); },
       0,
       "\r\nExtracting .ICN . . .\r\r\n",
       MakeLibrary({dot})},
      {{"-l", ".lib"},
       nothing,
       0,
       Lines({"", "Listing of .LIB", ""}) + kColumns +
           Lines({".ICN                   30 bytes    no name", "", "1 Icon(s) using 30 bytes"}),
       MakeLibrary({dot})},
      {{"-d", ""},
       nothing,
       0,
       Lines({"", "Deleting .ICN . . .", "", "1 icon(s) deleted from .LIB"}),
       LibraryHeaderBytes(0)},
  };
  for (const Case& c : cases) {
    c.before();
    Expect(c.args, c.exit_code, kBanner + c.out);
    // An empty vector can mean "no file" because a library without members still has its header
    // bytes.
    if (c.library.empty()) {
      EXPECT_FALSE(std::filesystem::exists(".LIB")) << c.args[0];
    } else {
      EXPECT_EQ(ReadBytes(".LIB"), c.library) << c.args[0];
    }
  }
  EXPECT_EQ(ReadBytes(".ICN"), dot);
}

// The list a++b splits into a, an empty piece and b. The empty piece is not skipped: it names
// .ICN, which is reported missing between the two additions.
TEST_F(PxvaultTest, IconListWithEmptyPieces) {
  WriteBytes("A.ICN", disk_);
  WriteBytes("B.ICN", pen_);
  Expect({"-a", "icons", "a++b"}, 0,
         kBanner + Lines({"", "Creating ICONS.LIB", "", "Adding A.ICN. . .",
                          "File .ICN does not exist.", "Adding B.ICN. . ."}));
  // The members keep the names in their own headers, DISK.ICN and PEN.ICN, and do not take the
  // names A.ICN and B.ICN of the files they came from.
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_, pen_}));
}

TEST_F(PxvaultTest, DeletingANameNotThereChangesNothing) {
  const Bytes library = MakeLibrary({disk_, pen_});
  WriteBytes("ICONS.LIB", library);
  // The two blank lines stand next to each other because no deleting line comes between them.
  // Matching nothing still counts as success, with exit code 0.
  Expect({"-d", "icons", "lamp"}, 0, kBanner + Lines({"", "", "0 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), library);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
}

TEST_F(PxvaultTest, DuplicatesAreAllMatched) {
  // Same name as disk_ but other contents and a smaller image, so the test can tell which of the
  // two was written last.
  const Bytes second = MakeIcn("DISK.ICN", "Second disk", 50, 9);
  WriteBytes("DISK.ICN", disk_);
  // Adding does not look for a member of the same name: the file named twice is stored twice.
  Expect({"-a", "icons", "disk+disk"}, 0,
         kBanner +
             Lines({"", "Creating ICONS.LIB", "", "Adding DISK.ICN. . .", "Adding DISK.ICN. . ."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_, disk_}));

  WriteBytes("ICONS.LIB", MakeLibrary({disk_, pen_, second}));
  Expect({"-e", "icons", "disk"}, 0,
         kBanner + "\r\nExtracting DISK.ICN . . .\r\r\nExtracting DISK.ICN . . .\r\r\n");
  // Both members go to the same file in library order, so the last one stays. The comparison
  // covers the whole file, so no tail of the longer first icon may remain after the shorter second
  // one.
  EXPECT_EQ(ReadBytes("DISK.ICN"), second);
  Expect({"-d", "icons", "disk"}, 0,
         kBanner + Lines({"", "Deleting DISK.ICN . . .", "Deleting DISK.ICN . . .", "",
                          "2 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({pen_}));
}

TEST_F(PxvaultTest, NonLibraryIsRefusedByEveryCommand) {
  // The icon file exists so that -a has something to add and its refusal can come only from the
  // library.
  WriteBytes("DISK.ICN", disk_);
  const std::string refusal = "NOTES.LIB is not an icon library.";
  // Some other file, and a whole header with another signature.
  const Bytes other_signature = {10, 'T', 'I', 'L', 'E', ' ', 'V', 'L', 'T', ' ', '2', 0, 0};
  for (const Bytes& text : {Bytes(200, 'q'), other_signature}) {
    WriteBytes("NOTES.LIB", text);
    for (std::string option : {"-d", "-e", "-x"}) {
      Expect({option, "notes", "disk"}, 1, kBanner + Lines({"", refusal}));
    }
    // The listing's heading stands before the library is opened.
    Expect({"-l", "notes"}, 1,
           kBanner + Lines({"", "Listing of NOTES.LIB", ""}) + kColumns + Lines({"", refusal}));
    // Here the message follows the Updating line directly, with no blank line between them.
    Expect({"-a", "notes", "disk"}, 1, kBanner + Lines({"", "Updating NOTES.LIB", refusal}));
    EXPECT_EQ(ReadBytes("NOTES.LIB"), text) << text.size() << " bytes";
    EXPECT_EQ(Listing(), (std::vector<std::string>{"DISK.ICN", "NOTES.LIB"}));
  }
}

TEST_F(PxvaultTest, LibraryShorterThanItsHeaderIsAShortRead) {
  WriteBytes("DISK.ICN", disk_);
  const std::string error = "Runtime error 100 at read SHORT.LIB.";
  // An empty file, a signature cut short, a header cut inside its count.
  const Bytes header = LibraryHeaderBytes(1);
  for (const Bytes& text : {Bytes{}, Bytes(header.begin(), header.begin() + 10),
                            Bytes(header.begin(), header.begin() + 12)}) {
    WriteBytes("SHORT.LIB", text);
    for (std::string option : {"-d", "-e", "-x"}) {
      Expect({option, "short", "disk"}, 100, kBanner + Lines({"", error}));
    }
    // The run-time error follows the heading directly, where the refusal of a file that is not a
    // library has a blank line first.
    Expect({"-l", "short"}, 100,
           kBanner + Lines({"", "Listing of SHORT.LIB", ""}) + kColumns + Lines({error}));
    Expect({"-a", "short", "disk"}, 100, kBanner + Lines({"", "Updating SHORT.LIB", error}));
    EXPECT_EQ(ReadBytes("SHORT.LIB"), text) << text.size() << " bytes";
    EXPECT_EQ(Listing(), (std::vector<std::string>{"DISK.ICN", "SHORT.LIB"}));
  }
}

TEST_F(PxvaultTest, TruncatedLibraryIsAReadErrorAndStaysAsItWas) {
  Bytes cut = MakeLibrary({disk_, pen_});
  // The 100 bytes come off the end of PEN's 422-byte image, so DISK is still whole and both
  // headers can be read.
  cut.resize(cut.size() - 100);
  WriteBytes("ICONS.LIB", cut);
  WriteBytes("CUP.ICN", cup_);
  const std::string error = "Runtime error 100 at read ICONS.LIB.";
  // The whole member is listed before the error, so a listing notices the missing image bytes when
  // it reaches PEN and prints no row for it.
  Expect({"-l", "icons"}, 100,
         kBanner + Lines({"", "Listing of ICONS.LIB", ""}) + kColumns +
             Lines({"DISK.ICN             1406 bytes    Small disk", error}));
  // The error comes before any Adding line: the existing members have to be followed to their end
  // before a new one can go after them.
  Expect({"-a", "icons", "cup"}, 100, kBanner + Lines({"", "Updating ICONS.LIB", error}));
  // DISK itself can be read, so its line is printed; the run then fails on PEN, which it would
  // have to keep.
  Expect({"-d", "icons", "disk"}, 100, kBanner + Lines({"", "Deleting DISK.ICN . . .", error}));
  Expect({"-x", "icons", "pen"}, 100, kBanner + Lines({"", error}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), cut);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"CUP.ICN", "ICONS.LIB"}));

  Bytes giant = MakeLibrary({disk_});
  // The member starts after the 13-byte library header and its image size is a 32-bit number, low
  // byte first, at offset 43. Byte 45 counts in units of 65536, so the size reads 66942 and runs
  // past the end of the file.
  giant[13 + 45] = 1;  // image size 65536 + 1406
  WriteBytes("ICONS.LIB", giant);
  Expect({"-e", "icons", "disk"}, 100, kBanner + Lines({"", error}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), giant);
}

TEST_F(PxvaultTest, DeletingLineOnlyForAMemberReadWhole) {
  const Bytes whole = MakeLibrary({disk_, pen_});
  const Bytes image_cut(whole.begin(), whole.end() - 100);                // in PEN's image
  // Leaves 20 bytes of PEN, too few for the 47-byte ICN header, so the read fails before the image
  // size is known.
  const Bytes header_cut(whole.begin(), whole.end() - pen_.size() + 20);  // in PEN's header
  const std::string error = "Runtime error 100 at read ICONS.LIB.";
  struct Case {
    Bytes library;
    std::string icons;
    std::string out;
  };
  // The last case names pen first, yet DISK's line comes out: members are handled in library
  // order, not in the order of the list.
  const Case cases[] = {
      {image_cut, "pen", Lines({"", error})},
      {header_cut, "pen", Lines({"", error})},
      {image_cut, "disk+pen", Lines({"", "Deleting DISK.ICN . . .", error})},
      {header_cut, "pen+disk", Lines({"", "Deleting DISK.ICN . . .", error})},
  };
  for (const Case& c : cases) {
    WriteBytes("ICONS.LIB", c.library);
    Expect({"-d", "icons", c.icons}, 100, kBanner + c.out);
    EXPECT_EQ(ReadBytes("ICONS.LIB"), c.library) << c.icons;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"})) << "no temporary file left";
  }
}

// The existence test accepts a pattern that matches some file, but the open takes the name
// literally and stops with error 2. The messages up to that point show how far each command got.
TEST_F(PxvaultTest, AWildcardThatMatchesExistsAndCannotBeOpened) {
  const Bytes library = MakeLibrary({pen_});
  WriteBytes("A.LIB", library);
  WriteBytes("DISK.ICN", disk_);
  const std::string lib_error = "Runtime error 2 at open *.LIB.";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  };
  // A.LIB has a one-letter name, so both * and ? match it. In the case disk+d?sk the first icon is
  // announced and the second fails, and the library must still come out without either.
  const Case cases[] = {
      {{"-l", "*"}, 2, Lines({"", "Listing of *.LIB", ""}) + kColumns + Lines({lib_error})},
      {{"-d", "*", "pen"}, 2, Lines({"", lib_error})},
      {{"-e", "?"}, 2, Lines({"", "Runtime error 2 at open ?.LIB."})},
      {{"-x", "*.lib", "pen"}, 2, Lines({"", lib_error})},
      {{"-a", "*", "disk"}, 2, Lines({"", "Updating *.LIB", lib_error})},
      {{"-a", "a", "*"},
       2,
       Lines({"", "Updating A.LIB", "", "Adding *.ICN. . .", "Runtime error 2 at open *.ICN."})},
      {{"-a", "a", "disk+d?sk"},
       2,
       Lines({"", "Updating A.LIB", "", "Adding DISK.ICN. . .", "Adding D?SK.ICN. . .",
              "Runtime error 2 at open D?SK.ICN."})},
      // A pattern that matches nothing does not exist.
      {{"-l", "q*"}, 1, Lines({"", "Unable to open Q*.LIB"})},
      {{"-a", "a", "q*"}, 0, Lines({"", "Updating A.LIB", "", "File Q*.ICN does not exist."})},
  };
  for (const Case& c : cases) {
    Expect(c.args, c.exit_code, kBanner + c.out);
    // Every case must leave the library and the directory as they were, which is also why all of
    // them can share one setup.
    EXPECT_EQ(ReadBytes("A.LIB"), library) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(Listing(), (std::vector<std::string>{"A.LIB", "DISK.ICN"}));
  }
}

// Reading it is no change: -l and -e read a read-only library; -a, -d and -x
// stop at its open as a run-time error 5.
TEST_F(PxvaultTest, ReadOnlyLibraryIsReadAndNotChanged) {
  const Bytes library = MakeLibrary({disk_});
  WriteBytes("ICONS.LIB", library);
  ::chmod("ICONS.LIB", 0444);
  WriteBytes("PEN.ICN", pen_);
  const std::string error = "Runtime error 5 at open ICONS.LIB.";
  Expect({"-a", "icons", "pen"}, 5, kBanner + Lines({"", "Updating ICONS.LIB", error}));
  Expect({"-d", "icons", "disk"}, 5, kBanner + Lines({"", error}));
  Expect({"-x", "icons", "disk"}, 5, kBanner + Lines({"", error}));
  // DISK.ICN is missing from this list, which shows that -x failed before it extracted anything.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB", "PEN.ICN"}));
  Expect({"-l", "icons"}, 0,
         kBanner + Lines({"", "Listing of ICONS.LIB", ""}) + kColumns +
             Lines({"DISK.ICN             1406 bytes    Small disk", "",
                    "1 Icon(s) using 1406 bytes"}));
  Expect({"-e", "icons", "disk"}, 0, kBanner + Lines({""}) + "Extracting DISK.ICN . . .\r\r\n");
  EXPECT_EQ(ReadBytes("ICONS.LIB"), library);
  EXPECT_EQ(ReadBytes("DISK.ICN"), disk_);
}

TEST_F(PxvaultTest, IconFileThatIsADirectoryIsRefusedAndTheRestAdded) {
  // The name exists, so the answer is not "does not exist"; what counts is that it is no regular
  // file. The run goes on and still exits with 0.
  std::filesystem::create_directory("DISK.ICN");
  WriteBytes("PEN.ICN", pen_);
  Expect(
      {"-a", "icons", "disk+pen"}, 0,
      kBanner + Lines({"", "Creating ICONS.LIB", "",
                       "File DISK.ICN is not a regular file; not added.", "Adding PEN.ICN. . ."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({pen_}));
}

TEST_F(PxvaultTest, RefusedMemberNamesAreKeptAndTheRestExtracted) {
  // Working one level down keeps the target of ../ESC.ICN inside the test's own directory, where
  // the listing at the end would show it.
  std::filesystem::create_directory("inner");
  std::filesystem::current_path("inner");
  const Bytes escape = MakeIcn("../ESC.ICN", "up", 30);
  const Bytes rooted = MakeIcn("/TMP/PXV.ICN", "root", 30);
  const Bytes library = MakeLibrary({escape, disk_, rooted});
  WriteBytes("ICONS.LIB", library);
  const std::string out = kBanner +
                          Lines({"", "Not extracting \"../ESC.ICN\": not a plain file name."}) +
                          "Extracting DISK.ICN . . .\r\r\n" +
                          Lines({"Not extracting \"/TMP/PXV.ICN\": not a plain file name."});
  Expect({"-e", "icons", "../esc.icn+disk+/tmp/pxv"}, 0, out);
  EXPECT_EQ(ReadBytes("DISK.ICN"), disk_);
  EXPECT_EQ(ReadBytes("ICONS.LIB"), library);

  std::filesystem::remove("DISK.ICN");
  Expect({"-x", "icons", "../esc.icn+disk+/tmp/pxv"}, 0,
         out + Lines({"", "Deleting DISK.ICN . . .", "", "1 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("DISK.ICN"), disk_);
  // -x deletes just what it extracted: the two refused members stay, in their old order, so their
  // data is not lost.
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({escape, rooted}));
  std::filesystem::current_path("..");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"inner"}));
  EXPECT_FALSE(Exists("/tmp/PXV.ICN"));
}

// The file must be exactly as long as its header says: one byte less or one byte more is refused.
// HUGE.ICN agrees with its header, but 47 + 65489 makes 65536 bytes, one more than 16 bits can
// hold.
TEST_F(PxvaultTest, FilesThatAreNotIcnFilesAreSkipped) {
  WriteBytes("EMPTY.ICN", {});
  WriteBytes("SHORT.ICN", Bytes(disk_.begin(), disk_.end() - 1));
  WriteBytes("LONG.ICN", Concat(disk_, {0}));
  WriteBytes("HUGE.ICN", MakeIcn("HUGE.ICN", "", 65536 - 47));
  WriteBytes("DISK.ICN", disk_);
  Expect({"-a", "icons", "empty+short+long+huge+disk"}, 0,
         kBanner +
             Lines({"", "Creating ICONS.LIB", "", "File EMPTY.ICN is not an ICN file; not added.",
                    "File SHORT.ICN is not an ICN file; not added.",
                    "File LONG.ICN is not an ICN file; not added.",
                    "File HUGE.ICN is not an ICN file; not added.", "Adding DISK.ICN. . ."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_}));
  Expect({"-l", "icons"}, 0,
         kBanner + Lines({"", "Listing of ICONS.LIB", ""}) + kColumns +
             Lines({"DISK.ICN             1406 bytes    Small disk", "",
                    "1 Icon(s) using 1406 bytes"}));
}

TEST_F(PxvaultTest, AppendAfterLeftoverBytesKeepsTheChainWhole) {
  // The count says one member, so the 700 bytes after it belong to nothing. PEN must go right
  // after DISK, not at the end of the file. It takes 47 + 422 = 469 bytes, so the other 231 must
  // be cut off as well.
  WriteBytes("ICONS.LIB", Concat(MakeLibrary({disk_}), Bytes(700, 0xEE)));
  WriteBytes("PEN.ICN", pen_);
  Expect({"-a", "icons", "pen"}, 0,
         kBanner + Lines({"", "Updating ICONS.LIB", "", "Adding PEN.ICN. . ."}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({disk_, pen_}));
}

TEST_F(PxvaultTest, DeleteLeavesNoTemporaryFileAndRemovesAStaleOne) {
  WriteBytes("ICONS.LIB", MakeLibrary({disk_, pen_}));
  // Left by a run whose process no longer exists.
  const pid_t gone = ::fork();
  // _exit ends the child at once, without running the exit handlers or flushing the output buffers
  // it shares with the test program by copy.
  if (gone == 0) ::_exit(0);
  // Has to come before the wait: a failed fork returns -1, which waitpid would take to mean any
  // child. Once waited for, the process id belongs to no running process.
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  WriteBytes(TempFileName("ICONS.LIB", gone), Bytes(10, 1));
  WriteBytes(TempFileName("ICN.ICN", gone, 3), Bytes(10, 1));
  Expect({"-d", "icons", "disk"}, 0,
         kBanner + Lines({"", "Deleting DISK.ICN . . .", "", "1 icon(s) deleted from ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("ICONS.LIB"), MakeLibrary({pen_}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"ICONS.LIB"}));
}

TEST_F(PxvaultTest, LibraryInAnotherDirectory) {
  std::filesystem::create_directory("LIBS");
  WriteBytes("LIBS/ICONS.LIB", MakeLibrary({disk_, pen_}));
  // The directory stays part of the library's name in the messages, while the extracted file goes
  // to the current directory and not next to the library.
  Expect({"-x", "LIBS/icons", "pen"}, 0,
         kBanner + "\r\nExtracting PEN.ICN . . .\r\r\n" +
             Lines({"", "Deleting PEN.ICN . . .", "", "1 icon(s) deleted from LIBS/ICONS.LIB"}));
  EXPECT_EQ(ReadBytes("PEN.ICN"), pen_) << "extracted into the current directory";
  EXPECT_EQ(ReadBytes("LIBS/ICONS.LIB"), MakeLibrary({disk_}));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"LIBS", "PEN.ICN"}));
}

}  // namespace
}  // namespace px
