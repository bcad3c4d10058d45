// logarix-pixels: the program with its pixel frontends, the window and the
// PNG pictures, linked in.
#include "cli/main.h"
#include "cli/pixel_frontends.h"

int main(int argc, char** argv) {
  return logarix::cli::Main(argc, argv, logarix::cli::RunPixelFrontends);
}
