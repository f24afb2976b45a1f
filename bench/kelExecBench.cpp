// exec's output collection against reading the same output through a pipe
// channel: both should take time linear in the output's size, and about the
// same (exec once grew its string by exact 4096-byte steps, which made it
// quadratic).
#include "kel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A temporary file of a given number of bytes (lines of 100), removed when
// the object goes.
class OutputFile {
public:
    explicit OutputFile(size_t bytes)
    {
        const char *dir = getenv("TMPDIR");
        name_ = std::string(dir != nullptr ? dir : "/tmp") + "/kelExecBenchXXXXXX";
        int fd = mkstemp(name_.data());
        if (fd < 0) {
            abort();
        }
        std::string line(99, 'x');
        line += '\n';
        for (size_t written = 0; written < bytes; written += line.size()) {
            if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                abort();
            }
        }
        close(fd);
    }
    ~OutputFile() { unlink(name_.c_str()); }
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    const char *Name() const { return name_.c_str(); }

private:
    std::string name_;
};

// Times script, which reads the file named by the variable "name" through a
// child process, with state.range(0) megabytes of output.
void ReadOutput(benchmark::State &state, const char *script)
{
    size_t bytes = static_cast<size_t>(state.range(0)) << 20;
    OutputFile file(bytes);
    Kel_Interp *interp = Kel_CreateInterp();
    Kel_SetVar(interp, "name", file.Name(), 0);
    for (auto _ : state) {
        if (Kel_Eval(interp, script) != KEL_OK) {
            state.SkipWithError(interp->result);
            break;
        }
        benchmark::DoNotOptimize(interp->result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes));
    Kel_DeleteInterp(interp);
}

void ExecOutput(benchmark::State &state)
{
    ReadOutput(state, "string length [exec cat $name]");
}
BENCHMARK(ExecOutput)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

void PipeChannelOutput(benchmark::State &state)
{
    ReadOutput(state, "set f [open \"|cat $name\"]; set n [string length [read $f]]; close $f; set n");
}
BENCHMARK(PipeChannelOutput)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
