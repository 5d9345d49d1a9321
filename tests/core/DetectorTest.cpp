#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Detector.h"
#include "Types.h"

using namespace clipvane;

namespace {

std::vector<Finding> scan(std::u16string_view text, DetectionSettings settings = {}) {
  return Detector{std::move(settings), {}}.detect(text);
}

// The values found of one kind, as UTF-8.
std::vector<std::string> valuesOf(Kind kind, std::string_view text,
                                  DetectionSettings settings = {}) {
  std::vector<std::string> out;
  for (const auto& f : scan(toUtf16(text), std::move(settings)))
    if (f.kind == kind) out.push_back(toUtf8(f.value));
  return out;
}

struct Case {
  std::string_view text;
  std::vector<std::string> expected;  // values of the kind, in order
};

void expectTable(Kind kind, const std::vector<Case>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(valuesOf(kind, c.text), c.expected) << rawName(kind) << ": " << c.text;
}

}  // namespace

TEST(DetectorEmail, Positives) {
  expectTable(Kind::email,
              {
                  {"john.doe@example.com", {"john.doe@example.com"}},
                  {"Mail me: <jane+tag@mail.example.co.uk>.", {"jane+tag@mail.example.co.uk"}},
                  {R"({"email": "a_b-c@sub.domain.io"})", {"a_b-c@sub.domain.io"}},
                  {"(ops@corp.example.org), thanks", {"ops@corp.example.org"}},
                  {"https://x.com/?to=bob@example.com&y=1", {"bob@example.com"}},
                  {"mailto:bob@example.com", {"bob@example.com"}},
                  {"联系john@example.cn谢谢", {"john@example.cn"}},
                  {"Grüße: max@firma.de.", {"max@firma.de"}},
                  // Letters of any script; scripts without spaces end at a change of script.
                  {"josé@exämple.de, ok", {"josé@exämple.de"}},
                  {"mail 用户@例子.广告。", {"用户@例子.广告"}},
                  {"Пишите: иван.петров@пример.рф.", {"иван.петров@пример.рф"}},
                  {"QQ邮箱123456@qq.com谢谢", {"123456@qq.com"}},
                  {"הודעה ל-david@example.co.il", {"david@example.co.il"}},
                  {"(jose\u0301@example.com)", {"jose\u0301@example.com"}},
                  {"info@xn--mller-kva.de and a@example.xn--p1ai",
                   {"info@xn--mller-kva.de", "a@example.xn--p1ai"}},
                  {"ssh into it, then email ops@example.com", {"ops@example.com"}},
                  {"mail -s hi bob@example.com", {"bob@example.com"}},
                  {"text 4155550123@txt.att.net", {"4155550123@txt.att.net"}},
              });
}

TEST(DetectorEmail, LookAlikes) {
  expectTable(Kind::email, {
                               {"icon@2x.png and logo@3x.jpg", {}},
                               {"npm i lodash@4.17.21", {}},
                               {"git@github.com:owner/repo.git", {}},
                               {"user@localhost", {}},
                               {"@mention and a@b", {}},
                               {"postgres://admin:pw@db.example.com/app", {}},
                               {"https://user:secret@example.com/", {}},
                               {"john..doe@example.com", {}},
                               // Remote logins name an account on a machine.
                               {"ssh ubuntu@ec2-3-4-5-6.compute-1.amazonaws.com", {}},
                               {"$ ssh -i key.pem -p 2222 admin@bastion.example.net 'ls'", {}},
                               {"scp f user@host.example.com:/path", {}},
                               {"sftp backup@files.example.org", {}},
                               {"systemctl start getty@tty1.service", {}},
                               {"Message-ID: <20191119204459.312927aa@rigel.example.org>", {}},
                               {"/usr/bin/ssh -J jump@a.example.com deploy@b.example.com", {}},
                           });
}

TEST(DetectorPhone, Positives) {
  expectTable(
      Kind::phone,
      {
          {"Call +1 (415) 555-2671 now", {"+1 (415) 555-2671"}},
          {"(415) 555-2671", {"(415) 555-2671"}},
          {"415-555-2671", {"415-555-2671"}},
          {"415.555.2671", {"415.555.2671"}},
          {"+44 20 7946 0958", {"+44 20 7946 0958"}},
          {"+49 30 12345678", {"+49 30 12345678"}},
          {"020 7946 0958", {"020 7946 0958"}},
          {"+14155552671", {"+14155552671"}},
          {"(012)345-6789 and 555.010.9999", {"(012)345-6789", "555.010.9999"}},
          {"+44 1632 960123", {"+44 1632 960123"}},
          {"Tel: 415-555-2671 ext. 42", {"415-555-2671 ext. 42"}},
          {"001-415-555-2671x123", {"001-415-555-2671x123"}},
          {"415-555-2671 415-555-2672", {"415-555-2671", "415-555-2672"}},
          {"at 12:30:45 415-555-2671", {"415-555-2671"}},
          {"(+44) 20 7946 0958 or (+33) 6 15 79 87 02",
           {"(+44) 20 7946 0958", "(+33) 6 15 79 87 02"}},
          {"+44 (0)20 7946 0958", {"+44 (0)20 7946 0958"}},
          {"001-555-123-4567, 001-238-987-6543x99", {"001-555-123-4567", "001-238-987-6543x99"}},
          {"(415) 555-2671 x979.", {"(415) 555-2671 x979"}},
          {"+61.412.345.678", {"+61.412.345.678"}},
          {"(020) 7946 0958, (02) 9123 4567", {"(020) 7946 0958", "(02) 9123 4567"}},
          {"01632 960123 and 030/12345678", {"01632 960123", "030/12345678"}},
          {"090-1234-5678", {"090-1234-5678"}},
          {"(11) 98765-4321 and 21 3456-7890", {"(11) 98765-4321", "21 3456-7890"}},
          {"8 (912) 345-67-89", {"8 (912) 345-67-89"}},
          {"912 34 56 78", {"912 34 56 78"}},
          {"07.3123.4567 or 0412.345.678", {"07.3123.4567", "0412.345.678"}},
          {"55 5555 1234", {"55 5555 1234"}},
      });
}

// Numbers that are phones only because a word in front says so.
TEST(DetectorPhone, AfterACue) {
  const std::vector<Case> cases = {
      {"call me at 555-0100", {"555-0100"}},
      {"Call 555-0100 now", {"555-0100"}},
      {"reach me on 555.0100", {"555.0100"}},
      {"Tel. 555-0100", {"555-0100"}},
      {"mobile: 555 0100", {"555 0100"}},
      {"cell 555-0100, fax 555-0199", {"555-0100", "555-0199"}},
      {"call 5551234567", {"5551234567"}},
      {"text me at 612 345 678", {"612 345 678"}},
      {"our number is 555-0100", {"555-0100"}},
      {"my ticket number is 555-0100", {}},
      {"555-0100", {}},
      {"ranges 555-0100 and 555-0199", {}},
      {"call count 1234567", {}},
      {"call on 20240131", {}},
      {"phone order 555-0100", {}},
      {"call. 555-0100", {}},
  };
  expectTable(Kind::phone, cases);
  const auto found = scan(u"call me at 555-0100");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].contextual);
}

TEST(DetectorPhone, LookAlikes) {
  expectTable(Kind::phone, {
                               {"4155552671", {}},
                               {"2024-01-31", {}},
                               {"31.01.2024 12:30:45", {}},
                               {"10.0.0.1", {}},
                               {"v1.2.3", {}},
                               {"order 12345678", {}},
                               {"ID4155552671x", {}},
                               {"1234 5678", {}},
                               {"totals 100 200 3000 and 411 555 1234", {}},
                               {"size 1,234,567 bytes", {}},
                               {"lat 48.8566, 2.3522", {}},
                               {"0.20020811-1 and 0 160133733", {}},
                               {"Boston, MA 02110-1301, USA", {}},
                               {"Reference IBAN GB47 TOSP 9245 0450 6036 30", {}},  // its tail
                               {"U+0069 0307 0301 and 0399 0308 0301", {}},
                               {"totals 8 079 592 927 and 1 083 919 875", {}},
                               {"ISBN 978 3 049 51924 2", {}},
                               {"+420 059 171 875", {}},  // no such number, nor its tail
                               {"12 345 678 and 612 345 678", {}},
                               {"ids 066 122 987 545, 0127 7124 8231, 02-13075-224", {}},
                           });
}

// Three groups shaped like a date are one, unless the number goes on after
// them in a form that phones take.
TEST(DetectorPhone, DateShapesAloneAndGoingOn) {
  expectTable(Kind::phone, {
                               {"call 2024-03-14 today", {}},
                               {"call 14.03.2024.", {}},
                               {"call 2024-03-14T09:26", {}},
                               {"call me on 01-23-45-67-89 today", {"01-23-45-67-89"}},
                               {"call 12.34.56.78.90", {"12.34.56.78.90"}},
                               {"tel 06.12.34 (5678)", {"06.12.34 (5678)"}},
                               // The same with more text after them.
                               {"call 14.03.2024 and later today", {}},
                               {"tel 06.12.34 (5678) at the office", {"06.12.34 (5678)"}},
                               {"call me on 01-23-45-67-89 or later", {"01-23-45-67-89"}},
                           });
}

// A number reaches a rule only where that rule's next group can follow it:
// each shape at the edge of what its rule accepts.
TEST(DetectorNumbers, GroupsAtTheEdgeStillReachTheirRule) {
  expectTable(Kind::card, {
                              {"card 3782 822463 10005 ok", {"3782 822463 10005"}},
                              {"card 4222 2222 2222 2 ok", {"4222 2222 2222 2"}},
                              {"card 4111-111-111-111-1 ok", {}},
                          });
  expectTable(Kind::ipv4, {
                              {"ip 10.123.1.1 ok", {"10.123.1.1"}},
                              {"ip 10.1.22.3 ok", {"10.1.22.3"}},
                              {"range -10.0.0.1 ok", {"10.0.0.1"}},
                              {"v1.2-10.0.0.1 ok", {"10.0.0.1"}},
                          });
  expectTable(Kind::ssn, {
                             {"ssn 123-45-6789 ok", {"123-45-6789"}},
                             {"ssn 123.45.6789 ok", {"123.45.6789"}},
                             {"ref 123-456-789 ok", {}},
                         });
}

TEST(DetectorCard, Positives) {
  expectTable(Kind::card,
              {
                  {"4111111111111111", {"4111111111111111"}},
                  {"card 4111 1111 1111 1111.", {"4111 1111 1111 1111"}},
                  {"5500-0000-0000-0004", {"5500-0000-0000-0004"}},
                  {"Amex 3782 822463 10005", {"3782 822463 10005"}},
                  {R"({"pan":"6011000990139424"})", {"6011000990139424"}},
                  {"ann,4111111111111111,12,2027", {"4111111111111111"}},
                  {"4111 1111 1111 1111 12/28", {"4111 1111 1111 1111"}},
                  {"Visa 4222 2222 2222 2 and 0x7f 2221000000000009",
                   {"4222 2222 2222 2", "2221000000000009"}},
                  {"ISBN 978-3-16-148410-0 3782-822463-10005", {"3782-822463-10005"}},
                  // Each issuer's grouping, with blanks and hyphens.
                  {"Maestro 5011 5026 4867 4894 ok", {"5011 5026 4867 4894"}},
                  {"Diners 3056-930902-5904", {"3056-930902-5904"}},
                  {"Visa 4111 1111 1111 1111 110", {"4111 1111 1111 1111 110"}},
                  {"UnionPay 6212-8374-1190-2365-405", {"6212-8374-1190-2365-405"}},
                  {"JCB 3530 1113 3330 0000", {"3530 1113 3330 0000"}},
                  // JCB's 15-digit 2131/1800, test ranges 35xx, 12-digit Maestro.
                  {"213100000000001 and 180000000000002", {"213100000000001", "180000000000002"}},
                  {"card: 3500918273645194", {"3500918273645194"}},
                  {"Mir 2201 3847 1920 5636", {"2201 3847 1920 5636"}},
                  {"Maestro 501800000009, 5612 9183 7467", {"501800000009", "5612 9183 7467"}},
                  {R"({"card_number": "501800000009"})", {"501800000009"}},
                  {"Card on file 630490750217, CVV: 703", {"630490750217"}},
                  // Labels and scripts written without blanks, escaped line ends.
                  {"card #4111111111111111", {"4111111111111111"}},
                  {"Nr.4111111111111111", {"4111111111111111"}},
                  {"卡号4111111111111111，谢谢", {"4111111111111111"}},
                  {R"({"note":"paid with\n4111 1111 1111 1111"})", {"4111 1111 1111 1111"}},
              });
}

TEST(DetectorCard, LookAlikes) {
  expectTable(Kind::card, {
                              {"4111111111111112", {}},      // Luhn
                              {"12344111111111111111", {}},  // inside a longer run
                              {"41111111111111111111", {}},
                              {"1111111111111117", {}},  // no issuer
                              {"41111111111114", {}},    // Visa has 13, 16 or 19 digits
                              {"v4111111111111111", {}},
                              {"4111-1111 1111-1111", {}},                // mixed separators
                              {"1700000000000", {}},                      // timestamp
                              {"IBAN: IE12 FLTR 5909 3009 9826 82", {}},  // the account's digits
                              {"Order #5051672621677 shipped", {}},
                              {"ticket #4111111111111111", {}},
                              {"Tracking number: 4111111111111111", {}},
                              {"Order no. 4111 1111 1111 1111 shipped", {}},
                              {"Visa number 4111111111111111", {"4111111111111111"}},
                              {"411111111117", {}},  // twelve digits: Maestro only
                              {"541234567892", {}},  // …and not Mastercard
                              {"code points 6020 6023 6024 6025", {}},
                              {"5612 9183 7467 1235", {}},  // not its first twelve digits either
                              {"&#4111111111111111;", {}},
                              {"form 567890123456 and 4012345678901234", {}},  // typed runs
                              {"arn:aws:iam::561291837467:role/deploy", {}},
                              {R"({"account_id": "582078237242"})", {}},
                              {"paid with 501800000009", {}},
                              {"x = 5980613281250 + 672202249456079", {}},  // wide Maestro ranges
                          });
}

TEST(DetectorIban, PositivesAndLookAlikes) {
  expectTable(Kind::iban,
              {
                  {"DE89370400440532013000", {"DE89370400440532013000"}},
                  {"IBAN: DE89 3704 0044 0532 0130 00, BIC", {"DE89 3704 0044 0532 0130 00"}},
                  {"GB29NWBK60161331926819", {"GB29NWBK60161331926819"}},
                  {"FR1420041010050500013M02606", {"FR1420041010050500013M02606"}},
                  {"IBAN: IE12 FLTR 5909 3009 9826 82", {"IE12 FLTR 5909 3009 9826 82"}},
                  {"DE89370400440532013001", {}},  // checksum
                  {"DE8937040044053201300", {}},   // length
                  {"XX89370400440532013000", {}},  // no such country
                  {"GB47366312450450588306", {}},  // GB needs a bank code in letters
                  {"DE89370400440532013000X", {}},
                  {"iban de89370400440532013000.", {"de89370400440532013000"}},
                  {"de89 3704 0044 0532 0130 00", {"de89 3704 0044 0532 0130 00"}},
                  {"De89370400440532013000", {}},  // mixed case
                  {"شبا IR970170000000394817263510", {"IR970170000000394817263510"}},
                  {"HN88CABF00000000000250005469", {"HN88CABF00000000000250005469"}},
                  {"口座DE89370400440532013000です", {"DE89370400440532013000"}},
              });
}

TEST(DetectorSsn, PositivesAndLookAlikes) {
  expectTable(Kind::ssn, {
                             {"SSN 123-45-6789", {"123-45-6789"}},
                             {"078-05-1121.", {"078-05-1121"}},
                             {"000-12-3456", {}},
                             {"666-12-3456", {}},
                             {"912-12-3456", {}},
                             {"123-00-4567", {}},
                             {"123-45-0000", {}},
                             {"123456789", {}},
                             {"1123-45-6789", {}},
                             {"123-45-67890", {}},
                             // Blanks for hyphens, only as three groups standing alone.
                             {"SSN 078 05 1121.", {"078 05 1121"}},
                             {"my social is 078 05 1121", {"078 05 1121"}},
                             {"SSN: 078.05.1121", {"078.05.1121"}},
                             {"v1.078.05.1121 and 10.078.05.1121", {}},
                             {"社会保障番号123-45-6789です", {"123-45-6789"}},
                             {"000 12 3456", {}},
                             {"call 555 123 45 6789", {}},
                             {"12 345 67 8901", {}},
                             {"078 05 1121 22", {}},
                             {"1,234 56 7890", {}},
                         });
}

TEST(DetectorIPv4, PositivesAndLookAlikes) {
  expectTable(
      Kind::ipv4,
      {
          {"host 8.8.8.8", {"8.8.8.8"}},
          {"10.0.0.1:8080", {"10.0.0.1"}},
          {"[192.168.1.20]", {"192.168.1.20"}},
          {"from 203.0.113.7.", {"203.0.113.7"}},
          {"1.2.3.4.5", {}},
          {"v10.0.0.1", {}},
          {"version 10.20.30.40", {}},
          {"build server 1.1.1.1", {}},
          {"resolver 1.1.1.1", {"1.1.1.1"}},
          {"Firmware: 4.20.0.1", {}},
          {"§ 12.2.3.4", {}},
          {"256.1.1.1", {}},
          {"01.2.3.4", {}},
          {"127.0.0.1 and 0.0.0.0", {}},
          {"1.2.3", {}},
          {"mask 255.255.255.0", {}},
          {"// 23.2.2.1 construct/copy", {}},
          {"gateway 10.0.0.1", {"10.0.0.1"}},
          // Small numbers: an address only where something says so.
          {"nameserver 8.8.4.4", {"8.8.4.4"}},
          {"ping 1.0.0.1", {"1.0.0.1"}},
          {"ip: 4.2.2.2", {"4.2.2.2"}},
          {"from 3.5.17.22 port 22", {"3.5.17.22"}},
          {"Host: 1.2.3.4", {"1.2.3.4"}},
          {"{\"remote_addr\": \"5.6.7.8\"}", {"5.6.7.8"}},
          {"X-Real-IP:1.2.3.4", {"1.2.3.4"}},
          {"see 1.2.3.4:8080 and 3.5.17.0/24", {"1.2.3.4", "3.5.17.0"}},
          {"9.9.9.9", {"9.9.9.9"}},
          {"8.8.4.4", {}},
          {"see 1.2.3.4:8.2", {}},
          {"table 1.2.3.4/52", {}},
          {"server version 1.2.3.4", {}},
          {"host firmware 2.1.0.3:", {}},
          {"ssh 1.2.3.4.5", {}},
          {"ip v1.2.3.4", {}},
          {"upgrade from 1.2.3.4 to 1.2.4.0", {}},
          {"from the 1.2.3.4 release", {}},
          {"- Upgraded OpenSSL to 2.3.6.29", {}},
          {"bump libfoo from 1.2.3.4", {}},
          {"to: 4.1.2.3 then", {"4.1.2.3"}},
          // Text without blanks runs straight into the address.
          {"服务器地址为192.168.1.1的端口", {"192.168.1.1"}},
          {"IP주소는 203.0.113.45입니다", {"203.0.113.45"}},
          {"é192.168.1.1 and x10.0.0.1", {}},
          // Clauses, release notes, names' versions and coordinates.
          {"(see 27.6.1.3/24) and linux-2.6.35.4/arch", {}},
          {"merged to 1.6.2.3. $FreeBSD: src/rpc/types.h,v 1.10.6.1", {}},
          {"v8: upgrade to 3.24.35.22; patch V8 to 11.8.172.15", {}},
          {"<path d=\"M1 2.12 3.51.98.32 2.03.5 3.1z\"/>", {}},
          {"Update the A record to 52.1.2.3", {"52.1.2.3"}},
          {"upgrade to V8 4.7.80.25; Upgraded to 4.6.85.25 from 4.5.103.35", {}},
          {"10.3.2.3. Interior nodes (sections 3.1.3.6) OID 1.3.101.110", {}},
          {"update DNS to 52.1.2.3; the server is 10.3.2.3. Next", {"52.1.2.3", "10.3.2.3"}},
          {"build server 79.135.246.222, firmware host 13.235.196.25",
           {"79.135.246.222", "13.235.196.25"}},
          {"range 192.168.1.1-192.168.1.254", {"192.168.1.1", "192.168.1.254"}},
      });
}

// Without "::" every group is written: eight, or six before an IPv4 tail.
TEST(DetectorIPv6, AllGroupsWrittenOut) {
  expectTable(Kind::ipv6, {
                              {"addr 0:0:0:0:0:ffff:192.0.2.1 ok", {"0:0:0:0:0:ffff:192.0.2.1"}},
                              {"addr 2001:db8:0:0:0:0:0:1 ok", {"2001:db8:0:0:0:0:0:1"}},
                              {"addr 2001:db8:1:2:3:4 ok", {}},
                              {"key user:1842:profile ok", {}},
                          });
}

TEST(DetectorIPv6, PositivesAndLookAlikes) {
  expectTable(Kind::ipv6, {
                              {"2001:db8::1", {"2001:db8::1"}},
                              {"addr:fe80::1c2d:3e4f and inet6:2001:db8::2",
                               {"fe80::1c2d:3e4f", "2001:db8::2"}},
                              {"[2001:db8:0:0:1:0:0:1]:443", {"2001:db8:0:0:1:0:0:1"}},
                              {"fe80::1%eth0 up", {"fe80::1%eth0"}},
                              {"::ffff:192.0.2.128", {"::ffff:192.0.2.128"}},
                              {"2001:DB8::8:800:200C:417A.", {"2001:DB8::8:800:200C:417A"}},
                              {"12:30:45", {}},
                              {"00:1a:2b:3c:4d:5e", {}},
                              {"std::vector<int>", {}},
                              {"::1", {}},
                              {"1:2:3:4:5:6:7:8:9", {}},
                              {"2001:db8:::1", {}},
                              {"C::~C() and A::B and ::F", {}},
                              {"fe80::1 and 2001::5", {"fe80::1", "2001::5"}},
                              {"地址2001:db8::1的", {"2001:db8::1"}},
                              {"A1::B2, a::1, add::a1, 2::3, x[100::200]", {}},
                              {"WWN 20:00:00:25:b5:00:00:0f at 12:30:45:67:89:10:11:12", {}},
                              {"IPv6: 2001:0db8:0000:0000:0000:ff00:0042:8329",
                               {"2001:0db8:0000:0000:0000:ff00:0042:8329"}},
                          });
}

TEST(DetectorMac, PositivesAndLookAlikes) {
  expectTable(Kind::macAddress,
              {
                  {"00:1A:2B:3C:4D:5E", {"00:1A:2B:3C:4D:5E"}},
                  {"mac=00-1a-2b-3c-4d-5e;", {"00-1a-2b-3c-4d-5e"}},
                  {"0011.22aa.bbcc", {"0011.22aa.bbcc"}},
                  {"MAC:00:1a:2b:3c:4d:5e, hw:00:1a:2b:3c:4d:5f",
                   {"00:1a:2b:3c:4d:5e", "00:1a:2b:3c:4d:5f"}},
                  {"ab:00:1a:2b:3c:4d:5e", {}},
                  {"00:1A:2B-3C:4D:5E", {}},
                  {"00:1A:2B:3C:4D:5E:6F", {}},
                  {"1234.5678.9012", {}},
                  // Digit-only dotted groups and bare hex runs need a word.
                  {"mac address 7499.3940.7281", {"7499.3940.7281"}},
                  {"  10    7499.3940.7281    DYNAMIC     Gi1/0/1", {"7499.3940.7281"}},
                  {"bssid 790b5958ee5f; MAC=C149569CCC50", {"790b5958ee5f", "C149569CCC50"}},
                  {"MAC: 001122334455, serial 123456789012", {"001122334455"}},
                  {"ids 1234.5678.9012 and commit 001a2b3c4d5e", {}},
                  {"mac 000000000000", {}},
                  {"MAC地址00:1a:2b:3c:4d:5e。", {"00:1a:2b:3c:4d:5e"}},
                  // Unpadded groups as macOS prints them, where a word calls them an address.
                  {"ether 0:1c:42:a:b:c and (10.0.0.1) at 0:1a:2b:3c:4d:5e on en0",
                   {"0:1c:42:a:b:c", "0:1a:2b:3c:4d:5e"}},
                  {"0:1c:42:a:b:c, at 1:2:3:4:5:6, mac 0-1a-2b-3c-4d-5e", {}},
                  {"00:00:00:00:00:00", {}},
                  {"ff:ff:ff:ff:ff:ff", {}},
              });
}

// A first group reaches the rule only where a second follows it in its
// separator: groups of one character on either side of the first colon.
TEST(DetectorMac, SecondGroupsOfOneCharacter) {
  expectTable(Kind::macAddress, {
                                    {"ether 0:a:42:b:c:d up", {"0:a:42:b:c:d"}},
                                    {"ether 1a:b:42:c:d:e up", {"1a:b:42:c:d:e"}},
                                    {"ether 7:b:42:c:d:e up", {"7:b:42:c:d:e"}},
                                });
}

TEST(DetectorVersionsAndIds, AreNotFindings) {
  const char* texts[] = {"1.2.3.4", "v10.0.0.1", "version 2.14.0", "2024-01-31T12:30:45Z",
                         "31/01/2024", "Jan 31, 2024 12:30", "550e8400-e29b-41d4-a716-446655440000",
                         "commit 9fceb02d0ae598e95dc970b74767f19372d61af8", "color: #ff00aa;",
                         "sha256: e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                         "ts=1700000000 ts_ms=1700000000123",
                         "Order #12345678, invoice INV-2024-0042", "12.5 MB, 1,048,576 bytes",
                         "48.8566° N, 2.3522° E", "semver 1.0.0-rc.1+build.5",
                         "localhost:8080 and port 5432", "PID 123456789",
                         // look-alikes of dates of birth, addresses and national phones
                         "Born in 1950, he retired on 14/03/2010.",
                         "Terminal B Gate 22 is closed; Apt. 12 needs a plumber.",
                         "Order 347 123 4567 shipped, revenue 612 448 903 euros",
                         "Copyright: 1991-2016 Thomas G. Lane, Guido Vollbeding"};
  for (const char* t : texts) EXPECT_TRUE(scan(toUtf16(t)).empty()) << t;
}

TEST(DetectorSecrets, IssuerShapedKeys) {
  const std::string ghp = "ghp_" + std::string("a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8");
  const std::string aws = "AKIAZ3MQW7PL2XK5RT4D";
  const std::string google = "AIzaSyD3m9Kx_7Qw2Lp5Vt8Rb1Nc4Hj6Gf0Ze-Y";
  const std::string stripe = "sk_live_4eC39HqLyjWDarjtT1zdp7dc";
  const std::string sendgrid =
      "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";
  const std::string slack = "xoxb-2632186183-1297284862368-8KjRw3hWsoT5rB9aLqz2Xy1f";
  const std::string jwt =
      "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4ifQ."
      "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c";
  expectTable(Kind::apiKey, {
                                {"token " + ghp, {ghp}},
                                // "your" inside the random part is chance, not a placeholder.
                                {"token ghp_8xzf93CmSpxVYOurFd30LBKs15p73hRdEphI",
                                 {"ghp_8xzf93CmSpxVYOurFd30LBKs15p73hRdEphI"}},
                                {"AWS_ACCESS_KEY_ID=" + aws + "\n", {aws}},
                                {"key: \"" + google + "\"", {google}},
                                {stripe, {stripe}},
                                {sendgrid, {sendgrid}},
                                {slack, {slack}},
                                {"Authorization: Bearer " + jwt, {jwt}},
                                {"token: " + jwt + ".", {jwt}},
                                {jwt + ".eyJ4IjoxfQ.abc", {}},  // five parts: encrypted
                            });
}

TEST(DetectorSecrets, MoreIssuers) {
  const std::vector<std::string> keys = {
      "xoxe.xoxp-1-nQvWys81vp7hB1dx8PpD5KHXe3PYiGkPAuNaRL63xYKwzEInncIIA3ANxN9K",
      "glpat-3KSU9Mi4roNL89sM995YTBXaK7J.01.0i1k5ab2c",
      "pypi-AgEIcHlwaS5vcmchIqmArIntn9oX98WHgCtzC1uwB5FXZPf7stg7NvlE3LaruSrjLnonWKTn9UG",
      "ATATT3xFfGF0KzEesg61SHE_qaQQ0NV3vTH1lS6V6-o9jl8zSOwW_rXL-iuItEnuj-hlrWB8gpj7ktsjs0sW5uqSVZu9"
      "kK1V1miDZU4XcXF8cVGROoX9YE17swJaevAszj0OvEmMlrltQ10v7SUw9ZRLsAwNpSpw23=1A2B3C4D",
      "sq0atp-OfSetYY926KmmQvTfQaBU8",
      "dapi9f94f03e7914c0f87f17f8499ff30499-2",
      "key-a90ebb4108e360ddfcfc69e290d9f945",
      "7123456789:AA9_qT2GIdiKIDq2Iz-GPPcORl4TXX0UIbF",
      "ODEyMzQ1Njc4OTAxMjM0NTY3.jGqYvE.RDkkHvZ4nIAbFUrmffW8pX6DIsSJkorgS68jjn",
      "ya29.a0keE9EsvoHC68TPpl6eUEZDdKzunX7ukI7UeWaF3iA7H50VFEsMJe-L8GfG_y",
      "https://discord.com/api/webhooks/1234567890/AbCdEfGhIjKlMnOpQrStUvWx",
      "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",
      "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",
      "NRAK-FD00EFMCLFEBW49QZ7XK2PLM4TR",
  };
  for (const auto& key : keys) {
    EXPECT_EQ(valuesOf(Kind::apiKey, "token=" + key + "\n"), std::vector<std::string>{key}) << key;
    EXPECT_EQ(valuesOf(Kind::apiKey, "{\"key\": \"" + key + "\"}"), std::vector<std::string>{key})
        << key;
  }
  // A connection string's key is the value after its name.
  const std::string account =
      "chIegkRev6xWQCrKELP6ex79pNDxGT2cOK+bRwtelqsxwRtl3uEbXyIMEEXZZF+9sA28m2p77MYTUJvx8TgOjU==";
  expectTable(
      Kind::apiKey,
      {
          {"DefaultEndpointsProtocol=https;AccountName=acme;AccountKey=" + account +
               ";EndpointSuffix=core.windows.net",
           {account}},
          {"https://api.telegram.org/bot7123456789:AA9_qT2GIdiKIDq2Iz-GPPcORl4TXX0UIbF/getMe",
           {"7123456789:AA9_qT2GIdiKIDq2Iz-GPPcORl4TXX0UIbF"}},
          {"1234567:AA9_qT2GIdiKIDq2Iz-GPPcORl4TXX0UIbF", {}},     // bot ids have 8-10 digits
          {"1700000000:5f4dcc3b5aa765d61d8327deb882cf99abc", {}},  // a digest after a time
          {"ODEyMzQ1Njc4OTAxMjM0NTY3.jGqYv.RDkkHvZ4nIAbFUrmffW8pX6DIsSJkorgS68jjn", {}},
          {"TWFueSBoYW5kcyBtYWtlIGxpZ2h0.jGqYvE.RDkkHvZ4nIAbFUrmffW8pX6DIsSJkorgS68jjn",
           {}},  // the first part is no user id
          {"dapi9f94f03e7914c0f87f17f8499ff3049", {}},
          {"AccountKey=changeme;", {}},
          // "EAAA" in base64 blocks: zero bytes, whole lines.
          {"QUFBQUFB/EAAAAAAAPH0QAAMNmLg8fhAAAAAAADx9EAADDZi4PH4QAAAAAAA8fRAAA+x", {}},
          {"MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAw\n"
           "EAAASImEJOgBAABMjbQkEAEAAEiLfCQwSI2MJJABAADGBAIATIn2TIni6DGO2f9I\n"
           "AQAB\n",
           {}},
          {"SQUARE_TOKEN=EAAAEKc9wZpmu7Ycf2l-Vt3RbH8q0xJ4sLnD6oFgT1yMeUiN5aBzQ7rW2vSjX9hCdGk3\n"
           "NEXT=1",
           {"EAAAEKc9wZpmu7Ycf2l-Vt3RbH8q0xJ4sLnD6oFgT1yMeUiN5aBzQ7rW2vSjX9hCdGk3"}},
      });
}

TEST(DetectorSecrets, KeyLookAlikes) {
  expectTable(Kind::apiKey, {
                                {"AKIAIOSFODNN7EXAMPLE", {}},
                                {"sk_live_xxxxxxxxxxxxxxxxxxxxxxxx", {}},
                                {"ghp_your_token_here_0123456789abcdefghij", {}},
                                {"ghp_123", {}},
                                {"ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8x", {}},  // too long
                                {"sk-this-is-not-a-key-at-all", {}},
                                {"eyJub3QiOiJhIGhlYWRlciJ9.eyJhIjoxfQ.abc", {}},  // no "alg"
                                {"eyJhbGciOiJub25lIn0", {}},                      // one part
                                // Typed sequences and the issuers' documentation keys.
                                {"ghp_1234567890abcdefghijklmnopqrstuvwxyz", {}},
                                {"AKIA1234567890ABCDEF", {}},
                                {"sk-1234567890abcdef1234567890abcdef", {}},
                                {"sk_test_4eC39HqLyjWDarjtT1zdp7dc", {}},
                                {"pk_test_TYooMQauvdEDq54NiTphI7jx", {}},
                                {"key-00000000000000000000000000000000", {}},
                            });
}

// A key body is a stand-in by a few plain facts: each one right at its edge.
TEST(DetectorSecrets, StandInBodiesAtTheirEdges) {
  expectTable(Kind::apiKey, {
                                // Five distinct characters are too few, six enough.
                                {"key AKIAZ3MQW3MQZ3MQZ3MQ x", {}},
                                {"key AKIAZ3MQW7MQZ3MQZ3MQ x", {"AKIAZ3MQW7MQZ3MQZ3MQ"}},
                                // Five typed in a row pass, six do not.
                                {"key AKIAZ3MQW7P23456T4DZ x", {"AKIAZ3MQW7P23456T4DZ"}},
                                {"key AKIAZ3MQW7P234567T4D x", {}},
                                // "example" inside a word is chance, at its end a stand-in.
                                {"key AKIAZ3MQW7PEXAMPLEK5 x", {"AKIAZ3MQW7PEXAMPLEK5"}},
                                {"key AKIAZ3MQW7PL2XEXAMPLE x", {}},
                                // "your" counts only where a word starts.
                                {"key AKIAZ3MQW7YOUR2XK5RT x", {"AKIAZ3MQW7YOUR2XK5RT"}},
                                // Seven zeros are filler, six are not.
                                {"key AKIAZ3MQW70000000K5R x", {}},
                                {"key AKIAZ3MQW7000000XK5R x", {"AKIAZ3MQW7000000XK5R"}},
                            });
}

TEST(DetectorSecrets, PrivateKeyBlocks) {
  const std::string rsa =
      "-----BEGIN RSA PRIVATE KEY-----\nMIIEpAIBAAKCAQEA1c7+9z\n-----END RSA PRIVATE KEY-----";
  const std::string open = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk";  // no END
  expectTable(
      Kind::privateKey,
      {
          {"key:\n" + rsa + "\ndone", {rsa}},
          {"x " + open, {open}},
          {"-----BEGIN PUBLIC KEY-----\nMIIB\n-----END PUBLIC KEY-----", {}},
          {"-----BEGIN CERTIFICATE-----", {}},
          // As pasted: CRLF line ends, indented in YAML, on one line.
          {"-----BEGIN PRIVATE KEY-----\r\nMIIEvQIBADANBgkq\r\n-----END PRIVATE KEY-----\r\n",
           {"-----BEGIN PRIVATE KEY-----\r\nMIIEvQIBADANBgkq\r\n-----END PRIVATE KEY-----"}},
          {"key: |\n  -----BEGIN EC PRIVATE KEY-----\n  MHcCAQEEIBkg4LVWM9nu\n  -----END EC "
           "PRIVATE KEY-----\nnext: 1",
           {"-----BEGIN EC PRIVATE KEY-----\n  MHcCAQEEIBkg4LVWM9nu\n  -----END EC PRIVATE "
            "KEY-----"}},
          // Escaped twice: a JSON string inside a JSON string.
          {R"({"a":"{\"k\":\"-----BEGIN PRIVATE KEY-----\\nMIIEvQIBADANBgkq\\n-----END PRIVATE KEY-----\"}"})",
           {R"(-----BEGIN PRIVATE KEY-----\\nMIIEvQIBADANBgkq\\n-----END PRIVATE KEY-----)"}},
          // Commented out, quoted in a reply.
          {"// -----BEGIN EC PRIVATE KEY-----\n// MHcCAQEEIBkg4LVWM9nu\n// -----END EC PRIVATE "
           "KEY-----",
           {"-----BEGIN EC PRIVATE KEY-----\n// MHcCAQEEIBkg4LVWM9nu\n// -----END EC PRIVATE "
            "KEY-----"}},
          {"> -----BEGIN PRIVATE KEY-----\n> MIIEvQIBADANBgkq\n> -----END PRIVATE KEY-----",
           {"-----BEGIN PRIVATE KEY-----\n> MIIEvQIBADANBgkq\n> -----END PRIVATE KEY-----"}},
          // The lines as string literals in code.
          {"key = \"-----BEGIN RSA PRIVATE KEY-----\\n\" +\n    \"MIIEpAIBAAKCAQEA\\n\" +\n"
           "    \"-----END RSA PRIVATE KEY-----\";",
           {"-----BEGIN RSA PRIVATE KEY-----\\n\" +\n    \"MIIEpAIBAAKCAQEA\\n\" +\n"
            "    \"-----END RSA PRIVATE KEY-----"}},
          {"KEY=-----BEGIN DSA PRIVATE KEY----- MIIBuwIBAAKBgQ -----END DSA PRIVATE KEY-----",
           {"-----BEGIN DSA PRIVATE KEY----- MIIBuwIBAAKBgQ -----END DSA PRIVATE KEY-----"}},
      });
  // Nothing inside a key block is reported on its own.
  const auto findings = scan(
      u"-----BEGIN EC PRIVATE KEY-----\\nMHcCAQEEIBkg4LVWM9nuwNSk\\n8.8.8.8 "
      u"john@example.com\n-----END "
      u"EC PRIVATE KEY-----");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].mask, u"Private key");
}

TEST(DetectorSecrets, PuttyKeyFiles) {
  const std::string head =
      "PuTTY-User-Key-File-2: ssh-rsa\nEncryption: none\nComment: rsa-key-20240101\n"
      "Public-Lines: 1\nAAAAB3NzaC1yc2EAAAABJQAAAQEAhBq\nPrivate-Lines: 1\n"
      "AAABAQCPbXq8Zr3Y2ue8mqEvTQ7XHlY\n";
  const std::string file = head + "Private-MAC: 5d4a7bf04a3a0c3e9d3d5e52c1c8b0a4f7f0e7e1";
  expectTable(Kind::privateKey, {
                                    {"my key:\n" + file + "\nthanks", {file}},
                                    {"cut short:\n" + head, {head}},
                                    {"save it as PuTTY-User-Key-File-2 format", {}},
                                });
  // Nothing inside the file is reported on its own.
  EXPECT_EQ(scan(toUtf16(file + " AKIAZ3MQW7PL2XK5RT4D")).size(), 2u);
  EXPECT_EQ(scan(toUtf16(head + "AKIAZ3MQW7PL2XK5RT4D\n")).size(), 1u);
}

TEST(DetectorUrls, DatabaseUrlsAreOneFinding) {
  const std::string pg = "postgres://admin:S3cr3t!@db.prod.example.com:5432/app";
  const auto findings = scan(toUtf16("DATABASE_URL=" + pg + "\n"));
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, Kind(Kind::databaseUrl));
  EXPECT_EQ(toUtf8(findings[0].value), pg);
  EXPECT_EQ(findings[0].mask, u"postgres://\u2026");
  expectTable(Kind::databaseUrl,
              {
                  {"mongodb+srv://u:p@cluster0.ab1cd.mongodb.net/db?retryWrites=true",
                   {"mongodb+srv://u:p@cluster0.ab1cd.mongodb.net/db?retryWrites=true"}},
                  {"url = \"jdbc:postgresql://db:5432/app?user=x&password=y\";",
                   {"jdbc:postgresql://db:5432/app?user=x&password=y"}},
                  {"jdbc:oracle:thin:@db.example.com:1521:ORCL.",
                   {"jdbc:oracle:thin:@db.example.com:1521:ORCL"}},
                  {"postgresql+asyncpg://app@db.example.com/app",
                   {"postgresql+asyncpg://app@db.example.com/app"}},
                  {"redis://localhost:6379/0", {}},
                  {"redis://:hunter2@localhost:6379/0", {"redis://:hunter2@localhost:6379/0"}},
              });
}

TEST(DetectorUrls, PasswordsInWebUrlsAndInternalHosts) {
  expectTable(Kind::secret, {
                                {"https://deploy:Zx81!kq9@example.com/repo", {"Zx81!kq9"}},
                                {"https://deploy:changeme@example.com/", {}},
                                {"https://example.com/a:b@c", {}},
                            });
  DetectionSettings withDomain;
  withDomain.internalDomains = {u"corp.example.com"};
  const auto internal = [&](std::string_view text) {
    return valuesOf(Kind::internalUrl, text, withDomain);
  };
  EXPECT_EQ(internal("see http://jenkins:8080/job/x."),
            std::vector<std::string>{"http://jenkins:8080/job/x"});
  EXPECT_EQ(internal("https://wiki.corp.example.com/page"),
            std::vector<std::string>{"https://wiki.corp.example.com/page"});
  EXPECT_EQ(internal("ssh build01.internal:22 now"),
            std::vector<std::string>{"build01.internal:22"});
  EXPECT_EQ(internal("http://10.1.2.3/admin"), std::vector<std::string>{"http://10.1.2.3/admin"});
  EXPECT_EQ(internal("http://localhost:3000/"), std::vector<std::string>{});
  EXPECT_EQ(internal("http://host:port/x and http://a/b/c"), std::vector<std::string>{});
  EXPECT_EQ(internal("self.cache.private = 1; http://localhost.localdomain/"),
            std::vector<std::string>{});
  EXPECT_EQ(internal("https://www.example.com/ and corp.example.org"), std::vector<std::string>{});
  EXPECT_EQ(internal("printer.local:631 and nas.home.lan"),
            (std::vector<std::string>{"printer.local:631", "nas.home.lan"}));
  EXPECT_EQ(internal("cp .env.local settings.local; Requires.private: x"),
            std::vector<std::string>{});
  // Two-label names under ambiguous suffixes, when a command or key names them a host.
  EXPECT_EQ(internal("ssh nas.lan uptime; ping -c 3 printer.local; HOST=db.lan"),
            (std::vector<std::string>{"nas.lan", "printer.local", "db.lan"}));
  EXPECT_EQ(
      internal("http://printer.lan/ and http://router.home/x and nas.home:5000"),
      (std::vector<std::string>{"http://printer.lan/", "http://router.home/x", "nas.home:5000"}));
  // Names in code that end in such a label.
  EXPECT_EQ(internal("package com.acme.internal; import x.y.internal.*; cache.local(); "
                     "f(self.p(), result.first.local);"),
            std::vector<std::string>{});
  EXPECT_EQ(
      internal("connect to db.prod.local; (printer.office.local) svc.cluster.local:53"),
      (std::vector<std::string>{"db.prod.local", "printer.office.local", "svc.cluster.local:53"}));
  EXPECT_EQ(internal("ssh db1.home.arpa; https://wiki.intranet/a"),
            (std::vector<std::string>{"db1.home.arpa", "https://wiki.intranet/a"}));
  EXPECT_EQ(internal(R"(System.getProperty("user.home") + "${user.home}/.m2"; ping me re x.local)"),
            std::vector<std::string>{});
}

TEST(DetectorUrls, RemoteLoginsAreInternalHostsOrNothing) {
  const auto kindsAndValues = [](std::string_view text) {
    std::vector<std::pair<Kind, std::string>> out;
    for (const auto& f : scan(toUtf16(text))) out.emplace_back(f.kind, toUtf8(f.value));
    return out;
  };
  using Out = std::vector<std::pair<Kind, std::string>>;
  EXPECT_EQ(kindsAndValues("ssh admin@build01.corp uptime"),
            (Out{{Kind::internalUrl, "admin@build01.corp"}}));
  EXPECT_EQ(kindsAndValues("git clone git@gitlab.internal:team/app.git"),
            (Out{{Kind::internalUrl, "git@gitlab.internal"}}));
  EXPECT_EQ(kindsAndValues("rsync -av ./ deploy@nas.lan:/volume1/backup"),
            (Out{{Kind::internalUrl, "deploy@nas.lan"}}));
  EXPECT_EQ(kindsAndValues("ssh ubuntu@ec2-3-4-5-6.compute-1.amazonaws.com"), Out{});
  EXPECT_EQ(kindsAndValues("ssh root@10.0.0.5"), (Out{{Kind::ipv4, "10.0.0.5"}}));
  // Machines of the local network by their bare names; never this machine.
  EXPECT_EQ(kindsAndValues("ssh -p 22 root@web01 uptime; scp f pi@nas:/tmp"),
            (Out{{Kind::internalUrl, "root@web01"}, {Kind::internalUrl, "pi@nas"}}));
  EXPECT_EQ(kindsAndValues("ssh root@localhost; ssh me@localhost.localdomain"), Out{});
  EXPECT_EQ(kindsAndValues("root@web01:~# ls; use scp to send it to bob@web01"), Out{});
  // Written to as a mailbox, an internal domain's address stays an address.
  EXPECT_EQ(kindsAndValues("mail ann@build01.corp"), (Out{{Kind::email, "ann@build01.corp"}}));
}

TEST(DetectorUserPath, PrefixOnly) {
  expectTable(Kind::userPath, {
                                  {"/home/alice/src/app.py", {"/home/alice"}},
                                  {"open /Users/bob/Documents", {"/Users/bob"}},
                                  {R"(C:\Users\carol\AppData)", {R"(C:\Users\carol)"}},
                                  {R"("C:\\Users\\dave\\x")", {R"(C:\\Users\\dave)"}},
                                  {"D:/Users/erin/x", {"D:/Users/erin"}},
                                  {"cd ~frank/src", {"~frank"}},
                                  {"/home/runner/work", {"/home/runner"}},
                                  {"Voir: /home/bob.", {"/home/bob"}},
                                  {"見て /home/bob。", {"/home/bob"}},
                                  {"/home/bob.smith!", {"/home/bob.smith"}},
                                  {"/Users/Shared/x", {}},
                                  {"/mnt/home/alice", {}},
                                  {"/home/$USER/x", {}},
                                  {"~/src and ~50%", {}},
                                  {"https://example.org/~alice/", {}},
                                  {"route '/home/dashboard' and /home/index.js", {}},
                              });
}

TEST(DetectorOverlaps, RankingDecides) {
  DetectionSettings settings;
  CustomRule rule;
  rule.name = u"Project";
  rule.type = CustomRule::RuleType::pattern;
  rule.pattern = u"acme";
  settings.customRules = {rule};
  // A user rule outranks the e-mail it sits in.
  auto findings = scan(u"mail acme@example.com", settings);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, Kind(Kind::custom));
  EXPECT_EQ(findings[0].label, u"Project");
  EXPECT_EQ(findings[0].value, u"acme");

  // Extra spans are taken in; out-of-range and disabled ones are dropped.
  DetectionSettings noPhones;
  noPhones.disabledKinds = {Kind::phone};
  Detector d{
      noPhones,
      {{Kind::name, {0, 4}}, {Kind::phone, {5, 3}}, {Kind::name, {20, 5}}, {Kind::name, {-1, 2}}}};
  findings = d.detect(u"John met x");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].value, u"John");
  EXPECT_EQ(findings[0].label, u"Name");

  // Skips of local and private addresses follow the settings.
  DetectionSettings privateOff;
  privateOff.skipPrivateRanges = true;
  EXPECT_TRUE(
      valuesOf(Kind::ipv4, "10.1.2.3 172.20.0.1 192.168.0.9 100.64.1.1", privateOff).empty());
  DetectionSettings localOn;
  localOn.skipLocalAddresses = false;
  EXPECT_EQ(valuesOf(Kind::ipv4, "127.0.0.1", localOn), std::vector<std::string>{"127.0.0.1"});
}

TEST(DetectorRanges, Utf16AndValueEqualsRange) {
  const std::u16string text = u"😀😀 é 😀 john@example.com 👍🏽 +1 415-555-2671";
  const auto findings = scan(text);
  ASSERT_EQ(findings.size(), 2u);
  for (const auto& f : findings) EXPECT_EQ(text.substr(f.range.location, f.range.length), f.value);
  EXPECT_EQ(findings[0].range.location, 10);

  // An address with letters outside the basic plane: offsets count UTF-16 units.
  const std::u16string cjk = u"看 𠮷野@例子.日本。";
  const auto address = scan(cjk);
  ASSERT_EQ(address.size(), 1u);
  EXPECT_EQ(address[0].range, (Range{2, 9}));
  EXPECT_EQ(address[0].value, u"𠮷野@例子.日本");
}

TEST(DetectorLocate, TrimsChecksAndFindsWholeWords) {
  const std::u16string text = u"Ann met Anna; call 415 555 2671. Ann!";
  const auto spans = Detector::locate({{Kind::name, u" Ann\n"},
                                       {Kind::name, u"R2D2"},
                                       {Kind::phone, u"415 555 2671"},
                                       {Kind::cvv, u"12345"},
                                       {Kind::secret, u"a b c d e f"},
                                       {Kind::name, u"Nobody"}},
                                      text);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].range, (Range{0, 3}));
  EXPECT_EQ(spans[1].range, (Range{33, 3}));
  EXPECT_EQ(spans[2].kind, Kind(Kind::phone));
}

TEST(DetectorCustomRules, TermsAndPatterns) {
  DetectionSettings settings;
  CustomRule terms;
  terms.name = u"Codename";
  terms.terms = {u"Blue Falcon", u"straße"};
  CustomRule pattern;
  pattern.name = u"Ticket";
  pattern.type = CustomRule::RuleType::pattern;
  pattern.pattern = u"\\bTCK-\\d{4}\\b";
  CustomRule off = pattern;
  off.name = u"Off";
  off.pattern = u"Falcon";
  off.enabled = false;
  CustomRule broken = pattern;
  broken.pattern = u"(unclosed";
  settings.customRules = {terms, pattern, off, broken};
  const auto findings =
      scan(u"the blue falcon lands; BLUE FALCONS no; TCK-1234, xTCK-1234; STRASSE", settings);
  std::vector<std::pair<std::u16string, std::u16string>> got;
  for (const auto& f : findings) got.emplace_back(f.value, f.label);
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"blue falcon", u"Codename"}, {u"TCK-1234", u"Ticket"}, {u"STRASSE", u"Codename"}};
  EXPECT_EQ(got, expected);

  settings.disabledKinds = {Kind::custom};
  EXPECT_TRUE(scan(u"blue falcon TCK-1234", settings).empty());
}

TEST(DetectorOverlaps, OneFindingPerPlace) {
  struct Row {
    std::string_view text;
    std::vector<std::pair<Kind, std::string>> expected;
  };
  const Row rows[] = {
      // The database URL takes its password, user and host with it.
      {"mysql://root:pw@10.0.0.5:3306/app",
       {{Kind::databaseUrl, "mysql://root:pw@10.0.0.5:3306/app"}}},
      // A web URL keeps its password as a secret; no e-mail is read into its user part.
      {"https://bob:Tr0ub4dor@example.com/x", {{Kind::secret, "Tr0ub4dor"}}},
      // An internal or database URL holding an e-mail address is one finding: the
      // address alone would leave the internal host in the paste.
      {"http://jira.corp.local/secure/ViewProfile?name=bob@example.com",
       {{Kind::internalUrl, "http://jira.corp.local/secure/ViewProfile?name=bob@example.com"}}},
      {"https://wiki.intranet/users/ann@corp.example/profile",
       {{Kind::internalUrl, "https://wiki.intranet/users/ann@corp.example/profile"}}},
      {"wiki.corp/u/ann@example.com", {{Kind::internalUrl, "wiki.corp/u/ann@example.com"}}},
      {"mongodb://db.example.com/app?owner=ann@example.com",
       {{Kind::databaseUrl, "mongodb://db.example.com/app?owner=ann@example.com"}}},
      // In a public URL the address stays an address.
      {"https://example.org/u/ann@example.com", {{Kind::email, "ann@example.com"}}},
      // A key in the same URL still outranks it, and the address beside the key is kept.
      {"http://build.internal/?u=ann@example.com&t=ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8",
       {{Kind::email, "ann@example.com"},
        {Kind::apiKey, "ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8"}}},
      // An address running past the end of the URL: the ranking stays as it was.
      {"http://wiki.corp/u/x'ann@example.com", {{Kind::email, "x'ann@example.com"}}},
      // A key in a query string outranks the URL around it.
      {"http://build.internal/?t=ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8",
       {{Kind::apiKey, "ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8"}}},
      // An address in a private URL is part of the URL.
      {"see http://192.168.1.20:8080/admin now",
       {{Kind::internalUrl, "http://192.168.1.20:8080/admin"}}},
      // A public address in a URL is an address.
      {"http://203.0.113.9/x", {{Kind::ipv4, "203.0.113.9"}}},
      // A user path inside a URL-less path, with an e-mail after it.
      {"/home/ann/.ssh/config ann@example.com",
       {{Kind::userPath, "/home/ann"}, {Kind::email, "ann@example.com"}}},
  };
  for (const auto& r : rows) {
    std::vector<std::pair<Kind, std::string>> got;
    for (const auto& f : scan(toUtf16(r.text))) got.emplace_back(f.kind, toUtf8(f.value));
    EXPECT_EQ(got, r.expected) << r.text;
  }
}

TEST(DetectorOverlaps, ExtraSpansRankAndTieBreak) {
  // Within one rank the longer span wins, then the earlier one.
  Detector d{
      {},
      {{Kind::name, {0, 3}}, {Kind::name, {0, 8}}, {Kind::custom, {4, 8}}, {Kind::name, {9, 3}}}};
  auto findings = d.detect(u"Ann Lee Smith");
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].value, u"Ann Lee ");
  EXPECT_EQ(findings[1].value, u"mit");
  // A span inside a longer one does not end the longer one's reach: the span
  // after both still meets the longer one. Spans apart stay apart.
  Detector chain{{},
                 {{Kind::name, {0, 10}},
                  {Kind::name, {2, 2}},
                  {Kind::name, {8, 4}},
                  {Kind::name, {11, 3}},
                  {Kind::name, {16, 2}}}};
  findings = chain.detect(u"abcdefghijklmnopqrst");
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].range, (Range{0, 10}));
  EXPECT_EQ(findings[1].range, (Range{11, 3}));
  EXPECT_EQ(findings[2].range, (Range{16, 2}));
  // A private key outranks user spans; user spans outrank built-in kinds.
  const std::u16string text = u"x -----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkq\n";
  Detector key{{}, {{Kind::custom, {0, 10}}}};
  findings = key.detect(text);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, Kind::privateKey);
  Detector user{{}, {{Kind::organization, {5, 4}}}};
  findings = user.detect(u"mail ann@example.com");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, Kind::organization);
  EXPECT_EQ(findings[0].label, u"Organization");
}

TEST(DetectorSkips, LocalAndPrivateUrlsAndAddresses) {
  struct Row {
    std::string_view text;
    bool skipLocal, skipPrivate;
    size_t count;
  };
  const Row rows[] = {
      {"http://127.0.0.1:8080/ ::1 0.0.0.0 http://localhost/", true, false, 0},
      {"http://127.0.0.1:8080/ ::1", false, false, 2},
      {"http://10.0.0.5/ fe80::1 fd12:3456::1 169.254.0.1", true, true, 0},
      {"http://10.0.0.5/ fe80::1 fd12:3456::1 169.254.0.1", true, false, 4},
      {"postgres://app:pw@localhost/db", true, true, 1},  // the password stays hidden
      {"postgres://localhost/db", true, false, 0},
  };
  for (const auto& r : rows) {
    DetectionSettings s;
    s.skipLocalAddresses = r.skipLocal;
    s.skipPrivateRanges = r.skipPrivate;
    EXPECT_EQ(scan(toUtf16(r.text), s).size(), r.count) << r.text;
  }
}

// The skips read a local host wherever a URL or an address can put it: after
// a user's "@", inside brackets, in capitals, as a suffix, as a mapped or
// spelled-out address; hosts that only start like one stay found.
TEST(DetectorSkips, LocalHostsInEveryPlaceAndTheirLookAlikes) {
  struct Row {
    std::string_view text;
    size_t count;  // with the default skips; each is found when local addresses are kept
  };
  const Row rows[] = {
      {"see http://[::1]:8080/x now", 0},
      {"see http://deploy@127.0.0.1:8080/x now", 0},
      {"open HTTP://LOCALHOST:3000/ now", 0},
      {"DB_URL=postgres://app@LocalHost:5432/db", 0},
      {"mongodb://127.0.0.1:27017/app", 0},
      {"http://[0:0::1]/a", 0},
      {"go to http://0.0.0.0:8000/ now", 0},
      {"ping ::ffff:127.0.0.1 now", 0},
      {"ping 0:0:0:0:0:0:0:1 now", 0},
      {"ssh deploy@127.0.0.1 now", 0},
      {"see http://deploy@172.16.0.1:8080/x now", 1},
      {"see http://[fe80::1]:8080/x now", 1},
      {"ping 1.27.0.1 and 10.127.0.1 now", 2},
  };
  DetectionSettings keepLocal;
  keepLocal.skipLocalAddresses = false;
  for (const auto& r : rows) {
    EXPECT_EQ(scan(toUtf16(r.text)).size(), r.count) << r.text;
    EXPECT_EQ(scan(toUtf16(r.text), keepLocal).size(), std::max<size_t>(r.count, 1)) << r.text;
  }
}

TEST(DetectorSettings, DisabledKindsAndGroupsFindNothing) {
  const std::u16string text =
      u"ann@example.com 4111 1111 1111 1111 10.1.2.3 ghp_a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8";
  DetectionSettings s;
  s.groups[Kind::Group::financial] = false;
  s.disabledKinds = {Kind::email};
  std::vector<Kind> kinds;
  for (const auto& f : scan(text, s)) kinds.push_back(f.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::ipv4, Kind::apiKey}));
}

TEST(DetectorAdversarial, RepeatedUnitsFindNothingAndStayInRange) {
  for (std::u16string_view unit : {u"a", u"7", u"@", u"a.", u":", u"1 ", u"a@", u"1.", u"ab:",
                                   u"eyJ.", u"http://a", u"1-", u"+1 ", u"-----BEGIN "}) {
    std::u16string text;
    while (text.size() < 20000) text += unit;
    for (const auto& f : scan(text)) {
      EXPECT_LE(f.range.end(), int(text.size()));
      EXPECT_EQ(text.substr(f.range.location, f.range.length), f.value);
    }
  }
}

TEST(DetectorLocate, PlausibilityPerKind) {
  struct Row {
    Kind kind;
    std::u16string_view value;
    bool kept;
  };
  const Row rows[] = {
      {Kind::name, u"Ann Lee", true},
      {Kind::name, u"R2D2", false},
      {Kind::name, u"a b c d e f g", false},
      {Kind::name, u"...", false},
      {Kind::phone, u"555-1234", true},
      {Kind::phone, u"555-123", false},
      {Kind::ssn, u"12-345", true},
      {Kind::ssn, u"1-2-3", false},
      {Kind::cvv, u"123", true},
      {Kind::cvv, u"12a", false},
      {Kind::cvv, u"12345", false},
      {Kind::secret, u"hunter2", true},
      {Kind::secret, u"abc", false},
      {Kind::secret, u"two words", false},
      {Kind::address, u"1 Main St", true},
      {Kind::address, u"Main St", false},
      {Kind::email, u"", false},
  };
  for (const auto& r : rows) {
    const std::u16string text = u"<" + std::u16string(r.value) + u">";
    EXPECT_EQ(Detector::locate({{r.kind, std::u16string(r.value)}}, text).size(), r.kept ? 1u : 0u)
        << toUtf8(r.value);
  }
  // Whole words only, in any script; a value at a non-word edge may touch letters.
  EXPECT_TRUE(Detector::locate({{Kind::name, u"Lee"}}, u"Leeé").empty());
  EXPECT_EQ(Detector::locate({{Kind::secret, u"-pw123-"}}, u"x-pw123-y").size(), 1u);
}

TEST(DetectorThreads, ConcurrentScansAgree) {
  DetectionSettings settings;
  CustomRule rule;
  rule.name = u"Ticket";
  rule.type = CustomRule::RuleType::pattern;
  rule.pattern = u"TCK-\\d+";
  settings.customRules = {rule};
  const Detector detector{settings, {}};
  const std::u16string text =
      u"TCK-12 ann@example.com +44 20 7946 0958, 4111 1111 1111 1111 é 😀 fe80::1 /home/ann";
  const auto expected = detector.detect(text);
  ASSERT_EQ(expected.size(), 6u);
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int k = 0; k < 50; ++k)
        if (detector.detect(text) != expected) ++mismatches;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}
