// Load and save of a project of 1000 areas (10 programs of 100 areas of every type), against
// copying the file's bytes as the baseline.
#include "program/ProgramFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <string>

namespace {

// Makes one temporary folder per process with mkdtemp on the first call and reuses it afterwards.
// If mkdtemp fails, it falls back to the temp directory itself. The path ends with a slash, so
// callers append file names directly.
QString BenchFolder()
{
    static const QString root = [] {
        std::string pattern = (QDir::tempPath() + QStringLiteral("/vx-bench-project-XXXXXX")).toStdString();
        const char* made = mkdtemp(pattern.data());
        return made ? QString::fromLocal8Bit(made) + u'/' : QDir::tempPath() + u'/';
    }();
    return root;
}

// Adds 10 programs of 100 areas each. Area types cycle through 1..7 by 1 + a % 7, so a=0 gives 1,
// a=6 gives 7 and a=7 gives 1 again.
void BuildProject(vx::ProgramTree& tree)
{
    tree.Screen().Width = 1920;
    tree.Screen().Height = 1080;
    for (int p = 0; p < 10; ++p) {
        vx::TreeNode* program = tree.AddProgram();
        for (int a = 0; a < 100; ++a)
            tree.AddArea(program, 1 + a % 7);
    }
}

// The baseline copies the serialized document's bytes, so save and load can be compared byte for
// byte.
void BM_CopyBytes(benchmark::State& state)
{
    vx::ProgramTree tree{vx::ProgramFolder(BenchFolder())};
    BuildProject(tree);
    const QByteArray doc = vx::WriteProgramFile(tree);
    for (auto _ : state) {
        QByteArray copy(doc.constData(), doc.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * doc.size());
}

void BM_SaveProject(benchmark::State& state)
{
    vx::ProgramTree tree{vx::ProgramFolder(BenchFolder())};
    BuildProject(tree);
    const QString path = BenchFolder() + QStringLiteral("bench.qnprj");
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::SaveProject(tree, path));
    // Bytes per iteration are the saved file's size, read once after the loop.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}

void BM_LoadProject(benchmark::State& state)
{
    const QString path = BenchFolder() + QStringLiteral("load.qnprj");
    {
        // The project is built and saved once in its own scope, outside the timed loop.
        vx::ProgramTree tree{vx::ProgramFolder(BenchFolder())};
        BuildProject(tree);
        vx::SaveProject(tree, path);
    }
    for (auto _ : state) {
        // Each iteration loads into a newly constructed tree.
        vx::ProgramTree tree{vx::ProgramFolder(BenchFolder())};
        benchmark::DoNotOptimize(vx::LoadProject(tree, path));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(path).size());
}

BENCHMARK(BM_CopyBytes);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
