// The scans read the text in blocks of 16, 32 and 64 characters and step the
// word-term automaton by ASCII and other characters apart: what they find must
// not depend on where a value falls against those blocks, nor on whether the
// processor takes 32 characters a step.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../../tools/QualityCorpus.h"
#include "Detector.h"
#include "Types.h"
#include "WordLists.h"
#include "detect/WideScan.h"

using namespace clipvane;

namespace {

using Found =
    std::tuple<int, int, int, std::u16string, bool>;  // kind, location, length, value, contextual

std::vector<Found> found(std::u16string_view text, int offset) {
  std::vector<Found> out;
  for (const Finding& f : Detector{}.detect(text))
    out.emplace_back(int(static_cast<Kind::Value>(f.kind)), f.range.location - offset,
                     f.range.length, f.value, f.contextual);
  return out;
}

// A line of filler before the sample moves it against the blocks.
std::u16string shifted(std::u16string_view sample, int shift) {
  std::u16string text(std::size_t(shift), u'.');
  text += u'\n';
  text += sample;
  return text;
}

}  // namespace

TEST(ScanAlignment, FindingsDoNotDependOnTheirOffset) {
  const std::u16string_view samples[] = {
      u"Mail jane.roe@example.org or call +1 415-555-2671 today.",
      u"Card 4111 1111 1111 1111 and IBAN DE89 3704 0044 0532 0130 00 were paid.",
      u"server 203.0.113.45 and fe80::1ff:fe23:4567:890a, mac 00:1a:2b:3c:4d:5e",
      u"password: hunter2Secret! and AWS_ACCESS_KEY_ID=AKIAZ3MQW7PL2XK5RT4D here",
      u"see https://admin:s3cret@db.corp.internal:5432/app and build01.corp.internal/x",
      u"name,email,phone\nJohn Smith,john@smith.io,415-555-0100",
      u"Dear Mr. John Smith, your SSN 123-45-6789 is on file.",
      u"token ghp_16C7e42F292c6912E7710c838347Ae178B4a in\tthe logs, DOB 12/04/1990",
      // Letters past U+8000 before capitals, a full-width colon, escaped line ends.
      u"\u540D\u524D\uFF1A\u5C71\u7530 \u9ED2Mr J\u00F6hn Sm\u00EFth \\n4111111111111111 "
      u"\u96FB\u8A71\uFF1A090-1234-5678",
      u"-----BEGIN RSA PRIVATE KEY-----\nMIIEowIBAAKCAQEAx4\n-----END RSA PRIVATE KEY-----",
  };
  for (const auto sample : samples) {
    SCOPED_TRACE(toUtf8(sample));
    const auto expected = found(sample, 0);
    EXPECT_FALSE(expected.empty());
    for (int shift = 0; shift <= 80; ++shift) {
      SCOPED_TRACE(shift);
      EXPECT_EQ(found(shifted(sample, shift), shift + 1), expected);
    }
  }
}

// Numbers of up to six digits are passed over a block at a time unless the
// separator after them, or before them, lets them go on, longer ones never:
// each first group here must still reach its rule wherever it falls, also at
// a block's edges.
TEST(ScanAlignment, ShortFirstGroupsGoOnAfterTheirSeparator) {
  const std::u16string_view samples[] = {
      u"SSN 123 45 6789 and 078-05-1120 on file",
      u"host 10.1.2.3 and mac 0a-1b-2c-3d-4e-5f, 00:1a:2b:3c:4d:5e",
      u"call 030/12345678 or (415) 555-2671 or 415.555.2671 now",
      u"call 5551234, or reach me on 5551234!",
      u"card 4111 1111 1111 1111 then 5500-0000-0000-0004 here",
      // After a dot or dash: only a letter before the dot, or a dot after
      // the number, lets something start there.
      u"on 2024-03-14 for 19.99: ssn.123-45-6789, from -10.0.0.1 on",
  };
  for (const auto sample : samples) {
    SCOPED_TRACE(toUtf8(sample));
    const auto expected = found(sample, 0);
    EXPECT_GE(expected.size(), 2u);
    for (int shift = 0; shift <= 70; ++shift) {
      SCOPED_TRACE(shift);
      EXPECT_EQ(found(shifted(sample, shift), shift + 1), expected);
    }
  }
}

// Where the processor has AVX2, the same texts read 16 characters a step
// (as elsewhere) must give the same findings, wherever the values fall.
TEST(ScanAlignment, WideAndNarrowStepsFindTheSame) {
  if (!detect::wideScan()) GTEST_SKIP() << "no AVX2 here: the narrow steps alone run";
  std::vector<std::u16string> texts;
  for (const auto& item : quality::generate(11, 400)) texts.push_back(item.text);
  // Long lines and many stops per block, moved against the blocks.
  const std::u16string_view dense =
      u"a=1;B:2 is 3,was\t4|to 5\u2028Mr Smith\uFF1A 6 -x 07-08 +1 (415) 555-2671 "
      u"user@host.example.org 10.20.30.40 fe80::1 DE89 3704 0044 0532 0130 00\n";
  for (int shift = 0; shift < 64; ++shift) texts.push_back(shifted(dense, shift));
  std::vector<std::vector<Found>> wide;
  for (const auto& text : texts) wide.push_back(found(text, 0));
  detect::setWideScan(false);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(toUtf8(texts[k]));
    EXPECT_EQ(found(texts[k], 0), wide[k]);
  }
  detect::setWideScan(true);
}

TEST(ScanAlignment, WordTermsDoNotDependOnTheirOffset) {
  const std::vector<WordLists::Term> terms = {
      {u"Smith", Kind::name},
      {u"stra\u00DFe", Kind::address},
      {u"ACME corp", Kind::organization},
      {u"\u0130stanbul", Kind::address},
  };
  // "Hauptstrasse", "smithy" and "Smiths" hold a term inside a longer word.
  const std::u16string_view sample =
      u"J. SMITH of Acme Corp moved from ISTANBUL to the Hauptstrasse; smithy and "
      u"Smiths are no names, STRASSE is.";
  const auto expected = WordLists::spans(terms, sample);
  ASSERT_EQ(expected.size(), 4u);
  for (int shift = 0; shift <= 80; ++shift) {
    SCOPED_TRACE(shift);
    const auto got = WordLists::spans(terms, shifted(sample, shift));
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].kind, expected[k].kind);
      EXPECT_EQ(got[k].range.location - shift - 1, expected[k].range.location);
      EXPECT_EQ(got[k].range.length, expected[k].range.length);
    }
  }
}

// With only the user's own rules on, the built-in scans are passed over; the
// rules still run.
TEST(ScanGroups, CustomRulesAlone) {
  Detector detector;
  for (auto g : allCases<Kind::Group>()) detector.settings.groups[g] = g == Kind::Group::custom;
  CustomRule rule;
  rule.name = u"Ticket";
  rule.type = CustomRule::RuleType::pattern;
  rule.pattern = u"TCK-\\d{4}";
  detector.settings.customRules = {rule};
  const auto findings = detector.detect(
      u"mail jane@example.org, password: hunter2, card 4111 1111 1111 1111, TCK-1234");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].value, u"TCK-1234");
  EXPECT_EQ(findings[0].label, u"Ticket");
}
