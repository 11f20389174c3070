// The cross-stitch chart of a 300 x 300-cell picture of 16 colours: the key, the PDF (cover, 20
// chart pages and the key) drawn with Cairo and by the chart's own PDF writer (the browser
// page's, with the glyphs of the fonts it carries), and the OXS file, each timed from the
// prepared picture; "pages" and "bytes" say what came out.
#include <benchmark/benchmark.h>

#include "design/chart_pictures.h"
#include "design/cross_stitch_chart.h"
#include "design/formats/oxs_writer.h"
#ifdef NITOVKA_HAVE_DRAWING
#include <fstream>
#include <iterator>
#include <string>

#include "draw/chart_fonts.h"
#include "draw/chart_pdf.h"
#include "draw/pdf_pages.h"
#include "draw/pdf_writer.h"
#endif

namespace {

const PreparedPicture& Picture() {
  static const PreparedPicture picture = PatternPicture(300, 300, 16);
  return picture;
}

void BM_ChartKey(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(MakeCrossStitchKey(Picture(), *BuiltInFloss("dmc"), "DMC", {}));
  }
}
BENCHMARK(BM_ChartKey)->Unit(benchmark::kMillisecond);

#ifdef NITOVKA_HAVE_DRAWING
void BM_ChartPdf300x300(benchmark::State& state) {
  const CrossStitchKey key = MakeCrossStitchKey(Picture(), *BuiltInFloss("dmc"), "DMC", {});
  std::string pdf;
  for (auto _ : state) {
    pdf = CrossStitchChartPdf(Picture(), key, {});
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pages"] = PdfPageCount(pdf);
  state.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_ChartPdf300x300)->Unit(benchmark::kMillisecond);

std::string PageFont(const char* file) {
  std::ifstream in(std::string("/usr/share/fonts/truetype/dejavu/") + file, std::ios::binary);
  return ChartFontSubset(std::string(std::istreambuf_iterator<char>(in), {}));
}

void BM_PlainChartPdf300x300(benchmark::State& state) {
  static const std::string regular = PageFont("DejaVuSans.ttf"),
                           bold = PageFont("DejaVuSans-Bold.ttf");
  if (regular.empty() || bold.empty()) {
    state.SkipWithError("DejaVu Sans missing (Debian's fonts-dejavu-core)");
    return;
  }
  const CrossStitchKey key = MakeCrossStitchKey(Picture(), *BuiltInFloss("dmc"), "DMC", {});
  std::string pdf;
  for (auto _ : state) {
    pdf = PlainCrossStitchChartPdf(Picture(), key, {}, ChartFonts{regular, bold});
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pages"] = PdfPageCount(pdf);
  state.counters["bytes"] = static_cast<double>(pdf.size());
}
BENCHMARK(BM_PlainChartPdf300x300)->Unit(benchmark::kMillisecond);
#endif

void BM_ChartOxs300x300(benchmark::State& state) {
  const CrossStitchKey key = MakeCrossStitchKey(Picture(), *BuiltInFloss("dmc"), "DMC", {});
  std::string oxs;
  for (auto _ : state) {
    oxs = OxsFile(Picture(), key, {});
    benchmark::DoNotOptimize(oxs.data());
  }
  state.counters["bytes"] = static_cast<double>(oxs.size());
}
BENCHMARK(BM_ChartOxs300x300)->Unit(benchmark::kMillisecond);

}  // namespace
