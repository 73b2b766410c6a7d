#include "editor/editor_screen.h"

namespace px {

EditorScreen::EditorScreen(Machine& machine_in)
    : machine(machine_in),
      graph(machine_in),
      mouse(machine_in),
      menu_layer{graph, mouse, mouse.MouseInstalled()},
      pick_layer{graph, mouse, mouse.MouseInstalled()} {}

void StartGraphics(EditorScreen& screen) {
  screen.graph.RegisterLinkedDrivers();
  int driver = kDetect;
  int mode = 0;
  screen.graph.DetectGraph(driver, mode);
  screen.startup_driver = static_cast<int16_t>(driver);
  screen.startup_mode = static_cast<int16_t>(mode);
  // Not tested: without graphics the first drawing call stops the program
  // with the graphics layer's own message.
  screen.graph.InitGraph(driver, mode, "");
}

void DisposeScreenObjects(EditorScreen& screen) {
  screen.menu.Hide();
  screen.menu.Free();
  FreeModeLists(screen.mode_lists);
  screen.graph.CloseGraph();
}

}  // namespace px
