// The editor's own redraws on a 640 x 480, 16-colour VGA screen, driven
// directly: the 50 x 50 cell redraw, a shift, the whole screen, one cell of a
// paint stroke, and the Help screen shown and put away; undo and redo, and
// what the command loop adds to each pass for them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>

#include "editor/edit_session.h"
#include "editor/editor.h"
#include "editor/prompts.h"
#include "editor/screen_layout.h"
#include "platform/pc/machine.h"
#include "platform/pc/program.h"
#include "platform/pc/screen.h"

namespace px {
namespace {

// A mouse driver and a keyboard with no host behind them: polls cost nothing,
// so only the editor's drawing is measured.
class QuietDisplay final : public Display {
 public:
  bool has_mouse() const override { return true; }
  bool has_keyboard() const override { return true; }
  void Poll(PollKind, Machine&) override {}
};

// The editor as RunEditor leaves it before its loop: graphics started in the
// detected mode (VGA 640 x 480), the screen drawn, the pointer shown at the
// centre, away from the grid's cells.
struct EditorOnVga {
  EditorOnVga()
      : machine(Adapter::kVga, std::make_unique<QuietDisplay>(), Console(out)),
        editor(machine, exit_chain) {
    StartGraphics(editor.screen);
    ResetEditor(editor.screen, editor.grid, editor.icon);
    Graph& graph = editor.screen.graph;
    editor.screen.mouse.SetMousePos(graph.GetMaxX() / 2, graph.GetMaxY() / 2);
    DrawScreen(editor.screen, editor.grid, editor.icon.document);
    editor.screen.mouse.ShowMouse();
  }

  // The icon grown to 50 x 50 (cells of 7 x 5 pixels), every cell in use
  // painted in a colour of its own neighbourhood, all 16 colours present.
  void GrowTo50x50() {
    Icon icon;
    for (int c = 1; c <= Icon::kMaxSize; ++c) {
      for (int r = 1; r <= Icon::kMaxSize; ++r) {
        icon.set_cell(c, r, static_cast<uint8_t>((c * 3 + r * 5) % 16));
      }
    }
    icon.set_size(Icon::kMaxSize, Icon::kMaxSize);
    editor.icon.document.Restore(icon, editor.icon.document.size_ratio());
  }

  std::ostringstream out;
  Machine machine;
  ExitChain exit_chain;  // before the editor: its handler refers to the editor
  Editor editor;
};

void RedrawCells50x50(benchmark::State& state) {
  EditorOnVga vga;
  vga.GrowTo50x50();
  if (vga.editor.grid.cell_width() != 7 || vga.editor.grid.cell_height() != 5) {
    state.SkipWithError("the grid did not grow to 50 x 50 cells of 7 x 5 pixels");
    return;
  }
  for (auto _ : state) vga.editor.grid.RedrawCells();
  benchmark::DoNotOptimize(vga.machine.screen().Get(125, 8));
  state.SetItemsProcessed(state.iterations() * 2500);
}
BENCHMARK(RedrawCells50x50)->Unit(benchmark::kMicrosecond);

// The rotation of all 2500 cells by one row and the RedrawCells after it.
void ShiftUp50x50(benchmark::State& state) {
  EditorOnVga vga;
  vga.GrowTo50x50();
  for (auto _ : state) vga.editor.icon.document.ShiftUp();
  benchmark::DoNotOptimize(vga.machine.screen().Get(125, 8));
}
BENCHMARK(ShiftUp50x50)->Unit(benchmark::kMicrosecond);

// ClearDevice, the frame, the empty 30 x 25 grid, captions, readouts and the
// four menu panels.
void DrawWholeScreen(benchmark::State& state) {
  EditorOnVga vga;
  for (auto _ : state) DrawScreen(vga.editor.screen, vga.editor.grid, vga.editor.icon.document);
  benchmark::DoNotOptimize(vga.machine.screen().Get(1, 1));
}
BENCHMARK(DrawWholeScreen)->Unit(benchmark::kMicrosecond);

// What a paint stroke does when the pointer enters a new cell of the 30 x 25
// grid: the pointer hidden, the X: and Y: readout, the cell and its preview
// pixel, the pointer shown again. The cells visited walk the whole grid.
void PaintStrokeCell(benchmark::State& state) {
  EditorOnVga vga;
  IconGrid& grid = vga.editor.grid;
  IconDocument& document = vga.editor.icon.document;
  const Icon& icon = document.icon();
  Mouse& mouse = vga.editor.screen.mouse;
  int step = 0;
  for (auto _ : state) {
    const int column = step % icon.width() + 1;
    const int row = step / icon.width() % icon.height() + 1;
    const auto colour = static_cast<uint8_t>(step % 15 + 1);
    mouse.HideMouse();
    grid.ShowCellPosition(column, row);
    document.SetCell(column, row, colour);  // the grid draws the cell
    mouse.ShowMouse();
    ++step;
  }
  benchmark::DoNotOptimize(vga.machine.screen().Get(125, 8));
}
BENCHMARK(PaintStrokeCell);

// The Help screen over the editor's screen: the box saved, drawn with its 14
// lines, then put back. A key waits in the buffer before each, so the wait
// ends at its first poll; it is read afterwards, as the command loop would.
void HelpShownAndHidden(benchmark::State& state) {
  EditorOnVga vga;
  KeyQueue& keys = vga.machine.keys();
  const Screen before = vga.machine.screen();
  keys.Push({'x', 0x2D});
  ShowHelp(vga.editor.dialogs());
  const bool key_left = !keys.empty() && keys.ReadChar() == 'x' && keys.empty();
  if (!key_left || vga.machine.screen().pixels() != before.pixels()) {
    state.SkipWithError("Help did not leave the key queued and the screen as it was");
    return;
  }
  for (auto _ : state) {
    keys.Push({'x', 0x2D});
    ShowHelp(vga.editor.dialogs());
    keys.ReadChar();
  }
  benchmark::DoNotOptimize(vga.machine.screen().Get(6, 6));
}
BENCHMARK(HelpShownAndHidden)->Unit(benchmark::kMicrosecond);

// Ctrl+Z and Ctrl+Y of a shift of a 50 x 50 icon: each puts the whole state
// back and draws the grid anew. history_bytes: what 100 such steps hold.
void UndoRedo50x50(benchmark::State& state) {
  EditorOnVga vga;
  vga.GrowTo50x50();
  for (int i = 0; i < 100; ++i)
    RunAsStep(vga.editor.icon.session, vga.editor.icon.document,
              [&vga] { vga.editor.icon.document.ShiftUp(); });
  for (auto _ : state) {
    UndoStep(vga.editor.icon.session, vga.editor.icon.document);
    RedoStep(vga.editor.icon.session, vga.editor.icon.document);
  }
  benchmark::DoNotOptimize(vga.machine.screen().Get(125, 8));
  state.counters["history_bytes"] =
      static_cast<double>(vga.editor.icon.session.history.state_bytes());
}
BENCHMARK(UndoRedo50x50)->Unit(benchmark::kMicrosecond);

// What every command pays to be an undo step when it changes nothing (a
// colour picked): the state copied and compared.
void StepBookkeeping(benchmark::State& state) {
  EditorOnVga vga;
  vga.GrowTo50x50();
  for (auto _ : state) RunAsStep(vga.editor.icon.session, vga.editor.icon.document, [] {});
  benchmark::DoNotOptimize(vga.editor.icon.session.version);
}
BENCHMARK(StepBookkeeping);

// A pass of the command loop with nothing new: the title and the recovery
// copy looked after (no copy is kept here).
void KeepUpIdle(benchmark::State& state) {
  EditorOnVga vga;
  for (auto _ : state)
    KeepUp(vga.editor.icon.session, vga.editor.icon.document, vga.machine.display());
  benchmark::DoNotOptimize(vga.editor.icon.session.version);
}
BENCHMARK(KeepUpIdle);

}  // namespace
}  // namespace px
