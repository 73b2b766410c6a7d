#include "editor/editor.h"

#include "editor/editor_main_loop.h"
#include "editor/screen_layout.h"

namespace px {

Editor::Editor(Machine& machine, ExitChain& exit_chain_in)
    : exit_chain(exit_chain_in),
      screen(machine),
      grid(screen.graph, screen.mouse, icon.document),
      paint_tool(icon.document, grid, screen.mouse) {
  icon.document.AddClient(grid);
}

int RunPixellary(Machine& machine, ExitChain& exit_chain, const EditorStart& start) {
  Editor editor(machine, exit_chain);
  try {
    return RunProgram(exit_chain, [&editor, &start] {
      StartGraphics(editor.screen);
      ResetEditor(editor.screen, editor.grid, editor.icon);
      RunEditor(editor, start);
      editor.screen.graph.CloseGraph();
      // Quit ends at once for the user: the recovery copy's last removal may
      // still wait for the disk as the editor is taken down.
      editor.screen.machine.CloseDisplay();
      return 0;
    });
  } catch (...) {
    // The exit handler refers to this editor: run it while it still exists.
    exit_chain.Run();
    throw;
  }
}

}  // namespace px
