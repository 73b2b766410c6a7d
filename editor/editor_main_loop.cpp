/*
 * Starts an interactive icon editor and then polls for window requests, keys and mouse presses
 * until quitting is confirmed. RunEditor sets up the exit path, pointer and first screen before it
 * hands over to CommandLoop. There a key or press is first turned into an EditorCommand, which Run
 * wraps as an undo step and ActOnCommand carries out on the shared Editor. Quitting travels back
 * as the quit flag, passed by reference through each of these calls. Strokes and held buttons are
 * polled in inner loops, so the main loop stands still until they end.
 */
#include "editor/editor_main_loop.h"

#include <optional>
#include <string>

#include "editor/commands.h"
#include "editor/dropped_file.h"
#include "editor/editor.h"
#include "editor/icon_io.h"
#include "editor/mode_select.h"
#include "editor/prompts.h"
#include "editor/screen_layout.h"
#include "platform/dos/ascii.h"

namespace px {
namespace {

char UpperKey(uint8_t ch) { return AsciiUpper(static_cast<char>(ch)); }

// Runs a command; x, y and buttons are the press that started a kPaint.
// The commands between them reach every part of the editor.
void ActOnCommand(Editor& editor, EditorCommand command, int x, int y, int buttons, bool& quit) {
  // Both references point into editor.icon, so a case below changes the same document and session
  // that CommandLoop goes on using.
  IconDocument& document = editor.icon.document;
  EditSession& session = editor.icon.session;
  switch (command.command) {
    case Command::kNothing: break;
    case Command::kPaint: RunStroke(editor.screen.mouse, editor.paint_tool, x, y, buttons); break;
    case Command::kQuit:
      // Declining leaves quit as it was, so the loop goes on.
      if (Confirm(editor.dialogs())) quit = true;
      break;
    case Command::kSave: SaveIcon(editor.dialogs(), editor.icon); break;
    case Command::kLoad: LoadIcon(editor.dialogs(), editor.icon); break;
    case Command::kNew:
      if (Confirm(editor.dialogs())) {
        document.New();
        // No file name goes with the empty icon, so the one remembered from an earlier load or
        // save is dropped.
        MarkSaved(session, document, std::nullopt);
      }
      break;
    case Command::kHelp: ShowHelp(editor.dialogs()); break;
    case Command::kFill: document.Fill(); break;
    case Command::kGraphicsMode: SelectGraphicsMode(editor.screen, editor.grid, editor.icon); break;
    case Command::kAbout: ShowAbout(editor.dialogs()); break;
    // The size arrows move the bottom or right edge, so up takes a row away and down adds one: at
    // ratio 1, 30 x 25 becomes 30 x 24 on up and 30 x 26 on down.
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
    case Command::kUndo: UndoStep(session, document); break;
    case Command::kRedo: RedoStep(session, document); break;
  }
}

// Every command but undo and redo is one undo step when it changes the icon
// or the ratio.
void Run(Editor& editor, EditorCommand command, int x, int y, int buttons, bool& quit) {
  // Undo and redo walk the recorded steps, so they must stay outside RunAsStep. A whole stroke, by
  // contrast, is a single kPaint and so a single step.
  if (command.command == Command::kUndo || command.command == Command::kRedo) {
    ActOnCommand(editor, command, x, y, buttons, quit);
    return;
  }
  RunAsStep(editor.icon.session, editor.icon.document,
            [&] { ActOnCommand(editor, command, x, y, buttons, quit); });
}

// The key waiting in the machine's queue, as its command.
void RunKey(Editor& editor, bool& quit) {
  // ReadKey hands out one byte at a time, and a key without a character takes two reads. Both must
  // happen here, or the next pass would take the leftover byte for a key.
  const uint8_t ch = editor.screen.machine.ReadKey();
  if (ch == 0) {
    // A key without a character: its scan code follows and is dropped, so
    // an arrow or function key never acts as the letter of its code.
    editor.screen.machine.ReadKey();
  } else {
    Run(editor, CommandForKey(UpperKey(ch)), 0, 0, 0, quit);
  }
}

}  // namespace

void RunEditor(Editor& editor, const EditorStart& start) {
  // Cleared before the handler goes in, since the handler reads the flag whenever the program
  // ends, and a leftover true would count as a missing mouse.
  editor.no_mouse = false;
  EditorScreen& screen = editor.screen;
  // Has to come before the mouse check, because Halt(1) relies on this handler to leave graphics.
  // The lambda keeps a reference, so editor must live until the exit chain has run.
  editor.exit_chain.Install([&editor] {
    EditorExitHandler(editor.screen.graph, editor.screen.machine.console(), editor.no_mouse);
  });
  if (!screen.mouse.MouseInstalled()) {
    editor.no_mouse = true;
    Halt(1);
  }
  const int max_x = screen.graph.GetMaxX();
  const int max_y = screen.graph.GetMaxY();
  // GetMaxX and GetMaxY are the last pixels, not the counts: on a 640 x 480 screen the pointer
  // starts at (319, 239).
  screen.mouse.SetMousePos(max_x / 2, max_y / 2);
  screen.mouse.SetMouseXRange(0, max_x);
  screen.mouse.SetMouseYRange(0, max_y);
  DrawScreen(screen, editor.grid, editor.icon.document);
  screen.mouse.ShowMouse();
  OpenStartIcon(editor.icon, start);
  CommandLoop(editor);
}

void CommandLoop(Editor& editor) {
  bool quit = false;
  // Cells count from 1, so {0, 0} matches none of them and the first position on the grid is
  // written out.
  GridCell shown{0, 0};
  Machine& machine = editor.screen.machine;
  Mouse& mouse = editor.screen.mouse;
  IconGrid& grid = editor.grid;
  EditedIcon& icon = editor.icon;
  while (!quit) {
    // Comes round once per pass, and so not during a stroke or while a button's release is
    // awaited, as those poll in loops of their own.
    KeepUp(icon.session, icon.document, machine.display());
    if (machine.TakeCloseRequest()) {
      // Asks the same question as the Quit key. It goes past Run because quitting changes nothing
      // that could be undone.
      ActOnCommand(editor, {Command::kQuit}, 0, 0, 0, quit);
      if (quit) break;
    }
    if (const std::optional<std::string> dropped = machine.TakeDroppedFile()) {
      OpenDroppedFile(icon.session, icon.document, *dropped);
    }
    if (machine.KeyPressed()) RunKey(editor, quit);
    int x = 0;
    int y = 0;
    int buttons = 0;
    mouse.GetMouse(x, y, buttons);
    if (grid.InsideGrid(x, y)) {
      const GridCell at = grid.PointToCell(x, y);
      // Redrawn on a change of cell only. Off the grid nothing is written, so the readout keeps
      // the last cell.
      if (at != shown) {
        shown = at;
        grid.ShowCellPosition(at.column, at.row);
      }
    }
    if (buttons != 0) {
      Run(editor, CommandAt(grid, editor.screen.menu, x, y, buttons), x, y, buttons, quit);
    }
    // A left press runs its command once, however long it is held: the loop waits here until no
    // button is down. Other button values skip the wait and are dispatched again on the next pass.
    if (buttons == 1) {
      int held = buttons;
      while (held != 0) mouse.GetMouse(x, y, held);
    }
  }
  EndSession(icon.session);
}

EditorCommand CommandAt(const IconGrid& grid, MenuSystem& menu, int x, int y, int buttons) {
  // The grid is tested before the buttons, so a right press there also becomes kPaint and the tool
  // decides what it means.
  if (grid.InsideGrid(x, y)) return {Command::kPaint};
  if (buttons != 1) return {};
  const MenuPick pick = menu.Pick(x, y);
  return CommandForItem(pick.panel, pick.item);
}

void RunStroke(Mouse& mouse, PaintTool& tool, int x, int y, int buttons) {
  tool.OnPointerDown({x, y, buttons});
  // If the tool takes up no stroke on the press, the body is skipped. Otherwise the loop ends only
  // when stroking() turns false, so the tool has to finish on the OnPointerUp that a changed
  // button state brings.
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

}  // namespace px
