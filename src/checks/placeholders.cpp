// The checks that have not been written yet. Each keeps its place in the sequence and
// records a grey cell with its short name, so the status bar shows what did not run.
// Replace one at a time: delete it here and give it a source file of its own.
#include "checker/progress_screen.h"
#include "checks/checks.h"

namespace upsift {

namespace {

void not_yet(Checker& c, const char* routine, const char* label) {
  c.session.CurrentRoutine = routine;
  c.state.ExitLevel = 1;
  c.state.MessageText = label;
  status(c);
}

}  // namespace

void imbedded(Checker& c) {
  not_yet(c, "imbedded", "IMB");
}
void gif(Checker& c) {
  not_yet(c, "gif", "GIF");
}
void scan(Checker& c) {
  not_yet(c, "scan", "VIRUS");
}
void test_age(Checker& c) {
  not_yet(c, "TEST.AGE", "DATE");
}

}  // namespace upsift
