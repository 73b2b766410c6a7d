#include "editor/editor.h"

namespace px {

Editor::Editor(Machine& machine_in, ExitChain& exit_chain_in)
    : machine(machine_in),
      exit_chain(exit_chain_in),
      graph(machine_in),
      mouse(machine_in),
      menu_layer{graph, mouse, mouse.MouseInstalled()},
      pick_layer{graph, mouse, mouse.MouseInstalled()},
      grid(graph, mouse, document),
      paint_tool(document, grid, mouse) {
  document.AddClient(grid);
  document.AddClient(session);
}

Editor::~Editor() { FlushSession(session, document); }

void StartGraphics(Editor& editor) {
  editor.graph.RegisterLinkedDrivers();
  int driver = kDetect;
  int mode = 0;
  editor.graph.DetectGraph(driver, mode);
  editor.startup_driver = static_cast<int16_t>(driver);
  editor.startup_mode = static_cast<int16_t>(mode);
  // Not tested: without graphics the first drawing call stops the program
  // with the graphics layer's own message.
  editor.graph.InitGraph(driver, mode, "");
}

int RunPixellary(Machine& machine, ExitChain& exit_chain, const EditorStart& start) {
  Editor editor(machine, exit_chain);
  try {
    return RunProgram(exit_chain, [&editor, &start] {
      StartGraphics(editor);
      ResetEditor(editor);
      RunEditor(editor, start);
      editor.graph.CloseGraph();
      // Quit ends at once for the user: the recovery copy's last removal may
      // still wait for the disk as the editor is taken down.
      editor.machine.CloseDisplay();
      return 0;
    });
  } catch (...) {
    // The exit handler refers to this editor: run it while it still exists.
    exit_chain.Run();
    throw;
  }
}

}  // namespace px
