#include "converter/converter.h"

#include <algorithm>
#include <vector>

#include "platform/dos/link_rule.h"
#include "screenkit/graph/font8x8.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

// The cleared square under the icon: 51 x 51 pixels, room for the largest
// icon and its blank right column and bottom row.
constexpr int kSquareSpan = kGridCells;

// Where the progress line stands.
constexpr int kProgressX = 1;
constexpr int kProgressY = 10;

}  // namespace

void ShowReglyphUsage(Console& console) {
  static constexpr std::string_view kLines[] = {
      kReglyphBanner,
      "",
      "Usage: REGLYPH <filename>",
      "",
      "Notes:",
      "",
      "This program will convert source file icons to ICN files that will work",
      "with your machine's graphics card.  For instance, an ICN file that was",
      "created on a CGA will not display correctly on an EGA or VGA, but EGA",
      "and VGA ICN files will display fine on either and EGA or VGA screen",
      "",
      "FILENAME can be a single file or contain wildcard information",
  };
  for (std::string_view line : kLines) console.Line(line);
  Halt(1);
}

Converter::Converter(Machine& machine, Graph& graph) : machine_(machine), graph_(graph) {}

void Converter::Start() {
  graph_.RegisterLinkedDrivers();
  graph_.DetectGraph(driver_, mode_);
}

int Converter::Run(const FileNameTable& table, std::ostream& errors) {
  Console& console = machine_.console();
  if (table.entries.empty()) ShowReglyphUsage(console);
  // A name that matched nothing beside others that did: the others are
  // converted, and the run ends with 1 so that nobody takes it for done.
  for (const UnmatchedPattern& unmatched : table.unmatched) {
    errors << "reglyph: " << UnmatchedLine(unmatched) << '\n';
  }
  errors.flush();

  graph_.InitGraph(driver_, mode_, "");
  graph_.OutTextXY(1, 1, kReglyphBanner);
  centre_x_ = graph_.GetMaxX() / 2;
  centre_y_ = graph_.GetMaxY() / 2;
  graph_.SetFillStyle(SolidFill, 0);

  const auto count = static_cast<int32_t>(table.entries.size());
  for (int32_t i = 1; i <= count; ++i) {
    ShowProgress("Converting icon " + IntToText(i) + " of " + IntToText(count));
    ConvertIcon(table.entries[static_cast<size_t>(i - 1)]);
    if (written_.size() >= files_per_commit_) CommitWritten();
  }
  CommitWritten();

  graph_.OutTextXY(1, graph_.GetMaxY() - 10, "Press a key to exit.");
  // With no keyboard no key can come: the run ends here instead.
  if (machine_.display().has_keyboard()) {
    while (!machine_.KeyPressed()) {
    }
  }
  graph_.CloseGraph();
  if (refused_) return kDosAccessDenied;
  return table.unmatched.empty() ? 0 : 1;
}

void Converter::ShowProgress(const std::string& line) {
  // The first line clears its whole place, (1, 10) to (GetMaxX, 20). After
  // it only the characters from the first one that differs from the line
  // shown are cleared and drawn again: the font's characters stand
  // kGlyphWidth pixels apart, each drawn (or clipped) on its own, and beyond
  // the longer of the two lines the place is clear already. So the screen is
  // the one that clearing and drawing the whole line gives.
  size_t same = 0;
  int right = graph_.GetMaxX();
  if (!progress_.empty()) {
    while (same < line.size() && same < progress_.size() && line[same] == progress_[same]) ++same;
    const auto longer = static_cast<int>(std::max(line.size(), progress_.size()));
    right = std::min(right, kProgressX + kGlyphWidth * longer - 1);
  }
  const int left = kProgressX + kGlyphWidth * static_cast<int>(same);
  graph_.Bar(left, kProgressY, right, kProgressY + 10);
  graph_.OutTextXY(left, kProgressY, std::string_view(line).substr(same));
  progress_ = line;
  // The run polls only at its end: the window shows the progress meanwhile.
  machine_.Show();
}

void Converter::ConvertIcon(const FileEntry& entry) {
  const std::string source = entry.path();
  std::string fault;
  if (DosResult read = ReadIcsFile(source, &ics_, &fault); !read.ok()) {
    // A size the grid cannot show would draw outside the cleared square, read
    // past a column of the cell array and capture more than the square holds.
    if (read.error() == kDosFormatInvalid) StopInvalid(source + ": " + fault);
    Stop(read);
  }
  const Icon& icon = ics_.icon;
  const std::string output = OutputName(entry);

  const int x = centre_x_;
  const int y = centre_y_;
  graph_.SetFillStyle(SolidFill, 0);
  graph_.Bar(x, y, x + kSquareSpan, y + kSquareSpan);
  graph_.PutPixelColumns(x, y, icon.width(), icon.height(), &icon.cells()[CellIndex(1, 1)],
                         CellIndex(2, 1) - CellIndex(1, 1));

  // Fresh for every file, so nothing of an earlier file's texts is carried
  // into the unused bytes of the text fields.
  IcnHeader icn;
  icn.width = static_cast<int16_t>(icon.width());
  icn.height = static_cast<int16_t>(icon.height());
  icn.description.set(ics_.description.text());
  icn.name.set(UpperFrom(output, 1));
  // One column and one row more than the icon: the blank edge of the square.
  icn.image_size = graph_.ImageSize(x, y, x + icon.width(), y + icon.height());
  std::vector<uint8_t> image(icn.image_size);
  graph_.GetImage(x, y, x + icon.width(), y + icon.height(), image.data());

  DosResult written = WriteIcnFile(written_, output, icn, image);
  if (written.error() == kDosForeignLink) {
    machine_.console().Line(ForeignLinkLine(output));
    refused_ = true;
  } else if (!written.ok()) {
    Stop(written);
  }
}

void Converter::CommitWritten() {
  if (DosResult committed = written_.Commit(); !committed.ok()) {
    RuntimeErrorStop(machine_.console(), committed);
  }
}

void Converter::Stop(const DosResult& failure) {
  CommitWritten();
  RuntimeErrorStop(machine_.console(), failure);
}

void Converter::StopInvalid(const std::string& line) {
  CommitWritten();
  machine_.console().Line(line);
  Halt(kInvalidIconExit);
}

std::string Converter::OutputName(const FileEntry& entry) {
  std::string output = IcnFileName(entry.name);
  if (output == ".ICN") {
    StopInvalid(entry.path() + ": no name before the first \".\" to make an ICN file name");
  }
  // The ICN header's name field holds 12 characters; PXVAULT finds members
  // by that name, so a cut one would name another icon.
  if (output.size() > kNameCapacity) {
    StopInvalid(entry.path() + ": the ICN file name " + output + " is longer than 12 characters");
  }
  return output;
}

int RunConverter(Machine& machine, Graph& graph, const FileNameTable& table, std::ostream& errors) {
  ExitChain chain;
  return RunProgram(chain, [&] {
    Converter converter(machine, graph);
    converter.Start();
    return converter.Run(table, errors);
  });
}

bool ReachesGraphics(const FileNameTable& table) { return !table.entries.empty(); }

}  // namespace px
