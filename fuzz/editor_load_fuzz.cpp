// The editor's Load on arbitrary files, through its name prompt: a whole ICS
// file whose width and height lie in 2 to 50 becomes the icon, cell for cell;
// anything else leaves the icon as it was.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "editor/editor.h"
#include "editor/icon_io.h"
#include "editor/screen_layout.h"
#include "fuzz/fuzz_directory.h"
#include "platform/pc/bios_keys.h"
#include "platform/pc/machine.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// One editor for the whole run, on a machine without a display: its keys are
// pushed into the BIOS buffer before each Load.
struct LoadBench {
  LoadBench()
      : machine(px::Adapter::kVga, std::make_unique<px::NullDisplay>(), px::Console(console)),
        editor(machine, chain) {
    px::StartGraphics(editor.screen);
    px::ResetEditor(editor.screen, editor.grid, editor.icon);
    px::DrawScreen(editor.screen, editor.grid, editor.icon.document);
  }
  std::ostringstream console;
  px::Machine machine;
  px::ExitChain chain;
  px::Editor editor;
};

void Type(px::Machine& machine, std::string_view keys) {
  for (char c : keys) machine.keys().Push(*px::KeyForChar(c));
  machine.keys().Push(*px::KeyForName("enter"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LoadBench bench;
  px::fuzz::InScratch scratch;
  px::fuzz::WriteFuzzFile("IN.ICS", data, size);
  px::IconDocument& document = bench.editor.icon.document;
  // A known icon before each Load: 7 x 9, every cell 3.
  px::Icon before;
  before.set_size(7, 9);
  before.Fill(3);
  document.Restore(before, document.size_ratio());
  document.SetName("");
  Type(bench.machine, "in");
  px::LoadIcon(bench.editor.dialogs(), bench.editor.icon);
  Check(bench.machine.keys().empty());

  const bool whole = size >= px::kIcsFileSize;
  const int width = whole ? I16(data) : 0;
  const int height = whole ? I16(data + 2) : 0;
  if (!whole || width < 2 || width > 50 || height < 2 || height > 50) {
    Check(document.icon() == before);
    return 0;
  }
  Check(document.icon().width() == width && document.icon().height() == height);
  Check(std::equal(document.icon().cells().begin(), document.icon().cells().end(),
                   data + px::kIcsHeaderSize));
  return 0;
}
