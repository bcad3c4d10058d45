#include "cli/main.h"

int main(int argc, char** argv) {
  return logarix::cli::Main(argc, argv, logarix::cli::RunPixelProgram);
}
