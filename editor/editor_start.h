#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "editor/recovery.h"
#include "editor/save_folder.h"

// How a run of the editor starts: with the empty icon, with an icon file
// named on the command line, or with the recovery copy an earlier run left.
namespace px {

struct EditedIcon;

struct EditorStart {
  std::string program = "pixellary";     // names the lines on standard error
  std::ostream* messages = nullptr;      // standard error
  std::optional<std::string> state_dir;  // where recovery copies go; none keeps none
  bool recover = false;
  // What the recovery copy's writes do; the state files' own unless a test
  // puts another in place.
  BackgroundWriter::Job recovery_job;
  std::string icon_file;  // as given; once prepared, its name in the current directory

  // Set by PrepareEditorStart.
  std::optional<RecoveredIcon> recovered;
  std::string recovered_path;
  // This run's claim on the recovered copy, handed to its RecoveryCopy.
  std::shared_ptr<RunClaim> recovered_claim;
  bool earlier_copy = false;
  SaveFolder folder;  // where the editor started, where Save writes
};

// Before the window opens. --recover takes the most recent readable copy in
// the state directory that no running editor holds (a stored name that would
// leave the current directory is dropped, and told); FILE.ICS makes the
// file's directory the current one (Save writes beside the file; the title
// then names that folder when it is another). At an ordinary start an earlier
// run's copy is told on standard error; a running editor's is not. False, the
// reason told, when the editor cannot start as asked: no copy to recover (or
// only running editors' copies), or the file's directory cannot be entered.
bool PrepareEditorStart(EditorStart& start);

// After the first screen is drawn: the recovered icon, or the icon file as
// Load would read it (a file that cannot be read or holds no icon is told on
// standard error and the empty icon stays, its name remembered as Load
// remembers a typed one); then the run's recovery copy is set up.
void OpenStartIcon(EditedIcon& icon, const EditorStart& start);

// Why ReadIcsFile's DOS error (kDosFormatInvalid: a size outside 2 to 50)
// gives no icon.
std::string WhyNoIcon(int error);
// The name Load would remember for a file name: without its .ICS extension,
// at most 8 characters.
std::string TypedName(const std::string& file);

}  // namespace px
