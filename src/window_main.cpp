// logarix-window: the program with the window frontend linked in.
#include "cli/main.h"
#include "cli/window_run.h"

int main(int argc, char** argv) {
  return logarix::cli::Main(argc, argv, logarix::cli::RunWindow);
}
