// The notebook's view as every server call builds it: a full notebook (ten
// questions with answers, nine notes, four earlier lines, six advice entries
// not heard in an answer, Portuguese texts) turned into its view under the
// 1,100-character cap and written as the server's JSON. Per call: the mean,
// 99th percentile and slowest time on the thread's CPU clock, the allocations,
// the bytes written and the cap's passes (items it removed). Arg 0 is the
// engineer's usual book; arg 1 has long answers and notes, so the cap trims
// many items.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/json_writer.h"
#include "base/testing/alloc_counter.h"
#include "bench/call_times.h"
#include "collector/engineer/notebook.h"
#include "collector/engineer/notebook_view.h"
#include "collector/records/json_form.h"
#include "engine/guard/answers/heard_advice.h"

namespace {

using namespace wendivalo;
using namespace wendivalo::collector;

// The fixed session time, in seconds, that the book is dated against. The first question falls at
// 2400, the last at 2940 and the notes at 2100, so each iteration asks for the view at the same
// moment.
constexpr double kNow = 3000;

// Repeats the text, joined by spaces, until it holds at least 300 bytes. The size is tested before
// each append, so the result can overshoot: a 60-byte text grows to 121, 182, 243 and then 304.
// size() counts UTF-8 bytes, so an accented letter counts as two.
std::string longer(std::string text, bool long_texts) {
  if (!long_texts) return text;
  // The original is kept apart because text grows in the loop; appending text to itself would
  // double it on each pass.
  const std::string piece = text;
  while (text.size() < 300) text += " " + piece;
  return text;
}

// Fills the book through the notebook's own calls, except for the earlier lines, which are set
// directly. Only answers and notes pass through longer(), so the two benchmark cases have the same
// number of items and differ only in text length.
Notebook full_notebook(bool long_texts) {
  static const char* const questions[] = {"quanto combustível eu tenho?",
                                          "como estão os pneus?",
                                          "qual a diferença para o da frente?",
                                          "posso forçar agora?",
                                          "quando eu paro?",
                                          "está chovendo na curva um?",
                                          "o carro de trás é mais rápido?",
                                          "quantas voltas faltam?",
                                          "devo poupar os freios?",
                                          "como está minha volta?"};
  static const char* const answers[] = {
      "Você tem combustível para mais doze voltas, pode seguir no ritmo.",
      "Os dianteiros estão a noventa e dois graus, os traseiros um pouco mais quentes.",
      "Um segundo e dois décimos, você ganha três décimos por volta no setor dois.",
      "Sim, pode forçar por três voltas, depois poupe os pneus traseiros.",
      "Paramos na volta dezoito, a janela abre daqui a quatro voltas.",
      "Ainda não, mas o radar mostra chuva em dez minutos no setor um.",
      "Ele é dois décimos mais rápido no setor três, defenda na freada da chicane.",
      "Faltam quatorze voltas, e o combustível dá com folga.",
      "Sim, a temperatura dos freios dianteiros está alta, alivie na curva cinco.",
      "Sua melhor volta foi um minuto e quarenta e sete, três décimos do líder."};
  Notebook book;
  for (int i = 0; i < 10; ++i) {
    // Questions are a minute apart, each answered 3 s later: for i = 0 that is 2400 and 2403, for
    // i = 9 it is 2940 and 2943. Each answer is noted before the next question, so the pairs stay
    // in order.
    const double t = kNow - 600 + 60.0 * i;
    notebook_note_question(book, t, questions[i]);
    notebook_note_answer(book, t + 3, longer(answers[i], long_texts));
  }
  const std::vector<Note> notes = {
      {"car", longer("Traseira solta na saída das curvas lentas.", long_texts), 120},
      {"goal", longer("Terminar entre os cinco primeiros sem erros.", long_texts), 240},
      {"intent", longer("Parar uma vez só, na volta dezoito.", long_texts), 60},
      {"knows", longer("Freia tarde na curva um e perde a traseira.", long_texts), 240},
      {"knows", longer("Prefere mensagens curtas nas retas.", long_texts), 240},
      {"knows", longer("Conhece bem a pista, correu aqui no ano passado.", long_texts), 240},
      {"agreed", longer("Aviso de chuva assim que o radar mostrar.", long_texts), 240},
      {"agreed", longer("Sem informação de tempo por setor na volta de saída.", long_texts), 240},
      {"agreed", longer("Chamar o box com duas voltas de antecedência.", long_texts), 240}};
  // Dated 2100, which is 300 s before the first question.
  notebook_update_notes(book, kNow - 900, notes);
  book.earlier = {"treino: Batida na curva um. Punição por limites de pista.",
                  "treino corners: Curva um freada tarde; curva cinco aceleração cedo",
                  "classificação: Toque com o carro doze.",
                  "classificação corners: Chicane saída lenta"};
  return book;
}

std::vector<engine::HeardAdvice> full_advice() {
  return {{130, "Freie um pouco antes na curva um"},
          {180, "Acelere mais cedo na saída da chicane"},
          {240, "Cuidado com a zebra à direita na curva sete"},
          {300, "Use a marcha mais alta na curva nove"},
          {420, "Poupe os pneus traseiros nas curvas lentas"},
          {560, "Mantenha a linha por dentro na freada final"}};
}

// Counts the items that go in, over the same four lists that are counted in the view afterwards.
// The advice comes as a number because it is not part of the book.
std::size_t item_count(const Notebook& book, std::size_t advice) {
  return book.talk.size() + book.notes.size() + book.earlier.size() + advice;
}

void BM_notebook_view(benchmark::State& state) {
  Notebook book = full_notebook(state.range(0) == 1);
  const std::vector<engine::HeardAdvice> advice = full_advice();
  const std::size_t items = item_count(book, advice.size());
  std::vector<double> calls_us;
  std::int64_t allocs = 0;
  std::uint64_t bytes = 0;
  std::size_t passes = 0;
  for (auto _ : state) {
    std::vector<engine::HeardAdvice> given = advice;  // the engineer's own list, taken over
    const std::int64_t before = base::alloc_count();
    const double start = bench::thread_cpu_us();
    // The clock covers building the view, turning it into JSON and writing the text. The copy of
    // the advice is made before both the allocation count and the clock are read, so it is in
    // neither.
    std::optional<NotebookView> view = notebook_view(book, kNow, std::move(given));
    std::string text;
    // Without a view the text stays empty and the call adds 0 bytes.
    if (view) text = base::json::write_compact(notebook_view_to_json(*view, JsonForm::server));
    calls_us.push_back(bench::thread_cpu_us() - start);
    allocs += base::alloc_count() - before;
    bytes += text.size();
    if (view) {
      // Items in minus items left: 30 in and 22 left would give 8. The subtraction is unsigned, so
      // it relies on the view holding no more items than went in. The value is overwritten on each
      // iteration, so the counter shows the last call and not a mean.
      passes = items - (view->talk.size() + view->notes.size() + view->advice.size() +
                        view->earlier.size());
    }
    benchmark::DoNotOptimize(text);
    // The recorded time is in microseconds and the library wants seconds, so 250 becomes 0.00025.
    state.SetIterationTime(calls_us.back() * 1e-6);
  }
  bench::report_call_times(state, calls_us, allocs);
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(calls_us.size());
  state.counters["passes"] = static_cast<double>(passes);
}
// The manual time replaces the library's own clock, which would also count the advice copy and the
// bookkeeping. With 20,000 calls per case, about 200 lie above the 99th percentile.
BENCHMARK(BM_notebook_view)
    ->ArgName("long_texts")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
