// Whole-detector throughput on generated mixed text (code, logs, JSON, CSV and
// prose with sensitive values sprinkled in), per kind family, with and
// without word terms, and on the adversarial inputs that would expose a
// quadratic rule.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "Detector.h"
#include "Types.h"
#include "WordLists.h"

using namespace clipvane;

namespace {

std::u16string mixedText(std::size_t bytes) {
  static const char* kChunks[] = {
      // code
      "def connect(host, port=5432):\n    conn = psycopg2.connect(host=host, port=port)\n"
      "    return conn.cursor()  # TODO: pool\n",
      "for (int i = 0; i < n; ++i) { total += values[i] * 1.5f; }\n",
      "const api = new Client({ baseUrl: 'https://api.example.com/v2', timeout: 3000 });\n",
      // logs
      "2024-03-14T09:26:53.589Z INFO  [worker-3] request_id=9f1c2a7e-55b1-4c0e-8a8f-1d2e3f4a5b6c "
      "GET /api/v1/orders/12345 200 18ms\n",
      "Mar 14 09:26:54 web01 sshd[2231]: Accepted publickey for deploy from 203.0.113.45 port "
      "51234 ssh2\n",
      "WARN  cache miss ratio 0.42 for key user:1842:profile (size 12.5 MB), retry in 250 ms\n",
      // JSON
      "{\"id\": 1842, \"name\": \"Widget\", \"price\": 19.99, \"tags\": [\"blue\", \"small\"], "
      "\"updated\": \"2024-03-14\"}\n",
      "{\"user\": {\"email\": \"jane.roe@example.org\", \"phone\": \"+1 415-555-2671\"}}\n",
      // CSV
      "order_id,sku,qty,price,date\n10023,AB-1123,2,19.99,2024-03-01\n10024,CD-7781,1,5.00,"
      "2024-03-02\n",
      // prose
      "The quarterly report shows steady growth across all regions, with version 2.4.1 of the "
      "app shipping on time and customer satisfaction at 92 percent.\n",
      "Please send the invoice to billing@acme-corp.com and copy the card ending 4111 1111 1111 "
      "1111 for the refund.\n",
      "Our office moved; the new wiki lives at https://wiki.corp.internal/home and the printer "
      "at 10.20.30.40.\n",
      "Commit 9fceb02d0ae598e95dc970b74767f19372d61af8 fixes the crash in the parser (see "
      "#4521).\n",
      "Transfer to DE89 3704 0044 0532 0130 00 was confirmed yesterday at 14:30.\n",
      "Set AWS_ACCESS_KEY_ID=AKIAZ3MQW7PL2XK5RT4D in the CI secrets, not in the repo.\n",
  };
  std::mt19937 rng(42);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kChunks) - 1);
  std::string out;
  out.reserve(bytes + 256);
  while (out.size() < bytes) out += kChunks[pick(rng)];
  out.resize(bytes);
  return toUtf16(out);
}

const std::u16string& cachedMixed(std::size_t bytes) {
  static std::map<std::size_t, std::u16string> cache;
  auto it = cache.find(bytes);
  if (it == cache.end()) it = cache.emplace(bytes, mixedText(bytes)).first;
  return it->second;
}

std::vector<WordLists::Term> wordTerms(int count) {
  std::vector<WordLists::Term> terms;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> letter('a', 'z'), length(4, 12);
  for (int k = 0; k < count; ++k) {
    std::u16string t;
    for (int n = length(rng); n > 0; --n) t.push_back(char16_t(letter(rng)));
    terms.emplace_back(t, k % 2 ? Kind::name : Kind::organization);
  }
  terms.emplace_back(u"Widget", Kind::organization);
  return terms;
}

void run(benchmark::State& state, const Detector& detector, const std::u16string& text,
         const std::vector<WordLists::Term>* terms = nullptr) {
  std::size_t findings = 0;
  for (auto _ : state) {
    Detector d = detector;
    if (terms) d.extra = WordLists::spans(*terms, text);
    const auto found = d.detect(text);
    findings = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
  // bytes_per_second counts in MiB; the target is stated in MB of 10^6 bytes.
  state.counters["MB/s"] = benchmark::Counter(
      double(state.iterations()) * double(text.size()) / 1e6, benchmark::Counter::kIsRate);
  state.counters["findings"] = double(findings);
}

void BM_Mixed(benchmark::State& state) {
  run(state, Detector{}, cachedMixed(std::size_t(state.range(0))));
}
BENCHMARK(BM_Mixed)->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_MixedWith1000Terms(benchmark::State& state) {
  static const auto terms = wordTerms(1000);
  run(state, Detector{}, cachedMixed(std::size_t(state.range(0))), &terms);
}
BENCHMARK(BM_MixedWith1000Terms)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

// One kind group at a time, the others switched off.
void BM_Family(benchmark::State& state) {
  const auto group = Kind::Group(state.range(0));
  Detector d;
  for (auto g : allCases<Kind::Group>()) d.settings.groups[g] = g == group;
  state.SetLabel(std::string(rawName(group)));
  run(state, d, cachedMixed(1 << 20));
}
BENCHMARK(BM_Family)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// Contact lists, signatures and tables full of phone numbers in the forms
// people write (random digits, so most do not exist), with the dates, amounts
// and ids that look like them: the number plan is consulted at most places.
std::u16string phoneText(std::size_t bytes) {
  static const char* kForms[] = {
      "+1-###-###-####",     "(###) ###-####",     "###.###.####x###", "001-###-###-####",
      "+44 20 #### ####",    "020 #### ####",      "07### ######",     "(0####) ######",
      "+49 30 ########",     "030 ########",       "0151 ########",    "+33 6 ## ## ## ##",
      "01 ## ## ## ##",      "+34 6## ### ###",    "+39 06 #### ####", "+31 6 ########",
      "+61 4## ### ###",     "(02) #### ####",     "+91 98### #####",  "+81 90-####-####",
      "+55 (11) 9####-####", "+7 (9##) ###-##-##", "#### #### ####",   "####-##-##",
      "## ### ###",          "###-##-####",        "#.##.###",         "$#,###,###.##"};
  static const char* kFrames[] = {"Call me at % tomorrow.\n", "Jane Roe, %, jane@example.org\n",
                                  "<td>%</td>\n", "Phone: %\n", "order %, shipped\n"};
  std::mt19937 rng(11);
  std::string out;
  out.reserve(bytes + 256);
  while (out.size() < bytes) {
    std::string value;
    for (const char* c = kForms[rng() % std::size(kForms)]; *c; ++c)
      value += *c == '#' ? char('0' + rng() % 10) : *c;
    const std::string frame = kFrames[rng() % std::size(kFrames)];
    const std::size_t hole = frame.find('%');
    out += frame.substr(0, hole) + value + frame.substr(hole + 1);
  }
  out.resize(bytes);
  return toUtf16(out);
}

void BM_Phones(benchmark::State& state) {
  static const std::u16string text = phoneText(100 << 10);
  run(state, Detector{}, text);
}
BENCHMARK(BM_Phones)->Unit(benchmark::kMillisecond);

std::u16string repeated(std::u16string_view unit, std::size_t bytes) {
  std::u16string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  s.resize(bytes);
  return s;
}

void BM_Adversarial(benchmark::State& state) {
  static const std::pair<const char*, std::u16string_view> kInputs[] = {
      {"a", u"a"},           {"digits", u"7"},
      {"at", u"@"},          {"a.", u"a."},
      {"colon", u":"},       {"digit-space", u"1 "},
      {"a@", u"a@"},         {"dot-digit", u"1."},
      {"hex-colon", u"ab:"}, {"begin", u"-----BEGIN RSA PRIVATE KEY-----"},
      {"jwt", u"eyJ."},      {"url", u"http://a"},
      {"dash-digit", u"1-"}, {"plus", u"+1 "},
  };
  const auto& [name, unit] = kInputs[state.range(0)];
  state.SetLabel(name);
  static std::map<int, std::u16string> cache;
  auto it = cache.find(int(state.range(0)));
  if (it == cache.end()) it = cache.emplace(int(state.range(0)), repeated(unit, 1 << 20)).first;
  run(state, Detector{}, it->second);
}
BENCHMARK(BM_Adversarial)->DenseRange(0, 13)->Unit(benchmark::kMillisecond);

}  // namespace
