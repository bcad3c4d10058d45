// Start-up to the first key wait, as a whole process: fork, exec, the
// integrity check, the title screen and the menu, ended by the key script.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

static void BM_StartUpToFirstKeyWait(benchmark::State& state) {
  char program[] = LOGARIX_BINARY;
  char keys[] = "--keys";
  char script[] = "";
  char* argv[] = {program, keys, script, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start logarix");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("logarix did not end normally");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_StartUpToFirstKeyWait)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
