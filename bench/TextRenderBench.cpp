// Text into page caches: a 20,000-character text file into 512 x 256 pages and a 50-page RTF
// document, as pages per second; and RenderTextLineToPak on a 2,000-character scrolling line as
// a ratio to writing the same pages with CPakWriter alone ("vs_pak_writer", goal <= 5).
#include "playback/render/PakWriter.h"
#include "playback/render/RtfPageRender.h"
#include "playback/render/TextFileRender.h"
#include "playback/render/TextLineRender.h"
#include "program/PageRendererInterface.h"
#include "program/ProgramFolder.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

// Every benchmark here renders under this one content id, so each run overwrites the same cache
// files in the shared folder.
constexpr char kGuid[] = "0123ABCD-0123-4567-89AB-0123456789AB";

// The temporary directory is declared before the folder, so it is built first and the folder's
// path already exists; the constructor then creates the folder's subfolders.
struct Env {
    QTemporaryDir dir;
    vx::ProgramFolder folder{dir.path() + QLatin1Char('/')};
    Env() { folder.EnsureFolders(); }
};

// One environment for the whole process, made on the first call, which comes from a benchmark
// after main has created the application object.
Env& TheEnv()
{
    static Env env;
    return env;
}

// Because 7 and 10 share no factor, the index (i * 7) % 10 visits all ten words before repeating
// (0, 7, 4, 1, ...). Every twelfth word ends with a newline. The loop overshoots by up to one
// word, and truncate cuts the text to exactly `chars` UTF-16 units.
QString Words(int chars)
{
    static const char* kWords[] = {"screen", "module", "brightness", "program",
                                   "scroll", "text",   "area",       "\xE4\xBD\xA0\xE5\xA5\xBD",
                                   "LED",    "page"};
    QString s;
    for (int i = 0; s.size() < chars; ++i)
        s += QString::fromUtf8(kWords[(i * 7) % 10]) + (i % 12 == 11 ? QStringLiteral("\n") : QStringLiteral(" "));
    s.truncate(chars);
    return s;
}

vx::TextFileStyle Style()
{
    vx::TextFileStyle s;
    s.FontName = QStringLiteral("DejaVu Sans");
    s.FontSize = 12;
    s.FontColor = 0x00FFFF;
    // The background 0x010101 is the same fill the writer baseline and the RTF call use.
    s.BackColor = 0x010101;
    return s;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Every benchmark depends on its input file, so a failed open stops the process instead of
    // timing nothing.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(bytes);
}

void BM_TextFilePages(benchmark::State& state)
{
    Env& env = TheEnv();
    const QString path = env.dir.filePath(QStringLiteral("text.txt"));
    WriteFile(path, "\xEF\xBB\xBF" + Words(20000).toUtf8());
    vx::FileItem item;
    item.FileName = path;
    long pages = 0;
    for (auto _ : state)
        pages += vx::RenderTextFileToPak(env.folder, kGuid, item, 512, 256, Style());
    // kIsRate divides the pages summed over all iterations by the total run time, giving pages per
    // second.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextFilePages)->Unit(benchmark::kMillisecond);

void BM_RtfPages(benchmark::State& state)
{
    Env& env = TheEnv();
    const QString rtf = env.dir.filePath(QStringLiteral("doc.rtf"));
    // In this colour table \cf1 is the yellow entry and \cf0 the default colour; every third
    // paragraph is bold in the default colour.
    QByteArray doc = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 DejaVu Sans;}}"
                     "{\\colortbl ;\\red255\\green255\\blue0;}\\pard\\f0\\fs24 ";
    // 50 pages of 512 x 256: 13 lines of 19 pixels each, a paragraph of some five lines.
    for (int p = 0; p < 101; ++p)
        doc += (p % 3 ? "\\cf1 " : "\\cf0\\b ") + Words(300).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() +
            "\\b0\\par\r\n";
    doc += "}";
    WriteFile(rtf, doc);
    const QString pak = env.folder.PakPath(kGuid);
    long pages = 0;
    for (auto _ : state)
        pages += vx::RenderRtfToPages(rtf, pak, 512, 256, 0, 0x010101, 0, 0xFF, 0, 0);
    // Pages per iteration is the page count of one rendering of the document.
    state.counters["pages"] = double(pages) / double(state.iterations());
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RtfPages)->Unit(benchmark::kMillisecond);

// Seconds to write `pages` pages of w x h (and the strip's last page) with the writer alone.
double WriterSeconds(const QString& path, int w, int h, int pages, int last)
{
    vx::Surface page(w, h);
    page.Fill(0x010101);
    int reps = 0;
    const auto t0 = std::chrono::steady_clock::now();
    double elapsed = 0;
    // The whole open, write and commit cycle is repeated until 0.2 s have passed, and the mean
    // time per cycle is returned.
    do {
        vx::CPakWriter writer;
        writer.Open(path, w, h, 0x010101, 1, last);
        for (int k = 0; k < pages - 1; ++k)
            writer.WritePage(page);
        // The final page carries only `last` columns of the strip, across the full height h.
        writer.WritePage(page, 0, 0, last, h);
        writer.Commit(pages);
        ++reps;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (elapsed < 0.2);
    return elapsed / reps;
}

void BM_TextLineStrip(benchmark::State& state)
{
    Env& env = TheEnv();
    const int w = 256, h = 32;
    WriteFile(env.folder.ContentPath(kGuid, "txt"),
              vx::Utf16TextFileBytes(Words(2000).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    vx::TextLineStyle style = Style();
    int cx = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The returned strip width in pixels is kept for PlanStrip below.
        cx = vx::RenderTextLineToPak(env.folder, h, style, kGuid, w, 1, 0, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // The baseline writes as many pages, and as long a last page, as the strip just rendered.
    const vx::StripPlan plan = vx::PlanStrip(cx, w);
    const double writer =
        WriterSeconds(env.dir.filePath(QStringLiteral("baseline.pak")), w, h, plan.pages, plan.lastPageLength);
    state.counters["strip_px"] = cx;
    state.counters["pages"] = plan.pages;
    // The mean render time is divided by the writer's time; for example, 10 ms against 2 ms gives
    // 5, the goal's limit.
    state.counters["vs_pak_writer"] = seconds / double(state.iterations()) / writer;
}
BENCHMARK(BM_TextLineStrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps any platform already set. This must happen before QGuiApplication
    // is constructed, because that constructor reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments that neither Qt nor the benchmark library consumed end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
