/* The floor of a first frame: a static C program that writes the bytes it
   is given, all at once, and then waits as a program waits for a key. */
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc > 1 && write(1, argv[1], strlen(argv[1])) < 0) return 1;
  pause();
  return 0;
}
