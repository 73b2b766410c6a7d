#include <algorithm>
#include <optional>
#include <string>

#include "editor/commands.h"
#include "editor/dropped_file.h"
#include "editor/editor.h"
#include "editor/icon_io.h"
#include "editor/prompts.h"
#include "platform/dos/ascii.h"

namespace px {
namespace {

constexpr unsigned char kFullBlock = 219;

// The COLORS panel has room for colour numbers 0 to 15.
constexpr int kMaxPanelColour = 15;

// The preview's top edge, from which the left column's lines are placed.
constexpr int kPreviewTop = IconGrid::kPreviewY;

int MainMenuY(const Editor& editor) { return editor.graph.GetMaxY() - 35; }

// Writes text one letter below the other, letter i at y = top + 8 i.
void DrawCaption(Editor& editor, int x, int top, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    editor.graph.OutTextXY(x, top + 8 * static_cast<int>(i + 1), text.substr(i, 1));
  }
}

void BuildPanels(Editor& editor) {
  MenuSystem& menu = editor.menu;
  const int max_x = editor.graph.GetMaxX();
  const int fg = editor.foreground();
  menu.Init(editor.menu_layer);

  const auto add_panel = [&](int x, int y, int spacing, bool vertical) {
    menu.AddPanel(x, y, spacing, /*framed=*/false, vertical);
    menu.SetBackColor(menu.count(), 0);
    menu.SetBorderColor(menu.count(), fg);
  };

  // The items of the command table, panel by panel.
  const auto add_items = [&](Panel panel, bool rounded, bool shadow) {
    for (const CommandBinding& binding : kCommandBindings) {
      if (binding.panel == panel) {
        menu.AddItem(static_cast<int>(panel), binding.label, 0, fg, rounded, shadow);
      }
    }
  };

  add_panel(1, MainMenuY(editor), 17, /*vertical=*/false);
  add_items(Panel::kMainMenu, /*rounded=*/true, /*shadow=*/true);
  add_panel(max_x - 125, 16, 6, true);
  add_items(Panel::kSize, true, false);
  add_panel(max_x - 125, 81, 6, true);
  add_items(Panel::kShift, false, false);
  add_panel(max_x - 60, 16, 7, true);
  const int last_colour = std::min(editor.graph.GetMaxColor(), kMaxPanelColour);
  const int colors = static_cast<int>(Panel::kColors);
  for (int c = 0; c <= last_colour; ++c) {
    menu.AddItem(colors, std::string(1, static_cast<char>(kFullBlock)), c, 0, true, false);
  }
}

char UpperKey(uint8_t ch) { return AsciiUpper(static_cast<char>(ch)); }

// Runs a command; x, y and buttons are the press that started a kPaint.
void ActOnCommand(Editor& editor, EditorCommand command, int x, int y, int buttons, bool& quit) {
  IconDocument& document = editor.document;
  switch (command.command) {
    case Command::kNothing: break;
    case Command::kPaint: RunStroke(editor.mouse, editor.paint_tool, x, y, buttons); break;
    case Command::kQuit:
      if (Confirm(editor.dialogs())) quit = true;
      break;
    case Command::kSave: SaveIcon(editor); break;
    case Command::kLoad: LoadIcon(editor); break;
    case Command::kNew:
      if (Confirm(editor.dialogs())) {
        document.New();
        MarkSaved(editor.session, document, std::nullopt);
      }
      break;
    case Command::kHelp: ShowHelp(editor.dialogs()); break;
    case Command::kFill: document.Fill(); break;
    case Command::kGraphicsMode: SelectGraphicsMode(editor); break;
    case Command::kAbout: ShowAbout(editor.dialogs()); break;
    case Command::kSizeUp: document.Resize(SizeChange::kKeep, SizeChange::kShrink); break;
    case Command::kSizeDown: document.Resize(SizeChange::kKeep, SizeChange::kGrow); break;
    case Command::kSizeRight: document.Resize(SizeChange::kGrow, SizeChange::kKeep); break;
    case Command::kSizeLeft: document.Resize(SizeChange::kShrink, SizeChange::kKeep); break;
    case Command::kGrowBoth: document.Resize(SizeChange::kGrow, SizeChange::kGrow); break;
    case Command::kShrinkBoth: document.Resize(SizeChange::kShrink, SizeChange::kShrink); break;
    case Command::kShiftUp: document.ShiftUp(); break;
    case Command::kShiftDown: document.ShiftDown(); break;
    case Command::kShiftRight: document.ShiftRight(); break;
    case Command::kShiftLeft: document.ShiftLeft(); break;
    case Command::kSetColour: document.SetDrawingColour(command.value); break;
    case Command::kSetRatio: document.SetSizeRatio(command.value); break;
    case Command::kUndo: UndoStep(editor.session, document); break;
    case Command::kRedo: RedoStep(editor.session, document); break;
  }
}

// Every command but undo and redo is one undo step when it changes the icon
// or the ratio.
void Run(Editor& editor, EditorCommand command, int x, int y, int buttons, bool& quit) {
  if (command.command == Command::kUndo || command.command == Command::kRedo) {
    ActOnCommand(editor, command, x, y, buttons, quit);
    return;
  }
  RunAsStep(editor.session, editor.document,
            [&] { ActOnCommand(editor, command, x, y, buttons, quit); });
}

// The key waiting in the machine's queue, as its command.
void RunKey(Editor& editor, bool& quit) {
  const uint8_t ch = editor.machine.ReadKey();
  if (ch == 0) {
    // A key without a character: its scan code follows and is dropped, so
    // an arrow or function key never acts as the letter of its code.
    editor.machine.ReadKey();
  } else {
    Run(editor, CommandForKey(UpperKey(ch)), 0, 0, 0, quit);
  }
}

}  // namespace

void ResetEditor(Editor& editor) {
  Graph& graph = editor.graph;
  IconGrid& grid = editor.grid;
  editor.document.Reset();   // empty, 30 x 25, ratio 1, no name
  ++editor.session.version;  // the title drops the forgotten name
  grid.ComputeCellSize(30, 25);
  grid.set_foreground(graph.GetMaxColor());
  graph.SetColor(editor.foreground());
  editor.mouse.SetMouseXRange(0, graph.GetMaxX());
  editor.mouse.SetMouseYRange(0, graph.GetMaxY());
  BuildPanels(editor);
  BuildModeLists(editor.mode_lists, editor.pick_layer, graph, editor.foreground());
}

void DrawScreen(Editor& editor) {
  Graph& graph = editor.graph;
  IconGrid& grid = editor.grid;
  const int max_x = graph.GetMaxX();
  editor.mouse.HideMouse();
  graph.ClearDevice();

  const int frame_bottom = MainMenuY(editor) - 12;
  graph.SetColor(editor.foreground());
  graph.Rectangle(1, 1, max_x, frame_bottom);
  graph.Line(115, 1, 115, frame_bottom);
  graph.Line(1, kPreviewTop + 55, 115, kPreviewTop + 55);
  graph.Line(max_x - 150, 1, max_x - 150, frame_bottom);

  grid.UpdateGridExtent();
  grid.DrawGrid();

  const int colour_y = kPreviewTop + 84;
  const int ratio_y = colour_y + 35;
  graph.OutTextXY(6, kPreviewTop + 57, "Grid: ");
  graph.OutTextXY(6, kPreviewTop + 66, "X: ");
  graph.OutTextXY(6, kPreviewTop + 75, "Y: ");
  graph.OutTextXY(6, colour_y, "Drawing Color");
  graph.OutTextXY(6, ratio_y, "Size Ratio:");

  editor.document.SetDrawingColour(1);  // the grid shows the swatch
  grid.ShowGridSize();
  grid.ShowSizeRatio();

  graph.OutTextXY(IconGrid::kPreviewX, 3, "Icon");
  graph.OutTextXY(max_x - 110, 3, "Tool Menu");
  DrawCaption(editor, max_x - 140, 8, "SIZE");
  DrawCaption(editor, max_x - 80, 8, "COLORS");
  DrawCaption(editor, max_x - 140, 73, "SHIFT");

  editor.menu.Show();
  editor.mouse.ShowMouse();
}

void RunEditor(Editor& editor, const EditorStart& start) {
  editor.no_mouse = false;
  editor.exit_chain.Install(
      [&editor] { EditorExitHandler(editor.graph, editor.machine.console(), editor.no_mouse); });
  if (!editor.mouse.MouseInstalled()) {
    editor.no_mouse = true;
    Halt(1);
  }
  const int max_x = editor.graph.GetMaxX();
  const int max_y = editor.graph.GetMaxY();
  editor.mouse.SetMousePos(max_x / 2, max_y / 2);
  editor.mouse.SetMouseXRange(0, max_x);
  editor.mouse.SetMouseYRange(0, max_y);
  DrawScreen(editor);
  editor.mouse.ShowMouse();
  OpenStartIcon(editor, start);
  CommandLoop(editor);
}

void CommandLoop(Editor& editor) {
  bool quit = false;
  GridCell shown{0, 0};
  Machine& machine = editor.machine;
  IconGrid& grid = editor.grid;
  while (!quit) {
    KeepUp(editor.session, editor.document, machine.display());
    if (machine.TakeCloseRequest()) {
      ActOnCommand(editor, {Command::kQuit}, 0, 0, 0, quit);
      if (quit) break;
    }
    if (const std::optional<std::string> dropped = machine.TakeDroppedFile()) {
      OpenDroppedFile(editor.session, editor.document, *dropped);
    }
    if (machine.KeyPressed()) RunKey(editor, quit);
    int x = 0;
    int y = 0;
    int buttons = 0;
    editor.mouse.GetMouse(x, y, buttons);
    if (grid.InsideGrid(x, y)) {
      const GridCell at = grid.PointToCell(x, y);
      if (at != shown) {
        shown = at;
        grid.ShowCellPosition(at.column, at.row);
      }
    }
    if (buttons != 0) {
      Run(editor, CommandAt(editor, x, y, buttons), x, y, buttons, quit);
    }
    if (buttons == 1) {
      int held = buttons;
      while (held != 0) editor.mouse.GetMouse(x, y, held);
    }
  }
  EndSession(editor.session);
}

EditorCommand CommandAt(Editor& editor, int x, int y, int buttons) {
  if (editor.grid.InsideGrid(x, y)) return {Command::kPaint};
  if (buttons != 1) return {};
  const MenuPick pick = editor.menu.Pick(x, y);
  return CommandForItem(pick.panel, pick.item);
}

void RunStroke(Mouse& mouse, PaintTool& tool, int x, int y, int buttons) {
  tool.OnPointerDown({x, y, buttons});
  while (tool.stroking()) {
    PointerEvent at;
    mouse.GetMouse(at.x, at.y, at.buttons);
    if (PaintTool::Continues(at.buttons)) {
      tool.OnPointerMove(at);
    } else {
      tool.OnPointerUp(at);
    }
  }
}

void DisposeScreenObjects(Editor& editor) {
  editor.menu.Hide();
  editor.menu.Free();
  FreeModeLists(editor.mode_lists);
  editor.graph.CloseGraph();
}

}  // namespace px
