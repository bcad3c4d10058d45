// Loaded into the program under test with LD_PRELOAD, to make a real fault
// happen inside the program's run: where it asks for the free space, which
// is when W writes the help out. LOGARIX_TEST_FAULT=divide divides by zero
// (a floating-point trap), =access reads through a null pointer; anything
// else asks the system as usual.

#include <dlfcn.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <string_view>

namespace {

volatile double zero = 0.0;
volatile double quotient;
int* volatile nowhere = nullptr;
volatile int loaded;

}  // namespace

// The faults are meant: the sanitizers' own checks would report them first.
extern "C" __attribute__((no_sanitize("undefined"))) int statvfs(const char* path,
                                                                 struct statvfs* out) {
  const char* fault = std::getenv("LOGARIX_TEST_FAULT");
  const std::string_view asked = fault != nullptr ? fault : "";
  if (asked == "divide") quotient = 1.0 / zero;
  if (asked == "access") loaded = *nowhere;
  using Statvfs = int (*)(const char*, struct statvfs*);
  static const auto system = reinterpret_cast<Statvfs>(dlsym(RTLD_NEXT, "statvfs"));
  return system(path, out);
}
