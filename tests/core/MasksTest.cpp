#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "Masks.h"
#include "Types.h"

using namespace clipvane;

namespace {

struct Preview {
  Kind kind;
  std::u16string_view value, mask;
};

void expectPreviews(std::initializer_list<Preview> rows) {
  for (const auto& r : rows) EXPECT_EQ(Masks::mask(r.kind, r.value), r.mask) << toUtf8(r.value);
}

}  // namespace

TEST(Masks, PreviewsPerKind) {
  struct Row {
    Kind kind;
    std::u16string_view value, mask;
  };
  const Row rows[] = {
      {Kind::email, u"john.doe@example.com", u"j•••@e•••.com"},
      {Kind::phone, u"+1 (415) 555-2671", u"••• 2671"},
      {Kind::phone, u"415-555-2671 ext. 22", u"••• 2671"},
      {Kind::phone, u"001-415-555-2671x123", u"••• 2671"},
      {Kind::card, u"4111 1111 1111 1234", u"•••• 1234"},
      {Kind::iban, u"DE89 3704 0044 0532 0130 00", u"DE•• 3000"},
      {Kind::cvv, u"123", u"•••"},
      {Kind::ipv4, u"10.1.2.3", u"10.x.x.x"},
      {Kind::ipv6, u"2001:db8::1", u"2001…"},
      {Kind::macAddress, u"00:1A:2B:3C:4D:5E", u"00:1A:2B:xx:xx:xx"},
      {Kind::macAddress, u"001a2b3c4d5e", u"001a2bxxxxxx"},
      {Kind::privateKey, u"-----BEGIN RSA PRIVATE KEY-----", u"Private key"},
      {Kind::apiKey, u"ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6a1b2", u"ghp_…a1b2"},
      {Kind::apiKey, u"AKIA1234", u"AKIA…"},
      // The longest of the prefixes that share a first letter, as listed.
      {Kind::apiKey, u"xoxe.xoxp-1-Mi0yLTMxNjcyNTc2", u"xoxe.xoxp-…NTc2"},
      {Kind::apiKey, u"sk-proj-abcdEFGHijklMNOPqrst", u"sk-proj-…qrst"},
      {Kind::apiKey, u"sk-abcdEFGHijklMNOPqrstUVWX", u"sk-…UVWX"},
      {Kind::apiKey, u"\u00e9tokenABCDEFGHIJKLMNOPQR", u"…OPQR"},
      {Kind::databaseUrl, u"postgres://u:p@h/db", u"postgres://…"},
      {Kind::secret, u"hunter22", u"•••"},
      {Kind::internalUrl, u"https://wiki.corp:8443/x", u"https://….corp"},
      {Kind::internalUrl, u"build01.internal:22", u"….internal"},
      {Kind::userPath, u"/home/alice", u"/home/•••"},
      {Kind::userPath, u"C:\\Users\\bob", u"C:\\Users\\•••"},
      {Kind::userPath, u"~carol", u"~•••"},
      {Kind::name, u"John  Smith", u"J••• S•••"},
      {Kind::organization, u"Acme", u"A•••"},
      {Kind::ssn, u"123-45-6789", u"1•••9"},
      {Kind::ssn, u"1234", u"•••"},
  };
  for (const auto& r : rows) EXPECT_EQ(Masks::mask(r.kind, r.value), r.mask) << toUtf8(r.value);
}

TEST(Masks, GraphemeSafeAndNeverTheWholeValue) {
  struct Row {
    Kind kind;
    std::u16string_view value, mask;
  };
  const Row rows[] = {
      {Kind::name, u"👩‍👩‍👧 Smith", u"••• S•••"},  // one grapheme: hidden whole
      {Kind::username, u"e\u0301lodie\u0301", u"e\u0301•••e\u0301"},
      {Kind::email, u"👍🏽@x.io", u"👍🏽•••@x•••.io"},
      {Kind::name, u"J", u"•••"},
      {Kind::phone, u"1234", u"•••"},
      {Kind::custom, u"", u"•••"},
  };
  for (const auto& r : rows) {
    const auto m = Masks::mask(r.kind, r.value);
    EXPECT_EQ(m, r.mask) << toUtf8(r.value);
    if (!r.value.empty()) {
      EXPECT_EQ(m.find(r.value), std::u16string::npos);
    }
  }
}

// A key's last four clusters, read from its end: a character before them that
// joins the next one (a prepended sign, the CR of a CR LF) moves their start.
TEST(Masks, KeyEndsReadAsWholeClusters) {
  struct Row {
    std::u16string_view value, mask;
  };
  const Row rows[] = {
      {u"abcdefghijklmnopq\u0600wxyz", u"\u2026\u0600wxyz"},
      {u"abcdefghijklmnopqr\u0600stu", u"\u2026r\u0600stu"},
      {u"abcdefghijklmnopqrstuv\r\n", u"\u2026tuv\r\n"},
      {u"abcdefghijklmnopqrst\r\n\r\n", u"\u2026st\r\n\r\n"},
      {u"\u00e9abcdefghijklmnopqrstu", u"\u2026rstu"},
      {u"abcdefghijklmnop\u0301\u0301\u0301\u0301\u0301\u0301\u0301",
       u"\u2026mnop\u0301\u0301\u0301\u0301\u0301\u0301\u0301"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(Masks::mask(Kind::apiKey, r.value), r.mask) << toUtf8(r.value);
}

// The host a URL's preview keeps is the one after its user part and before
// its port; a phone's last digits are those before the extension's mark.
TEST(Masks, UrlHostsAndPhoneExtensions) {
  expectPreviews({
      {Kind::internalUrl, u"http://ann:pw@db.corp:5432/x", u"http://….corp"},
      {Kind::internalUrl, u"http://a.b@jenkins:8080/", u"http://…"},
      {Kind::internalUrl, u"http://[fd00::1]:8080/a.b", u"http://…"},
      {Kind::internalUrl, u"http://[fd00::1.x]/", u"http://….x]"},
      {Kind::internalUrl, u"http://10.0.0.12/a.html", u"http://…"},
      {Kind::internalUrl, u"wiki.corp?q=a.b", u"….corp"},
      {Kind::internalUrl, u"http://@/", u"http://…"},
      {Kind::phone, u"415-555-2671 EXT 22", u"\u2022\u2022\u2022 2671"},
      {Kind::phone, u"415-555-2671 Ex 22", u"\u2022\u2022\u2022 2671"},
      {Kind::phone, u"x415-555-2671", u"\u2022\u2022\u2022 2671"},
      {Kind::phone, u"415-555-2671 ext", u"\u2022\u2022\u2022 2671"},
      {Kind::phone, u"415-555-2671ex", u"\u2022\u2022\u2022 2671"},
      {Kind::phone, u"415-555-26 ext9999", u"\u2022\u2022\u2022 5526"},
  });
}
