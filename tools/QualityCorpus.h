#pragma once
// A labelled corpus of clipboard texts for measuring the detector: code,
// logs, structured files, records and prose with sensitive values written
// the way people write them, and the look-alikes that must stay unmarked.
// Every item carries its gold spans (what a careful person would mark) and
// its tagged look-alikes. Generated from a seed with mt19937_64 and no
// standard distributions, so one seed gives one corpus for a given compiler
// (operands of "+" are evaluated in an order each compiler picks, so another
// compiler may draw the same values into other places; the floors of the
// quality test keep a margin for that).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Kinds.h"
#include "Types.h"

namespace clipvane::quality {

struct Gold {
  Kind kind;
  Range range;
  bool freeText = false;  // no field name or label next to it (a signature, a sentence)
};

// A look-alike placed on purpose; any finding over it is a false positive.
struct LookAlike {
  std::string tag;  // "version", "uuid", "luhn-fail", …
  Range range;
};

struct Item {
  std::string id;
  std::string genre;
  std::u16string text;
  std::vector<Gold> gold;
  std::vector<LookAlike> lookAlikes;
};

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : gen_(seed) {}
  int in(int lo, int hi) { return lo + static_cast<int>(gen_() % std::uint64_t(hi - lo + 1)); }
  bool chance(int percent) { return in(0, 99) < percent; }
  std::string pick(std::initializer_list<const char*> options) {
    return *(options.begin() + in(0, static_cast<int>(options.size()) - 1));
  }
  template <class T>
  const T& pick(const std::vector<T>& options) {
    return options[in(0, static_cast<int>(options.size()) - 1)];
  }
  std::string chars(std::string_view alphabet, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += alphabet[in(0, static_cast<int>(alphabet.size()) - 1)];
    return s;
  }
  std::string digits(int n) { return chars("0123456789", n); }
  // n digits whose first is 2-9 (subscriber numbers, amounts).
  std::string leadDigits(int n) { return chars("23456789", 1) + digits(n - 1); }

 private:
  std::mt19937_64 gen_;
};

inline constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kAlnum =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view kHex = "0123456789abcdef";
inline constexpr std::string_view kB64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Builds one text while recording where each marked value lands (UTF-16).
class Doc {
 public:
  // Texts copied from Windows programs end their lines with CR LF.
  explicit Doc(bool crlf = false) : crlf_(crlf) {}
  Doc& operator<<(std::string_view s) {
    append(s);
    return *this;
  }
  Doc& mark(Kind kind, std::string_view value) {
    const int at = static_cast<int>(text_.size());
    append(value);
    gold_.push_back({kind, {at, static_cast<int>(text_.size()) - at}});
    return *this;
  }
  // A value a careful reader marks though no field name or label stands by it.
  Doc& markFree(Kind kind, std::string_view value) {
    mark(kind, value);
    gold_.back().freeText = true;
    return *this;
  }
  Doc& neg(std::string tag, std::string_view value) {
    const int at = static_cast<int>(text_.size());
    append(value);
    neg_.push_back({std::move(tag), {at, static_cast<int>(text_.size()) - at}});
    return *this;
  }
  Item take(std::string id, std::string genre) {
    return {std::move(id), std::move(genre), std::move(text_), std::move(gold_), std::move(neg_)};
  }

 private:
  void append(std::string_view s) {
    for (char16_t c : toUtf16(s)) {
      if (c == u'\n' && crlf_) text_ += u'\r';
      text_ += c;
    }
  }
  bool crlf_ = false;
  std::u16string text_;
  std::vector<Gold> gold_;
  std::vector<LookAlike> neg_;
};

// ---------------------------------------------------------------- values

namespace values {

inline std::string firstName(Rng& r) {
  return r.pick({"James",   "Maria",  "Wei",     "Aisha",    "Liam",  "Sofia", "Hiroshi", "Chloé",
                 "Zoë",     "Mateo",  "Priya",   "Olusegun", "Anna",  "Lukas", "Fatima",  "Jürgen",
                 "Siobhan", "Dmitri", "Camille", "Noah",     "Emily", "Rahul", "Ingrid",  "José"});
}
inline std::string lastName(Rng& r) {
  return r.pick({"Smith",     "García",    "Chen",     "Okafor",   "Müller", "Rossi",
                 "Tanaka",    "Dubois",    "O'Brien",  "Kowalski", "Nguyen", "Patel",
                 "Johansson", "Fernández", "Novak",    "Schmidt",  "Kim",    "Andersen",
                 "Moreau",    "Silva",     "Williams", "Byrne"});
}
inline std::string fullName(Rng& r) { return firstName(r) + " " + lastName(r); }
// For texts that quote with apostrophes (SQL, JS), where O'Brien would end the string.
inline std::string plainName(Rng& r) {
  std::string n = fullName(r);
  while (n.find('\'') != std::string::npos) n = fullName(r);
  return n;
}

inline std::string ascii(std::string s) {
  // Local parts of addresses stay ASCII, as most mail systems require.
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (std::isalpha(c)) out += static_cast<char>(std::tolower(c));
    } else if (c == 0xC3 && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[++i]);
      out += (d >= 0xA0 && d <= 0xA5)                ? 'a'
             : (d == 0xA9 || d == 0xA8 || d == 0x89) ? 'e'
             : (d == 0xB6 || d == 0xB3 || d == 0x96) ? 'o'
             : (d == 0xBC)                           ? 'u'
             : (d == 0xAB)                           ? 'e'
                                                     : 'x';
    }
  }
  return out;
}

inline std::string domain(Rng& r) {
  return r.pick({"gmail.com", "outlook.com", "yahoo.co.uk", "acme-corp.com", "mail.example.org",
                 "northwind.io", "firma.de", "univ-lyon.fr", "health.gov.au", "example.com",
                 "startup.dev", "bluebank.co.jp", "proton.me", "sub.company.net"});
}

inline std::string email(Rng& r) {
  const std::string f = ascii(firstName(r)), l = ascii(lastName(r));
  std::string local;
  switch (r.in(0, 5)) {
    case 0:
      local = f + "." + l;
      break;
    case 1:
      local = f.substr(0, 1) + l;
      break;
    case 2:
      local = f + "_" + l + std::to_string(r.in(1, 99));
      break;
    case 3:
      local = f + "+" + r.pick({"news", "billing", "github", "test"});
      break;
    case 4:
      local = r.pick({"support", "billing", "ops", "hr", "no-reply", "admin"});
      break;
    default:
      local = f + l.substr(0, 1) + std::to_string(r.in(1970, 2005));
      break;
  }
  if (r.chance(4)) {
    if (r.chance(40))  // letters of other scripts in the local part too
      return r.pick({"josé.garcía@exämple.es", "иван.петров@пример.рф", "用户@例子.广告",
                     "jürgen.groß@straße.de", "δοκιμή@παράδειγμα.ελ"});
    return local + "@" + r.pick({"müller-bau.de", "xn--mller-bau-beb.de", "café.fr"});
  }
  if (r.chance(4)) {
    std::string shout = local + "@" + domain(r);
    shout[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shout[0])));
    return shout;
  }
  return local + "@" + domain(r);
}

// ---- phones: numbers from ranges that are in service in their countries.
struct Phone {
  std::string text;
  bool national;
};

inline Phone phone(Rng& r) {
  auto d = [&](int n) { return r.digits(n); };
  auto l = [&](int n) { return r.leadDigits(n); };
  switch (r.in(0, 35)) {
    case 0:
    case 1:
    case 2: {  // North America
      const std::string area = r.pick({"212", "415", "646", "312", "617", "206", "303", "512",
                                       "213", "305", "404", "702", "718", "416", "604"});
      std::string ex = l(3);
      if (ex[1] == '1' && ex[2] == '1') ex[2] = '2';
      const std::string sub = d(4);
      switch (r.in(0, 11)) {
        case 10:  // the international prefix and an extension, as generated test data writes them
          return {"001-" + area + "-" + ex + "-" + sub + "x" + d(r.in(3, 5)), false};
        case 11:
          return {"(" + area + ")" + ex + "-" + sub + "x" + d(r.in(3, 5)), true};
        case 7:
          return {area + " " + ex + " " + sub, true};
        case 8:
          return {"(" + area + ")" + ex + "-" + sub, true};
        case 9:
          return {"1-" + r.pick({"800", "888", "877"}) + "-" + ex + "-" + sub, true};
        case 0:
          return {"(" + area + ") " + ex + "-" + sub, true};
        case 1:
          return {area + "-" + ex + "-" + sub, true};
        case 2:
          return {area + "." + ex + "." + sub, true};
        case 3:
          return {"+1 " + area + " " + ex + " " + sub, false};
        case 4:
          return {"+1-" + area + "-" + ex + "-" + sub, false};
        case 5:
          return {"+1 (" + area + ") " + ex + "-" + sub, false};
        default:
          return {"+1" + area + ex + sub, false};
      }
    }
    case 3:
    case 4: {  // United Kingdom
      if (r.chance(50)) {
        const std::string a = r.pick({"7400", "7512", "7825", "7723", "7984"}), b = d(6);
        return r.chance(50) ? Phone{"+44 " + a + " " + b, false} : Phone{"0" + a + " " + b, true};
      }
      const std::string a = r.pick({"7", "3"}) + d(3), b = d(4);
      if (r.chance(20)) return {"(020) " + a + " " + b, true};
      return r.chance(50) ? Phone{"+44 20 " + a + " " + b, false}
                          : Phone{"020 " + a + " " + b, true};
    }
    case 5:
    case 6: {  // Germany
      if (r.chance(50))
        return r.chance(60) ? Phone{"+49 30 " + l(8), false} : Phone{"030 " + l(8), true};
      const std::string p = r.pick({"151", "160", "170", "176"});
      return r.chance(60)
                 ? Phone{"+49 " + p + " " + l(p == "151" ? 8 : (p == "176" ? 8 : 7)), false}
                 : Phone{"0" + p + " " + l(p == "151" || p == "176" ? 8 : 7), true};
    }
    case 7:
    case 8: {  // France
      const std::string lead = r.pick(std::vector<std::string>{
          "1 " + l(2), "4 " + l(2), "6 " + r.pick({"1", "2", "4", "7"}) + d(1),
          "7 " + r.pick({"5", "6", "8"}) + d(1)});
      const std::string g = lead + " " + d(2) + " " + d(2) + " " + d(2);
      return r.chance(50) ? Phone{"+33 " + g, false} : Phone{"0" + g, true};
    }
    case 9:
      return {r.chance(50) ? "+34 91" + d(1) + " " + d(3) + " " + d(3)
                           : "+34 6" + d(2) + " " + d(3) + " " + d(3),
              false};
    case 10:
      return {r.chance(50)
                  ? "+39 06 " + l(4) + " " + d(4)
                  : "+39 3" + r.pick({"2", "3", "4", "8"}) + d(1) + " " + d(3) + " " + d(4),
              false};
    case 11:
      return {r.chance(50) ? "+31 20 " + l(3) + " " + d(4)
                           : "+31 6 " + r.pick({"1", "2", "3", "4", "5"}) + d(3) + " " + d(4),
              false};
    case 12:
      return {"+91 98" + d(3) + " " + l(5), false};
    case 13:
    case 14:
      switch (r.in(0, 3)) {
        case 0:
          return {"+61 2 9" + d(3) + " " + d(4), false};
        case 1:
          return {"+61 4" + r.pick({"0", "1", "2", "3"}) + d(1) + " " + d(3) + " " + d(3), false};
        case 2:
          return {"(02) 9" + d(3) + " " + d(4), true};
        default:
          return {"04" + r.pick({"0", "1", "2", "3"}) + d(1) + " " + d(3) + " " + d(3), true};
      }
    case 15:
    case 16:
      switch (r.in(0, 3)) {
        case 0:
          return {"+81 3-" + l(4) + "-" + d(4), false};
        case 1:
          return {"+81 90-" + l(4) + "-" + d(4), false};
        case 2:
          return {"03-" + l(4) + "-" + d(4), true};
        default:
          return {"090-" + l(4) + "-" + d(4), true};
      }
    case 17:
      return {"+55 11 9" + l(4) + "-" + d(4), false};
    case 18:
      return {r.chance(50) ? "+65 6" + l(3) + " " + d(4)
                           : "+65 9" + r.pick({"1", "2", "6", "7"}) + d(2) + " " + d(4),
              false};
    case 19:
      return {r.chance(50) ? "+41 44 " + l(3) + " " + d(2) + " " + d(2)
                           : "+41 79 " + l(3) + " " + d(2) + " " + d(2),
              false};
    case 20:
      return {"+84 91" + d(1) + " " + d(3) + " " + d(3), false};
    case 21:
      return {"+52 55 " + l(4) + " " + d(4), false};
    case 22:
      return {"+353 87 " + l(3) + " " + d(4), false};
    case 23:
      return {"+46 70 " + l(3) + " " + d(2) + " " + d(2), false};
    case 24:
      return {"+44 (0)20 7" + d(3) + " " + d(4), false};
    case 25:
      return {"+49 (0)30 " + l(8), false};
    case 26:
      return {"+86 138 " + d(4) + " " + d(4), false};
    case 27:
      return {"+82 10-" + l(4) + "-" + d(4), false};
    case 28:
      return {"+27 82 " + l(3) + " " + d(4), false};
    case 29:
      return {"+971 50 " + l(3) + " " + d(4), false};
    case 30:
      return {"+90 532 " + l(3) + " " + d(2) + " " + d(2), false};
    case 31:
      return {"+48 512 " + d(3) + " " + d(3), false};
    case 32:
      return {"+7 495 " + l(3) + "-" + d(2) + "-" + d(2), false};
    case 33:
      return {"+1.415." + l(3) + "." + d(4), false};
    case 34:
      return {"(+33) 6 1" + d(1) + " " + d(2) + " " + d(2) + " " + d(2), false};
    default:
      return {r.pick({"(212) ", "617-", "+1 312 "}) + l(3) + "-" + d(4) +
                  r.pick({" ext. ", " x", " ext "}) + std::to_string(r.in(2, 4999)),
              true};
  }
}

// ---- cards: Luhn-valid numbers of each issuer.
inline char luhnDigit(const std::string& body) {
  int sum = 0;
  bool dbl = true;
  for (auto it = body.rbegin(); it != body.rend(); ++it, dbl = !dbl) {
    int v = *it - '0';
    if (dbl) v = v * 2 > 9 ? v * 2 - 9 : v * 2;
    sum += v;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

inline std::string cardDigits(Rng& r, std::string* issuer = nullptr) {
  std::string prefix;
  int len = 16;
  const int which = r.in(0, 11);
  const char* names[] = {"visa",        "mastercard", "amex",      "discover",
                         "jcb",         "diners",     "unionpay",  "maestro",
                         "mastercard2", "jcb15",      "maestro12", "visa-long"};
  switch (which) {
    case 0:
      prefix = "4";
      break;
    case 1:
      prefix = std::to_string(r.in(51, 55));
      break;
    case 2:
      prefix = r.pick({"34", "37"}), len = 15;
      break;
    case 3:
      prefix = r.pick({"6011", "65", "644", "649"});
      break;
    case 4:
      prefix = std::to_string(r.in(3528, 3589));
      break;
    case 5:
      prefix = r.pick({"36", "38", "300", "305"}), len = 14;
      break;
    case 6:
      prefix = "62", len = r.chance(70) ? 16 : 19;
      break;
    case 7:
      prefix = r.pick({"50", "56", "58", "67"}), len = r.chance(70) ? 16 : 19;
      break;
    case 8:
      prefix = std::to_string(r.in(2221, 2720));
      break;
    case 9:  // the 15-digit JCB ranges test generators use
      prefix = r.pick({"2131", "1800"}), len = 15;
      break;
    case 10:  // test generators' 12-digit Maestro
      prefix = r.pick({"5018", "5020", "5038", "6304", "6759", "6761", "6390"}), len = 12;
      break;
    default:
      prefix = "4", len = r.chance(50) ? 13 : 19;
      break;
  }
  if (issuer) *issuer = names[which];
  std::string body = prefix + r.digits(len - 1 - static_cast<int>(prefix.size()));
  return body + luhnDigit(body);
}

inline std::string groupCard(const std::string& digits, char sep) {
  std::vector<int> groups;
  if (digits.size() == 12)
    groups = {4, 4, 4};
  else if (digits.size() == 13)
    groups = {4, 4, 5};
  else if (digits.size() == 15)
    groups = {4, 6, 5};
  else if (digits.size() == 14)
    groups = {4, 6, 4};
  else if (digits.size() == 19)
    groups = {4, 4, 4, 4, 3};
  else
    groups = {4, 4, 4, 4};
  std::string out;
  std::size_t at = 0;
  for (int g : groups) {
    if (!out.empty()) out += sep;
    out += digits.substr(at, g);
    at += g;
  }
  return out;
}

inline std::string card(Rng& r) {
  const std::string d = cardDigits(r);
  switch (r.in(0, 3)) {
    case 0:
      return d;
    case 1:
    case 2:
      return groupCard(d, ' ');
    default:
      return groupCard(d, '-');
  }
}

// A card-like number that fails Luhn (one digit off).
inline std::string cardLuhnFail(Rng& r) {
  std::string d = cardDigits(r);
  // A failing 19-digit number whose first sixteen pass reads as a card and its
  // code ("4111 1111 1111 1111 123"): not a look-alike.
  if (d.size() == 19) {
    d.resize(15);
    d += luhnDigit(d);
  }
  d.back() = static_cast<char>('0' + (d.back() - '0' + r.in(1, 9)) % 10);
  return r.chance(50) ? groupCard(d, ' ') : d;
}

// ---- IBANs with their registry lengths; 'n' digit, 'a' letter, 'c' either.
inline std::string ibanCompact(Rng& r, bool validChecksum = true) {
  static const std::vector<std::pair<std::string, std::string>> formats = {
      {"DE", "nnnnnnnnnnnnnnnnnn"},
      {"GB", "aaaannnnnnnnnnnnnn"},
      {"FR", "nnnnnnnnnnccccccccccnnn"},
      {"ES", "nnnnnnnnnnnnnnnnnnnn"},
      {"IT", "annnnnnnnnncccccccccccc"},
      {"NL", "aaaannnnnnnnnn"},
      {"BE", "nnnnnnnnnnnn"},
      {"CH", "nnnnncccccccccccc"},
      {"AT", "nnnnnnnnnnnnnnnn"},
      {"PL", "nnnnnnnnnnnnnnnnnnnnnnnn"},
      {"PT", "nnnnnnnnnnnnnnnnnnnnn"},
      {"IE", "aaaannnnnnnnnnnnnn"},
      {"SE", "nnnnnnnnnnnnnnnnnnnn"},
      {"NO", "nnnnnnnnnnn"},
      {"DK", "nnnnnnnnnnnnnn"},
      {"FI", "nnnnnnnnnnnnnn"},
      {"LU", "nnnccccccccccccc"},
      {"CZ", "nnnnnnnnnnnnnnnnnnnn"},
      {"SA", "nncccccccccccccccccc"},
      {"AE", "nnnnnnnnnnnnnnnnnnn"},
      {"TR", "nnnnn0cccccccccccccccc"},
      {"BR", "nnnnnnnnnnnnnnnnnnnnnnnac"},
      {"GR", "nnnnnnnnnnnnnnnnnnnnnnn"},
      {"HR", "nnnnnnnnnnnnnnnnn"},
      {"HU", "nnnnnnnnnnnnnnnnnnnnnnnn"},
      {"RO", "aaaacccccccccccccccc"},
      {"SI", "nnnnnnnnnnnnnnn"},
      {"SK", "nnnnnnnnnnnnnnnnnnnn"},
      {"LT", "nnnnnnnnnnnnnnnn"},
      {"LV", "aaaaccccccccccccc"},
      {"EE", "nnnnnnnnnnnnnnnn"},
      {"BG", "aaaannnnnnnnnnnnnn"},
      {"MT", "aaaannnnncccccccccccccccccc"},
      {"CY", "nnnnnnnncccccccccccccccc"},
      {"IS", "nnnnnnnnnnnnnnnnnnnnnn"},
      {"MC", "nnnnnnnnnncccccccccccnn"},
      {"KW", "aaaacccccccccccccccccccccc"},
      {"IL", "nnnnnnnnnnnnnnnnnnn"},
  };
  const auto& [cc, f] = r.pick(formats);
  std::string bban;
  for (char c : f)
    bban += c == 'n'   ? r.digits(1)
            : c == 'a' ? r.chars(kUpper, 1)
            : c == 'c' ? (r.chance(92) ? r.digits(1) : r.chars(kUpper, 1))
                       : std::string(1, c);
  const std::string moved = bban + cc + "00";
  int mod = 0;
  for (char c : moved) {
    const std::string part =
        (c >= 'A' && c <= 'Z') ? std::to_string(c - 'A' + 10) : std::string(1, c);
    for (char p : part) mod = (mod * 10 + (p - '0')) % 97;
  }
  int check = 98 - mod;
  if (!validChecksum) check = check == 97 ? 2 : check + r.in(1, 3);
  return cc + (check < 10 ? "0" : "") + std::to_string(check) + bban;
}

inline std::string groupFour(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); i += 4) out += (i ? " " : "") + s.substr(i, 4);
  return out;
}

inline std::string iban(Rng& r, bool valid = true) {
  const std::string c = ibanCompact(r, valid);
  return r.chance(50) ? c : groupFour(c);
}

inline std::string ssn(Rng& r) {
  int area = r.in(1, 899);
  if (area == 666) area = 667;
  char buf[16];
  const char* form = r.chance(15) ? "%03d %02d %04d" : "%03d-%02d-%04d";
  std::snprintf(buf, sizeof buf, form, area, r.in(1, 99), r.in(1, 9999));
  return buf;
}

inline std::string ipv4Public(Rng& r) {
  const int first = r.pick(std::vector<int>{203, 198, 34, 52, 185, 91, 81, 64, 151, 212, 45});
  return std::to_string(first) + "." + std::to_string(r.in(0, 255)) + "." +
         std::to_string(r.in(0, 255)) + "." + std::to_string(r.in(1, 254));
}
inline std::string ipv4Private(Rng& r) {
  switch (r.in(0, 2)) {
    case 0:
      return "10." + std::to_string(r.in(0, 255)) + "." + std::to_string(r.in(0, 255)) + "." +
             std::to_string(r.in(1, 254));
    case 1:
      return "172." + std::to_string(r.in(16, 31)) + "." + std::to_string(r.in(0, 255)) + "." +
             std::to_string(r.in(1, 254));
    default:
      return "192.168." + std::to_string(r.in(0, 255)) + "." + std::to_string(r.in(1, 254));
  }
}
inline std::string ipv4(Rng& r) { return r.chance(50) ? ipv4Public(r) : ipv4Private(r); }

inline std::string hexGroup(Rng& r) {
  std::string g = r.chars(kHex, r.in(1, 4));
  if (g.size() > 1 && g[0] == '0') g[0] = 'a';
  return g;
}
inline std::string ipv6(Rng& r) {
  switch (r.in(0, 7)) {
    case 6: {  // upper case, as some vendors print it
      std::string s = "2001:DB8:" + hexGroup(r) + "::" + hexGroup(r) + ":" + hexGroup(r);
      for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    }
    case 7:  // eight groups without leading zeros or "::"
      return "2001:db8:0:0:" + hexGroup(r) + ":" + hexGroup(r) + ":" + hexGroup(r) + ":" +
             hexGroup(r);
    case 0: {  // full form
      std::string s = "2001:0db8";
      for (int i = 0; i < 6; ++i) s += ":" + r.chars(kHex, 4);
      return s;
    }
    case 1:
      return "2001:db8::" + hexGroup(r);
    case 2:
      return "2a02:" + hexGroup(r) + ":" + hexGroup(r) + "::" + hexGroup(r) + ":" + hexGroup(r);
    case 3:
      return "fe80::" + hexGroup(r) + ":" + hexGroup(r) + ":" + hexGroup(r) + ":" + hexGroup(r);
    case 4:
      return "::ffff:" + ipv4Public(r);
    default: {
      std::string s = "2606:4700";
      for (int i = 0; i < 4; ++i) s += ":" + hexGroup(r);
      return s + "::" + hexGroup(r);
    }
  }
}

inline std::string mac(Rng& r) {
  std::string b[6];
  for (auto& x : b) x = r.chars(kHex, 2);
  b[0][1] = r.pick({"0", "4", "8", "c"})[0];  // unicast
  std::string s;
  switch (r.in(0, 3)) {
    case 0:
      for (int i = 0; i < 6; ++i) s += (i ? ":" : "") + b[i];
      return s;
    case 1:
      for (int i = 0; i < 6; ++i) s += (i ? "-" : "") + b[i];
      for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    case 2:
      for (int i = 0; i < 6; ++i) s += (i ? ":" : "") + b[i];
      for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    default:
      return b[0] + b[1] + "." + b[2] + b[3] + "." + b[4] + b[5];
  }
}

inline std::string privateKey(Rng& r) {
  const std::string type =
      r.pick({"RSA PRIVATE KEY", "OPENSSH PRIVATE KEY", "EC PRIVATE KEY", "PRIVATE KEY",
              "ENCRYPTED PRIVATE KEY", "PGP PRIVATE KEY BLOCK", "DSA PRIVATE KEY"});
  const std::string b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s = "-----BEGIN " + type + "-----\n";
  if (type == "PGP PRIVATE KEY BLOCK") s += "Version: GnuPG v2\n\n";
  const int lines = r.in(3, 9);
  for (int i = 0; i < lines; ++i) s += r.chars(b64, i + 1 == lines ? r.in(8, 60) : 64) + "\n";
  s += "-----END " + type + "-----";
  switch (r.in(0, 9)) {
    case 0: {  // saved on Windows
      std::string crlf;
      for (char c : s) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      return crlf;
    }
    case 1: {  // PuTTY's own file
      std::string ppk = "PuTTY-User-Key-File-" + r.pick({"2", "3"}) +
                        ": ssh-rsa\nEncryption: none\nComment: rsa-key-2024" + r.digits(4) +
                        "\nPublic-Lines: 2\n";
      ppk += r.chars(b64, 64) + "\n" + r.chars(b64, 40) + "\nPrivate-Lines: 3\n";
      for (int i = 0; i < 3; ++i) ppk += r.chars(b64, 64) + "\n";
      return ppk + "Private-MAC: " + r.chars(kHex, 40);
    }
    default:
      return s;
  }
}

inline std::string base64url(std::string_view bytes) {
  std::string out;
  unsigned val = 0;
  int bits = -6;
  for (unsigned char c : bytes) {
    val = (val << 8) + c;
    bits += 8;
    while (bits >= 0) {
      out += kB64Url[(val >> bits) & 0x3F];
      bits -= 6;
    }
  }
  if (bits > -6) out += kB64Url[((val << 8) >> (bits + 8)) & 0x3F];
  return out;
}

inline std::string jwt(Rng& r) {
  const std::string header =
      r.pick({R"({"alg":"HS256","typ":"JWT"})", R"({"alg":"RS256","typ":"JWT","kid":"k1"})",
              R"({"typ":"JWT","alg":"ES256"})"});
  const std::string payload = R"({"sub":")" + std::to_string(r.in(1000, 999999)) +
                              R"(","name":"user","iat":)" +
                              std::to_string(r.in(1600000000, 1800000000)) + "}";
  return base64url(header) + "." + base64url(payload) + "." + r.chars(kB64Url, 43);
}

struct Key {
  std::string text;
  std::string issuer;
};

inline Key apiKey(Rng& r) {
  const std::string lowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";
  switch (r.in(0, 27)) {
    case 20:
      return {std::to_string(r.in(100000000, 999999999)) + ":AA" +
                  r.chars(std::string(kAlnum) + "-_", 33),
              "telegram"};
    case 21:
      return {"pypi-AgEIcHlwaS5vcmc" + r.chars(std::string(kAlnum) + "-_", r.in(60, 180)), "pypi"};
    case 22:
      return {r.chance(50) ? "sq0atp-" + r.chars(kAlnum, 22) : "sq0csp-" + r.chars(kAlnum, 43),
              "square"};
    case 23:
      return {"dapi" + r.chars(kHex, 32), "databricks"};
    case 24:
      return {"gsk_" + r.chars(kAlnum, 52), "groq"};
    case 25:
      return {"sk-or-v1-" + r.chars(kHex, 64), "openrouter"};
    case 26:
      return {"xoxe.xoxp-1-" + r.chars(kAlnum, 140), "slack-refresh"};
    case 27:
      return {"glpat-" + r.chars(kAlnum, 27) + ".01." + r.chars(lowerAlnum, 9), "gitlab-routable"};
    case 0:
      return {r.pick({"AKIA", "ASIA"}) + r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 16), "aws"};
    case 1:
      return {r.pick({"ghp_", "gho_", "ghu_", "ghs_", "ghr_"}) + r.chars(kAlnum, 36), "github"};
    case 2:
      return {"github_pat_" + r.chars(kAlnum, 22) + "_" + r.chars(kAlnum, 59), "github-pat"};
    case 3:
      return {"glpat-" + r.chars(std::string(kAlnum) + "-_", 20), "gitlab"};
    case 4:
      return {r.pick({"xoxb-", "xoxp-"}) + r.leadDigits(11) + "-" + r.leadDigits(12) + "-" +
                  r.chars(kAlnum, 24),
              "slack"};
    case 5:
      return {r.pick({"sk_live_", "rk_live_", "sk_test_", "pk_live_"}) +
                  r.chars(kAlnum, 24 + r.in(0, 75)),
              "stripe"};
    case 6:
      return {"sk-" + r.chars(kAlnum, 48), "openai"};
    case 7:
      return {"sk-proj-" + r.chars(std::string(kAlnum) + "-_", 156), "openai-proj"};
    case 8:
      return {"sk-ant-api03-" + r.chars(std::string(kAlnum) + "-_", 93) + "AA", "anthropic"};
    case 9:
      return {"AIza" + r.chars(std::string(kAlnum) + "-_", 35), "google"};
    case 10:
      return {"npm_" + r.chars(kAlnum, 36), "npm"};
    case 11:
      return {"hf_" + r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 34),
              "huggingface"};
    case 12:
      return {"SG." + r.chars(std::string(kAlnum) + "-_", 22) + "." +
                  r.chars(std::string(kAlnum) + "-_", 43),
              "sendgrid"};
    case 13:
      return {"SK" + r.chars(kHex, 32), "twilio"};
    case 14:
      return {r.pick({"shpat_", "shpca_", "shppa_", "shpss_"}) + r.chars("abcdef0123456789", 32),
              "shopify"};
    case 15:
      return {r.pick({"dop_v1_", "doo_v1_"}) + r.chars(kHex, 64), "digitalocean"};
    case 16:
    case 17:
      return {jwt(r), "jwt"};
    case 18:
      return {"https://hooks.slack.com/services/T" +
                  r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 8) + "/B" +
                  r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 10) + "/" + r.chars(kAlnum, 24),
              "slack-webhook"};
    default:
      return {"glpat-" + r.chars(lowerAlnum, 20), "gitlab"};
  }
}

inline std::string password(Rng& r) {
  switch (r.in(0, 4)) {
    case 0:
      return r.chars(kAlnum, 1) + r.chars(std::string(kAlnum) + "!#%^*_-", r.in(11, 23));
    case 1:
      return r.pick({"Summer", "Blue", "Tiger", "Maple", "Rocket"}) +
             std::to_string(r.in(10, 2030)) + r.pick({"!", "#", "$", "?"});
    case 2:
      return r.chars(kHex, 32);
    case 3:
      return r.chars(kB64Url, r.in(20, 40));
    default:
      return r.pick({"correct", "purple", "silent"}) + "-" + r.pick({"horse", "monkey", "river"}) +
             "-" + r.pick({"battery", "staple", "lamp"}) + std::to_string(r.in(1, 99));
  }
}

inline std::string dbHost(Rng& r) {
  return r.pick({"db.prod.acme-corp.com", "pg-primary.eu-west-1.rds.amazonaws.com",
                 "cluster0.ab12c.mongodb.net", "redis-14532.c1.us-east-1.ec2.cloud.redislabs.com",
                 "mysql.northwind.io", "10.20.3.14", "db01.example.org"});
}

inline std::string databaseUrl(Rng& r) {
  const std::string user = r.pick({"app", "admin", "postgres", "svc_billing", "root", "reader"});
  const std::string pw = r.chars(kAlnum, r.in(8, 20));
  switch (r.in(0, 8)) {
    case 0:
      return "postgres://" + user + ":" + pw + "@" + dbHost(r) + ":5432/" +
             r.pick({"app", "billing", "users"});
    case 1:
      return "postgresql://" + user + ":" + pw + "@" + dbHost(r) + "/prod?sslmode=require";
    case 2:
      return "mysql://" + user + ":" + pw + "@" + dbHost(r) + ":3306/shop";
    case 3:
      return "mongodb+srv://" + user + ":" + pw +
             "@cluster0.ab12c.mongodb.net/test?retryWrites=true&w=majority";
    case 4:
      return "redis://:" + pw + "@" + dbHost(r) + ":6379/0";
    case 5:
      return "amqps://" + user + ":" + pw + "@rabbit.acme-corp.com:5671/vhost";
    case 6:
      return "jdbc:postgresql://" + dbHost(r) + ":5432/app?user=" + user + "&password=" + pw;
    case 7:
      return "mongodb://" + user + ":" + pw + "@" + dbHost(r) + ":27017/admin";
    default:
      return "jdbc:mysql://" + dbHost(r) + ":3306/shop";
  }
}

inline std::string internalUrl(Rng& r) {
  switch (r.in(0, 7)) {
    case 0:
      return "https://jenkins.corp/job/" + r.pick({"deploy-api", "nightly"}) + "/" +
             std::to_string(r.in(10, 999)) + "/console";
    case 1:
      return "http://grafana.internal:3000/d/" + r.chars(kAlnum, 9) + "/latency";
    case 2:
      return "https://wiki.intranet/display/ENG/On-call+handbook";
    case 3:
      return "http://jenkins:8080/job/build/";
    case 4:
      return "http://" + ipv4Private(r) + ":" + r.pick({"9200", "8080", "5601"}) + "/" +
             r.pick({"_cat/indices", "status", "app/kibana"});
    case 5:
      return "https://gitlab.acme.lan/platform/infra/-/merge_requests/" +
             std::to_string(r.in(1, 999));
    case 6:
      return "http://printer.local/status";
    default:
      return "https://vault.home.arpa/ui/vault/secrets";
  }
}

inline std::string userName(Rng& r) {
  return r.pick({"alice", "bob", "jsmith", "mgarcia", "wchen", "priya", "lukas.m", "dev", "okafor",
                 "runner"});
}

inline std::string userPathPrefix(Rng& r, std::string* tail) {
  const std::string u = userName(r);
  *tail =
      r.pick({"/src/app/main.py", "/projects/api/server.js", "/.ssh/id_ed25519",
              "/Downloads/report.pdf", "/go/src/github.com/acme/svc/main.go", "/.config/app.toml"});
  switch (r.in(0, 3)) {
    case 0:
    case 1:
      return "/home/" + u;
    default:
      return "/Users/" + u;
  }
}

// Address in a US, UK or German written form.
inline std::string address(Rng& r) {
  switch (r.in(0, 4)) {
    case 0:
    case 1: {
      std::string s =
          std::to_string(r.in(1, 9899)) + " " +
          r.pick({"Main", "Oak", "Maple", "Elm", "Washington", "Lake", "Sunset", "Park"}) + " " +
          r.pick({"St", "Street", "Ave", "Avenue", "Blvd", "Rd", "Drive", "Lane"});
      if (r.chance(30)) s += r.pick({", Apt 4B", ", Suite 210", " #12"});
      const int c = r.in(0, 3);
      const char* cities[] = {"Springfield, IL 62704", "Austin, TX 78701", "Portland, OR 97205",
                              "Brooklyn, NY 11201"};
      return s + ", " + cities[c];
    }
    case 2:
      return std::to_string(r.in(1, 250)) + " " +
             r.pick({"Baker Street", "High Street", "Queen's Road"}) + ", " +
             r.pick({"London NW1 6XE", "Manchester M1 1AE", "Bristol BS1 4DJ"});
    case 3:
      return r.pick({"Musterstraße", "Hauptstraße", "Bahnhofstraße"}) + " " +
             std::to_string(r.in(1, 120)) + ", " +
             r.pick({"10115 Berlin", "80331 München", "50667 Köln"});
    default:
      return std::to_string(r.in(100, 4999)) + " " + r.pick({"Pine", "Cedar", "Hillcrest"}) + " " +
             r.pick({"Ct", "Way", "Place"}) + ", " +
             r.pick({"Denver, CO 80202", "Seattle, WA 98101"});
  }
}

inline std::string birthDate(Rng& r) {
  const int y = r.in(1940, 2005), m = r.in(1, 12), d = r.in(1, 28);
  char buf[32];
  static const char* months[] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
  switch (r.in(0, 3)) {
    case 0:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, d, y);
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%s %d, %04d", months[m - 1], d, y);
      break;
  }
  return buf;
}

inline std::string money(Rng& r) {
  switch (r.in(0, 3)) {
    case 0:
      return "$" + std::to_string(r.in(35, 240)) + "," + std::to_string(r.in(100, 999));
    case 1:
      return std::to_string(r.in(35, 240)) + std::to_string(r.in(100, 999));
    case 2:
      return "€" + std::to_string(r.in(2, 9)) + "," + std::to_string(r.in(100, 999)) + ".00";
    default:
      return "USD " + std::to_string(r.in(1, 99)) + "," + std::to_string(r.in(100, 999)) + "." +
             r.digits(2);
  }
}

}  // namespace values

// ---------------------------------------------------------------- look-alikes

namespace looks {

inline std::string version(Rng& r) {
  return std::to_string(r.in(1, 12)) + "." + std::to_string(r.in(0, 30)) + "." +
         std::to_string(r.in(0, 40));
}
inline std::string uuid(Rng& r) {
  return r.chars(kHex, 8) + "-" + r.chars(kHex, 4) + "-4" + r.chars(kHex, 3) + "-a" +
         r.chars(kHex, 3) + "-" + r.chars(kHex, 12);
}
inline std::string sha(Rng& r, int n = 40) { return r.chars(kHex, n); }
inline std::string isoTime(Rng& r) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "2024-%02d-%02dT%02d:%02d:%02d.%03dZ", r.in(1, 12), r.in(1, 28),
                r.in(0, 23), r.in(0, 59), r.in(0, 59), r.in(0, 999));
  return buf;
}
inline std::string clock(Rng& r) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", r.in(0, 23), r.in(0, 59), r.in(0, 59));
  return buf;
}
inline std::string date(Rng& r) {
  char buf[32];
  const int y = r.in(2015, 2026), m = r.in(1, 12), d = r.in(1, 28);
  switch (r.in(0, 4)) {
    case 0:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
      break;
    case 3:
      std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d", y, m, d, r.in(0, 23), r.in(0, 59));
      break;
    default:
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
      break;
  }
  return buf;
}

}  // namespace looks

// ---------------------------------------------------------------- documents

namespace genres {

using namespace values;

inline void pythonCode(Doc& d, Rng& r) {
  d << "import os\nimport requests\n\n# TODO: move to vault before release "
    << "(see ";
  d.neg("version", "v" + looks::version(r)) << ")\n";
  d << "DATABASE_URL = \"";
  d.mark(Kind::databaseUrl, databaseUrl(r)) << "\"\n";
  const auto k = apiKey(r);
  d << "API_KEY = \"";
  d.mark(Kind::apiKey, k.text) << "\"\n";
  d << "TIMEOUT = 30\nRETRIES = 3\n\n";
  d << "def notify(user_id: int) -> None:\n    resp = requests.post(\n        "
       "\"https://api.example.com/v2/notify\",\n"
       "        json={\"user_id\": user_id, \"to\": \"";
  d.mark(Kind::email, email(r)) << "\"},\n        timeout=TIMEOUT,\n    )\n";
  d << "    resp.raise_for_status()\n    log.info(\"sent in %.2f ms, request %s\", elapsed, \"";
  d.neg("uuid", looks::uuid(r)) << "\")\n";
  if (r.chance(50)) {
    d << "\nconn = psycopg2.connect(host=\"";
    d.mark(Kind::ipv4, ipv4Private(r)) << "\", port=5432, user=\"app\", password=\"";
    d.mark(Kind::secret, password(r)) << "\")\n";
  }
}

inline void jsCode(Doc& d, Rng& r) {
  d << "// config.js — build ";
  d.neg("sha", looks::sha(r, 7)) << "\nconst config = {\n  port: 8080,\n  apiKey: '";
  d.mark(Kind::apiKey, apiKey(r).text) << "',\n  color: '";
  d.neg("hex-colour", "#" + r.chars(kHex, 6)) << "',\n  version: '";
  d.neg("semver", looks::version(r) + "-beta." + std::to_string(r.in(1, 9)))
      << "',\n  adminEmail: \"";
  d.mark(Kind::email, email(r)) << "\",\n};\n\n";
  d << "fetch(`${BASE}/orders/${orderId}`, {\n  headers: { Authorization: `Bearer ${token}` "
       "},\n});\n";
  d << "const password = \"";
  d.mark(Kind::secret, password(r)) << "\";\n";
}

inline void goCode(Doc& d, Rng& r) {
  d << "package main\n\nimport (\n\t\"database/sql\"\n\t_ \"github.com/lib/pq\"\n)\n\nfunc open() "
       "(*sql.DB, error) {\n"
       "\tdsn := \"";
  d.mark(Kind::databaseUrl, databaseUrl(r)) << "\"\n\treturn sql.Open(\"postgres\", dsn)\n}\n\n";
  d << "const listen = \":";
  d.neg("port", std::to_string(r.in(1024, 65535))) << "\"\n";
  d << "var githubToken = \"";
  d.mark(Kind::apiKey, "ghp_" + r.chars(kAlnum, 36)) << "\"\n";
}

inline void shell(Doc& d, Rng& r) {
  const std::string u = userName(r);
  d << "$ export GITHUB_TOKEN=";
  d.mark(Kind::apiKey, "ghp_" + r.chars(kAlnum, 36)) << "\n$ export AWS_ACCESS_KEY_ID=";
  d.mark(Kind::apiKey, "AKIA" + r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 16)) << "\n";
  d << "$ ssh deploy@";
  d.mark(Kind::ipv4, ipv4(r)) << " -p 2222\n";
  d << "$ cd ";
  d.mark(Kind::userPath, "/home/" + u) << "/work/api && ls -la\n";
  d << "total 48\ndrwxr-xr-x  6 " << u << " staff   192 Mar 14 09:12 .\n-rw-r--r--  1 " << u
    << " staff  ";
  d.neg("file-size", std::to_string(r.in(1000, 99999))) << " Mar 14 09:12 package-lock.json\n";
  d << "$ curl -s -H \"Authorization: Bearer ";
  d.mark(Kind::apiKey, jwt(r)) << "\" https://api.github.com/user\n";
  d << "$ docker run -p ";
  d.neg("port-mapping", "8080:80") << " nginx:";
  d.neg("version", looks::version(r)) << "\n";
}

inline void sql(Doc& d, Rng& r) {
  d << "INSERT INTO customers (id, full_name, email, phone, created_at) VALUES\n";
  for (int i = 0; i < 3; ++i) {
    d << "  (" << std::to_string(r.in(1000, 9999)) << ", '";
    d.markFree(Kind::name, plainName(r)) << "', '";
    d.mark(Kind::email, email(r)) << "', '";
    d.mark(Kind::phone, phone(r).text) << "', '";
    d.neg("timestamp", "2024-0" + std::to_string(r.in(1, 9)) + "-1" + std::to_string(r.in(0, 9)) +
                           " " + looks::clock(r))
        << "')" << (i < 2 ? ",\n" : ";\n");
  }
  d << "SELECT id, total FROM orders WHERE created_at > '";
  d.neg("date", looks::date(r)) << "' LIMIT 50;\n";
}

inline void accessLog(Doc& d, Rng& r) {
  for (int i = 0; i < 4; ++i) {
    d.mark(Kind::ipv4, ipv4Public(r)) << " - - [" << std::to_string(r.in(10, 28)) << "/Mar/2024:";
    d.neg("time", looks::clock(r))
        << " +0000] \"GET /api/v1/items/" << std::to_string(r.in(1, 99999)) << " HTTP/1.1\" "
        << r.pick({"200", "404", "301"}) << " ";
    d.neg("bytes", std::to_string(r.in(100, 99999)))
        << " \"-\" \"Mozilla/5.0 (X11; Linux x86_64) Chrome/";
    d.neg("version",
          "120.0." + std::to_string(r.in(1000, 6999)) + "." + std::to_string(r.in(10, 199)))
        << "\"\n";
  }
}

inline void appLog(Doc& d, Rng& r) {
  d.neg("timestamp", looks::isoTime(r)) << " INFO  [worker-3] auth.Login - login ok user=";
  d.mark(Kind::email, email(r)) << " ip=";
  d.mark(Kind::ipv4, ipv4(r)) << " request_id=";
  d.neg("uuid", looks::uuid(r)) << " took=" << std::to_string(r.in(2, 900)) << "ms\n";
  d.neg("timestamp", looks::isoTime(r)) << " WARN  [worker-1] net.Peer - slow peer ";
  d.mark(Kind::ipv6, ipv6(r)) << " rtt=" << std::to_string(r.in(100, 900)) << "ms\n";
  d.neg("timestamp", looks::isoTime(r)) << " DEBUG [dhcp] lease renewed for ";
  d.mark(Kind::macAddress, mac(r)) << " -> ";
  d.mark(Kind::ipv4, ipv4Private(r)) << "\n";
  d.neg("timestamp", looks::isoTime(r)) << " ERROR [pay] charge failed order=";
  d.neg("order-number", "ORD-" + std::to_string(r.in(2019, 2026)) + "-" + r.digits(6))
      << " amount=" << std::to_string(r.in(5, 500)) << ".00 trace=";
  d.neg("hex-id", looks::sha(r, 32)) << "\n";
}

inline void jsonUser(Doc& d, Rng& r) {
  d << "{\n  \"id\": \"";
  d.neg("uuid", looks::uuid(r)) << "\",\n  \"name\": \"";
  d.mark(Kind::name, fullName(r)) << "\",\n  \"email\": \"";
  d.mark(Kind::email, email(r)) << "\",\n  \"phone\": \"";
  d.mark(Kind::phone, phone(r).text) << "\",\n  \"username\": \"";
  d.mark(Kind::username, userName(r) + std::to_string(r.in(1, 99))) << "\",\n  \"dateOfBirth\": \"";
  d.mark(Kind::birthDate, birthDate(r)) << "\",\n  \"address\": {\n    \"street\": \"";
  d.mark(Kind::address,
         std::to_string(r.in(1, 999)) + " " + r.pick({"Oak Street", "Maple Ave", "Elm Road"}))
      << "\",\n    \"city\": \"";
  d.mark(Kind::address, r.pick({"Springfield", "Austin", "Leeds"}))
      << "\"\n  },\n  \"createdAt\": \"";
  d.neg("timestamp", looks::isoTime(r)) << "\",\n  \"customerId\": \"";
  d.mark(Kind::identifier, "CUST-" + r.digits(6))
      << "\",\n  \"orderCount\": " << std::to_string(r.in(0, 80)) << "\n}\n";
}

inline void yamlConfig(Doc& d, Rng& r) {
  d << "apiVersion: v1\nkind: Secret\nmetadata:\n  name: backend\n  namespace: prod\nstringData:\n "
       " DATABASE_URL: \"";
  d.mark(Kind::databaseUrl, databaseUrl(r)) << "\"\n  SMTP_PASSWORD: ";
  d.mark(Kind::secret, password(r)) << "\n  STRIPE_KEY: ";
  d.mark(Kind::apiKey, "sk_live_" + r.chars(kAlnum, 24))
      << "\n---\nimage: registry.example.com/backend:";
  d.neg("version", looks::version(r))
      << "\nresources:\n  limits:\n    memory: 512Mi\n    cpu: 500m\n";
}

inline void dotenv(Doc& d, Rng& r) {
  d << "# generated ";
  d.neg("date", looks::date(r)) << "\nNODE_ENV=production\nPORT=3000\nDB_PASSWORD=";
  d.mark(Kind::secret, password(r)) << "\nREDIS_URL=";
  d.mark(Kind::databaseUrl, "redis://:" + r.chars(kAlnum, 16) + "@cache.acme-corp.com:6379/0")
      << "\nOPENAI_API_KEY=";
  d.mark(Kind::apiKey, "sk-proj-" + r.chars(std::string(kAlnum) + "-_", 156))
      << "\nSENTRY_DSN_ENV=production\nADMIN_EMAIL=";
  d.mark(Kind::email, email(r)) << "\nJWT_SECRET=";
  d.mark(Kind::secret, r.chars(kAlnum, 40)) << "\nPLACEHOLDER_TOKEN=${TOKEN}\n";
}

inline void ini(Doc& d, Rng& r) {
  d << "[database]\nhost = ";
  d.mark(Kind::ipv4, ipv4Private(r)) << "\nport = 5432\nuser = ";
  d.mark(Kind::username, r.pick({"billing", "app_rw", "svc_reports"})) << "\npassword = ";
  d.mark(Kind::secret, password(r)) << "\n\n[smtp]\nserver = smtp.acme-corp.com\nusername = ";
  d.mark(Kind::username, userName(r)) << "\npass = ";
  d.mark(Kind::secret, password(r)) << "\ntimeout = 30\n";
}

inline void httpRequest(Doc& d, Rng& r) {
  d << "POST /v1/charges HTTP/1.1\nHost: api.stripe.com\nAuthorization: Bearer ";
  d.mark(Kind::apiKey, "sk_live_" + r.chars(kAlnum, 32))
      << "\nContent-Type: application/x-www-form-urlencoded\n"
         "X-Request-Id: ";
  d.neg("uuid", looks::uuid(r)) << "\nCookie: session_id=";
  d.mark(Kind::secret, r.chars(kHex, 32)) << "; theme=dark\nX-Forwarded-For: ";
  d.mark(Kind::ipv4, ipv4Public(r)) << "\nContent-Length: " << std::to_string(r.in(20, 900))
                                    << "\n\namount=2000&currency=usd&receipt_email=";
  d.mark(Kind::email, email(r)) << "\n";
  if (r.chance(50)) {
    d << "\nGET /internal/status HTTP/1.1\nAuthorization: Basic ";
    d.mark(Kind::secret, base64url(userName(r) + ":" + password(r))) << "\n";
  }
}

inline void queryString(Doc& d, Rng& r) {
  d << r.pick({"Try this link: ", "redirect to ", ""}) << "https://app.example.com/reset?email=";
  d.mark(Kind::email, email(r)) << "&token=";
  d.mark(Kind::secret, r.chars(kAlnum, 32)) << "&utm_source=newsletter&ts=";
  d.neg("epoch", std::to_string(r.in(1600000000, 1800000000))) << "\n";
}

inline void csv(Doc& d, Rng& r) {
  d << "customer_id,first_name,last_name,email,phone,card_last4,signup_date,plan\n";
  for (int i = 0; i < r.in(3, 6); ++i) {
    d.mark(Kind::identifier, r.digits(7)) << ",";
    d.mark(Kind::name, firstName(r)) << ",";
    d.mark(Kind::name, lastName(r)) << ",";
    d.mark(Kind::email, email(r)) << ",";
    const auto p = phone(r);
    d.mark(Kind::phone, p.text) << ",";
    d << r.digits(4) << ",";
    d.neg("date", looks::date(r)) << "," << r.pick({"pro", "free", "team"}) << "\n";
  }
}

inline void stackTrace(Doc& d, Rng& r) {
  std::string tail;
  const std::string prefix = userPathPrefix(r, &tail);
  d << "Traceback (most recent call last):\n  File \"";
  d.mark(Kind::userPath, prefix) << tail << "\", line " << std::to_string(r.in(10, 400))
                                 << ", in <module>\n"
                                    "    main()\n  File \"";
  d.mark(Kind::userPath, prefix)
      << "/.venv/lib/python3.11/site-packages/urllib3/connectionpool.py\", line 793, in urlopen\n";
  d << "urllib3.exceptions.MaxRetryError: HTTPConnectionPool(host='";
  d.mark(Kind::internalUrl, "jenkins.corp") << "', port=8080): Max retries exceeded with url: ";
  d << "/api/json\nSee ";
  d.mark(Kind::internalUrl, internalUrl(r)) << " for the run.\n";
  if (r.chance(30)) {
    d << "{\"level\":\"error\",\"file\":\"";
    d.mark(Kind::userPath, "C:\\\\Users\\\\" + userName(r))
        << "\\\\AppData\\\\Local\\\\app\\\\log.txt\"}\n";
  }
  if (r.chance(50)) {
    d << "   at Acme.Billing.Program.Main() in ";
    const std::string u = userName(r);
    const std::string prefix = r.pick({"C:\\Users\\", "C:/Users/", "c:\\users\\", "D:\\Users\\"});
    d.mark(Kind::userPath, prefix + u)
        << "\\source\\repos\\Billing\\Program.cs:line " << std::to_string(r.in(5, 300)) << "\n";
  }
}

inline void gitLog(Doc& d, Rng& r) {
  for (int i = 0; i < 2; ++i) {
    d << "commit ";
    d.neg("sha", looks::sha(r)) << "\nAuthor: ";
    d.mark(Kind::name, fullName(r)) << " <";
    d.mark(Kind::email, email(r)) << ">\nDate:   " << r.pick({"Mon", "Tue", "Thu"}) << " Mar "
                                  << std::to_string(r.in(1, 28)) << " ";
    d.neg("time", looks::clock(r))
        << " 2024 +0100\n\n    "
        << r.pick({"Fix race in cache warmup", "Bump deps", "Add retry to uploader"}) << " (#"
        << std::to_string(r.in(100, 9999)) << ")\n\n";
  }
  d << " 3 files changed, " << std::to_string(r.in(1, 300)) << " insertions(+), "
    << std::to_string(r.in(1, 99)) << " deletions(-)\n";
}

inline void manifest(Doc& d, Rng& r) {
  d << "{\n  \"name\": \"@acme/ui-kit\",\n  \"version\": \"";
  d.neg("semver", looks::version(r)) << "\",\n  \"author\": \"";
  d.mark(Kind::name, fullName(r)) << " <";
  d.mark(Kind::email, email(r))
      << ">\",\n  \"license\": \"MIT\",\n  \"dependencies\": {\n    \"react\": \"^";
  d.neg("semver", looks::version(r)) << "\",\n    \"lodash\": \"~";
  d.neg("semver", looks::version(r)) << "\"\n  },\n  \"engines\": { \"node\": \">=";
  d.neg("semver", std::to_string(r.in(14, 22)) + ".0.0") << "\" }\n}\n";
}

inline void chat(Doc& d, Rng& r) {
  const auto p = phone(r);
  switch (r.in(0, 5)) {
    case 5:  // a local number without its area code, as said across a town
      d << r.pick({"call me at ", "my home phone is ", "reach the front desk on "});
      d.mark(Kind::phone, r.leadDigits(3) + "-" + r.digits(4)) << " after 5pm";
      break;
    case 0:
      d << "hey! new number is ";
      d.mark(Kind::phone, p.text) << ", text me when you land 🙂";
      break;
    case 1:
      d << "Can you pay the deposit? My card is ";
      d.mark(Kind::card, card(r)) << " exp 09/27, thanks!!";
      break;
    case 2:
      d << "ok so the staging box is ";
      d.mark(Kind::ipv4, ipv4Private(r)) << ", and mine's MAC is ";
      d.mark(Kind::macAddress, mac(r)) << " if you need to whitelist it";
      break;
    case 3:
      d << "Please send the refund to my account ";
      d.mark(Kind::iban, iban(r)) << " (name on account: ";
      d.mark(Kind::name, fullName(r)) << ")";
      break;
    default:
      d << "@" << userName(r) << " I pushed ";
      d.neg("sha", looks::sha(r, 7)) << " to main, ping ";
      d.mark(Kind::email, email(r)) << " if CI breaks on ";
      d.neg("version", "v" + looks::version(r));
  }
  d << "\n";
}

inline void mail(Doc& d, Rng& r) {
  const std::string name = fullName(r);
  d << "From: ";
  d.mark(Kind::name, name) << " <";
  d.mark(Kind::email, email(r)) << ">\nTo: ";
  d.mark(Kind::email, email(r)) << "\nSubject: Re: invoice INV-" << r.digits(5) << "\nDate: ";
  d.neg("date", looks::date(r))
      << "\n\nHi team,\n\nPlease update our billing details. The new IBAN is ";
  d.mark(Kind::iban, iban(r)) << " and invoices go to ";
  d.mark(Kind::email, email(r)) << ".\nYou can reach me on ";
  d.mark(Kind::phone, phone(r).text) << " any time before ";
  d.neg("time", std::to_string(r.in(1, 11)) + ":" + r.pick({"00", "30"}) + " pm")
      << ".\n\nBest regards,\n";
  d.markFree(Kind::name, name) << "\n";
  d.markFree(Kind::address, address(r)) << "\n";
}

inline void ticket(Doc& d, Rng& r) {
  d << "Ticket #" << r.digits(6) << " — Priority: High\nCustomer: ";
  d.mark(Kind::name, fullName(r)) << "\nAccount number: ";
  d.mark(Kind::identifier, r.digits(10)) << "\nPhone: ";
  d.mark(Kind::phone, phone(r).text) << "\n\nCustomer reports a double charge on order ";
  d.neg("order-number", "#" + r.digits(8)) << " of $" << std::to_string(r.in(10, 999)) << ".99 on ";
  d.neg("date", looks::date(r)) << ". Card on file ";
  d.mark(Kind::card, card(r)) << ", CVV: ";
  d.mark(Kind::cvv, r.digits(3)) << ". Tracking ";
  d.neg("tracking", "1Z" + r.chars("0123456789ABCDEFGHJKLMNPRSTUVWXYZ", 16)) << ". Firmware ";
  d.neg("version", "version " + std::to_string(r.in(1, 9)) + "." + std::to_string(r.in(0, 9)) +
                       "." + std::to_string(r.in(0, 9)) + "." + std::to_string(r.in(0, 99)))
      << ".\n";
}

inline void medical(Doc& d, Rng& r) {
  d << "PATIENT SUMMARY\nPatient: ";
  d.mark(Kind::name, fullName(r)) << "\nDOB: ";
  d.mark(Kind::birthDate, birthDate(r)) << "\nMRN: ";
  d.mark(Kind::medicalRecord, "MRN-" + r.digits(8)) << "\nDiagnosis: ";
  d.mark(Kind::medicalRecord, r.pick({"Type 2 diabetes mellitus", "Essential hypertension",
                                      "Major depressive disorder", "Asthma, moderate persistent"}))
      << "\nMedication: ";
  d.mark(Kind::medicalRecord,
         r.pick({"Metformin 500 mg twice daily", "Lisinopril 10 mg", "Sertraline 50 mg"}))
      << "\nAllergies: ";
  d.mark(Kind::medicalRecord, r.pick({"Penicillin", "Peanuts, latex", "Sulfa drugs"}))
      << "\nBlood type: ";
  d.mark(Kind::medicalRecord, r.pick({"O+", "A-", "AB+", "B+"})) << "\nPhone: ";
  d.mark(Kind::phone, phone(r).text) << "\nAddress: ";
  d.mark(Kind::address, address(r)) << "\nVisit: ";
  d.neg("date", looks::date(r)) << ", room " << std::to_string(r.in(100, 499)) << "\n";
}

inline void hr(Doc& d, Rng& r) {
  d << "Employee record\nName: ";
  d.mark(Kind::name, fullName(r)) << "\nEmployee ID: ";
  d.mark(Kind::identifier, "E" + r.digits(6)) << "\nJob title: ";
  d.mark(Kind::employmentRecord,
         r.pick({"Senior Data Engineer", "Payroll Specialist", "Nurse Practitioner"}))
      << "\nDepartment: ";
  d.mark(Kind::employmentRecord, r.pick({"Finance", "Platform Engineering", "Human Resources"}))
      << "\nHire date: ";
  d.mark(Kind::employmentRecord, looks::date(r)) << "\nSalary: ";
  d.mark(Kind::financialRecord, money(r)) << "\nSSN: ";
  d.mark(Kind::ssn, ssn(r)) << "\nPerformance rating: ";
  d.mark(Kind::employmentRecord, r.pick({"Exceeds expectations", "Meets expectations", "4/5"}))
      << "\n";
}

inline void finance(Doc& d, Rng& r) {
  d << "Wire transfer instructions\nBeneficiary: ";
  d.mark(Kind::name, fullName(r)) << "\nIBAN: ";
  d.mark(Kind::iban, iban(r)) << "\nBIC: " << r.pick({"DEUTDEFF", "BNPAFRPP", "NWBKGB2L"})
                              << "\nAmount: EUR " << std::to_string(r.in(100, 99999))
                              << ".00\nReference: ";
  d.neg("invoice-number", "INV-" + std::to_string(r.in(2020, 2026)) + "-" + r.digits(5))
      << "\nAccount balance: ";
  d.mark(Kind::financialRecord, money(r)) << "\nCredit score: ";
  d.mark(Kind::financialRecord, std::to_string(r.in(550, 850))) << "\n";
}

inline void network(Doc& d, Rng& r) {
  d << "2: eth0: <BROADCAST,MULTICAST,UP,LOWER_UP> mtu 1500 qdisc fq_codel state UP\n    "
       "link/ether ";
  d.mark(Kind::macAddress, mac(r)) << " brd ff:ff:ff:ff:ff:ff\n    inet ";
  d.mark(Kind::ipv4, ipv4Private(r)) << "/24 scope global eth0\n    inet6 ";
  d.mark(Kind::ipv6, ipv6(r)) << "/64 scope link\n1: lo: inet ";
  d.neg("loopback", "127.0.0.1") << "/8 scope host lo\n    inet6 ";
  d.neg("loopback", "::1") << "/128\n";
}

// Addresses in the forms tools print them: host and port, zone ids, brackets.
inline void endpoints(Doc& d, Rng& r) {
  d << "eth1      Link encap:Ethernet\n          inet addr:";
  d.mark(Kind::ipv4, ipv4Private(r)) << "  Mask:";
  d.neg("netmask", "255.0.0.0") << "\nupstream connect error to ";
  d.mark(Kind::ipv4, ipv4(r)) << ":" << std::to_string(r.in(1024, 65535)) << " (retry ";
  d.neg("number", std::to_string(r.in(1, 5))) << "/5)\nlistening on [";
  d.mark(Kind::ipv6, "2001:db8:" + hexGroup(r) + "::" + hexGroup(r)) << "]:443 and ";
  d.mark(Kind::ipv6, "fe80::" + hexGroup(r) + ":" + hexGroup(r) + "%eth0")
      << "\nPhysical Address. . . . . . : ";
  std::string m;
  for (int i = 0; i < 6; ++i) m += (i ? "-" : "") + r.chars("0123456789ABCDEF", 2);
  m[1] = '0';
  d.mark(Kind::macAddress, m) << "\nOS build ";
  d.neg("version",
        "10.0." + std::to_string(r.in(17763, 22631)) + "." + std::to_string(r.in(100, 4000)))
      << ", node ";
  d.neg("version", "v" + looks::version(r)) << ", Python ";
  d.neg("version", "3." + std::to_string(r.in(8, 13)) + "." + std::to_string(r.in(0, 12)))
      << "\nssh ";
  d.mark(Kind::internalUrl, r.pick({"build01.corp", "db-replica.internal", "nas.lan"}))
      << " uptime\n";
  // Remote logins: an account on a machine, internal or not.
  d << "ssh -i key.pem ";
  d.neg("login-target", "ubuntu@ec2-" + std::to_string(r.in(3, 54)) + "-" +
                            std::to_string(r.in(0, 255)) + "-" + std::to_string(r.in(0, 255)) +
                            "-" + std::to_string(r.in(1, 254)) + ".compute-1.amazonaws.com")
      << "\nrsync -av dist/ ";
  d.mark(Kind::internalUrl, "deploy@" + r.pick({"web01.corp", "nas.lan", "build.internal"}))
      << ":/srv/app\nping -c 3 ";
  d.mark(Kind::internalUrl, r.pick({"printer.local", "nas.lan", "router.home"}))
      << "\n  " << std::to_string(r.in(1, 99)) << "    ";
  // A switch's address table; its dotted groups may hold no hex letter.
  d.mark(Kind::macAddress, r.digits(4) + "." + r.digits(4) + "." + r.digits(4))
      << "    DYNAMIC     Gi1/0/" << std::to_string(r.in(1, 48)) << "\nbssid ";
  d.mark(Kind::macAddress, r.chars(kHex, 1) + r.pick({"0", "4", "8", "c"}) + r.chars(kHex, 10))
      << "\n* deps: upgrade to V8 ";
  // Four-part versions and clause numbers that read as quads.
  d.neg("version", std::to_string(r.in(4, 12)) + "." + std::to_string(r.in(0, 9)) + "." +
                       std::to_string(r.in(60, 254)) + "." + std::to_string(r.in(10, 99)))
      << "\n// see ";
  d.neg("section", std::to_string(r.in(17, 30)) + "." + std::to_string(r.in(1, 9)) + ".1." +
                       std::to_string(r.in(1, 9)))
      << "/" << std::to_string(r.in(2, 24)) << " and x[" << std::to_string(r.in(100, 999))
      << "::" << std::to_string(r.in(100, 999)) << "]\n";
}

// A cloud service-account file: the key block sits in a JSON string with its
// line ends escaped.
inline void serviceAccount(Doc& d, Rng& r) {
  std::string key = "-----BEGIN PRIVATE KEY-----\\n";
  for (int i = r.in(3, 8); i > 0; --i)
    key += r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", 64) + "\\n";
  key += "-----END PRIVATE KEY-----";
  d << "{\n  \"type\": \"service_account\",\n  \"project_id\": \"acme-prod-" << r.digits(6)
    << "\",\n  \"private_key\": \"";
  d.mark(Kind::privateKey, key) << "\\n\",\n  \"client_email\": \"";
  d.mark(Kind::email, "deployer@acme-prod-" + r.digits(6) + ".iam.gserviceaccount.com")
      << "\",\n  \"token_uri\": \"https://oauth2.googleapis.com/token\"\n}\n";
  if (r.chance(50)) {
    d << "[default]\naws_access_key_id = ";
    d.mark(Kind::apiKey, "AKIA" + r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 16))
        << "\naws_secret_access_key = ";
    d.mark(Kind::secret, r.chars(std::string(kAlnum) + "+/", 40)) << "\nregion = eu-west-1\n";
  }
}

inline void keyPaste(Doc& d, Rng& r) {
  d << r.pick({"here's the deploy key, don't share:\n", "cat ~/.ssh/id_rsa\n", "key.pem:\n"});
  d.mark(Kind::privateKey, privateKey(r)) << "\n";
  if (r.chance(40)) {
    d << "and the cert (public):\n-----BEGIN CERTIFICATE-----\n"
      << r.chars(kAlnum, 64) << "\n-----END CERTIFICATE-----\n";
  }
}

inline void oauth(Doc& d, Rng& r) {
  d << "{\n  \"access_token\": \"";
  d.mark(Kind::secret, r.chars(kB64Url, r.in(30, 60)))
      << "\",\n  \"token_type\": \"Bearer\",\n  \"expires_in\": ";
  d.neg("number", std::to_string(r.pick(std::vector<int>{3600, 7200, 86400})))
      << ",\n  \"refresh_token\": \"";
  d.mark(Kind::secret, r.chars(kB64Url, r.in(30, 60)))
      << "\",\n  \"scope\": \"read:user repo\",\n  \"created_at\": ";
  d.neg("epoch", std::to_string(r.in(1600000000, 1800000000))) << "\n}\n";
}

// Keys that hold technical values only: nothing here is about a person.
inline void techIds(Doc& d, Rng& r) {
  d << "{\n  \"order_id\": ";
  d.neg("order-number", r.leadDigits(8)) << ",\n  \"trace_id\": \"";
  d.neg("hex-id", looks::sha(r, 32)) << "\",\n  \"span_id\": \"";
  d.neg("hex-id", looks::sha(r, 16)) << "\",\n  \"job_id\": \"";
  d.neg("uuid", looks::uuid(r)) << "\",\n  \"build\": ";
  d.neg("build-number", std::to_string(r.in(100, 99999))) << ",\n  \"name\": \"";
  d.neg("service-name", r.pick({"payments-service", "web-frontend", "ingest-worker"}))
      << "\",\n  \"title\": \"";
  d.neg("pr-title", r.pick({"Improve cache hit rate", "Fix flaky upload test", "Bump eslint"}))
      << "\",\n  \"password_min_length\": ";
  d.neg("number", std::to_string(r.in(8, 16))) << ",\n  \"commit\": \"";
  d.neg("sha", looks::sha(r)) << "\",\n  \"invoice_number\": \"";
  d.neg("invoice-number", "INV-" + r.digits(6))
      << "\",\n  \"session_count\": " << std::to_string(r.in(0, 99)) << "\n}\n";
}

inline void html(Doc& d, Rng& r) {
  const std::string e = email(r);
  const auto p = phone(r);
  std::string tel;
  for (char c : p.text.substr(0, p.text.find_first_of("xe")))  // without " x12", " ext. 12"
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+') tel += c;
  d << "<footer>\n  <a href=\"mailto:";
  d.mark(Kind::email, e) << "\">";
  d.mark(Kind::email, e) << "</a> ·\n  <a href=\"tel:";
  d.mark(Kind::phone, tel) << "\">";
  d.mark(Kind::phone, p.text) << "</a>\n  <span style=\"color:";
  d.neg("hex-colour", "#" + r.chars(kHex, 6)) << "\">© 2024</span>\n</footer>\n";
}

// Look-alikes of phones, e-mails, keys, paths and URLs.
inline void moreLookAlikes(Doc& d, Rng& r) {
  switch (r.in(0, 6)) {
    case 0:
      d << "ISBN ";
      d.neg("isbn",
            "978-" + r.digits(1) + "-" + r.digits(3) + "-" + r.digits(5) + "-" + r.digits(1))
          << ", IMEI ";
      d.neg("imei", "35" + r.digits(13)) << ", sort code ";
      d.neg("sort-code", r.digits(2) + "-" + r.digits(2) + "-" + r.digits(2)) << ", pages ";
      d.neg("range", std::to_string(r.in(10, 200)) + "-" + std::to_string(r.in(201, 400))) << "\n";
      break;
    case 1:
      d << "npm i ";
      d.neg("package-at-version", "lodash@" + looks::version(r)) << " && git clone ";
      d.neg("git-remote", "git@github.com:acme/" + r.pick({"api", "web"}) + ".git") << "\nimage: ";
      d.neg("image-digest", "nginx@sha256:" + looks::sha(r, 64))
          << "\n@media (max-width: 600px) { .a { b: c } }\n@app.route(\"/login\")\n";
      break;
    case 2:
      d << "aws_access_key_id = ";
      d.neg("placeholder-key",
            r.pick({"AKIAXXXXXXXXXXXXXXXX", "<AWS_ACCESS_KEY_ID>", "${AWS_ACCESS_KEY_ID}"}))
          << "\ngithub_token: ";
      d.neg("placeholder-key",
            r.pick({"ghp_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "<token>", "ghp_..."}))
          << "\nSTRIPE_KEY=";
      d.neg("placeholder-key",
            r.pick({"sk_live_...", "sk_test_XXXXXXXXXXXXXXXXXXXXXXXX", "your-stripe-key"}))
          << "\n";
      break;
    case 3:
      d << "cp ~/project/.env ";
      d.neg("system-path", r.pick({"/Users/Shared/", "/usr/local/etc/", "/home/"}))
          << " && ls /var/lib/docker ";
      d.neg("system-path", r.pick({"/opt/homebrew/bin", "/etc/nginx/sites-enabled", "/tmp/build"}))
          << "\n";
      break;
    case 4:
      d << "See ";
      d.neg("public-url",
            r.pick(std::vector<std::string>{
                "https://github.com/acme/api/pull/" + std::to_string(r.in(1, 9999)),
                "https://docs.python.org/3/library/os.html", "https://en.wikipedia.org/wiki/IBAN",
                "https://registry.npmjs.org/react", "http://example.com/index.html"}))
          << " for details.\n";
      break;
    case 5:
      d << "Call count ";
      d.neg("digit-run", r.leadDigits(10)) << ", ticket ";
      d.neg("ticket-number", std::to_string(r.in(2019, 2026)) + "-" + r.digits(6)) << ", ratio ";
      d.neg("number", "1:" + std::to_string(r.in(2, 99))) << ", ssn-shaped test value ";
      d.neg("invalid-ssn", r.pick({"000-", "666-", "912-"}) + r.digits(2) + "-" + r.leadDigits(4))
          << "\n";
      break;
    default:
      d << "MAC ";
      d.neg("null-mac", r.pick({"00:00:00:00:00:00", "ff:ff:ff:ff:ff:ff"})) << ", time ";
      d.neg("time", looks::clock(r) + "." + r.digits(6)) << ", scope ";
      d.neg("cpp-scope", "std::chrono::seconds") << ", netmask ";
      d.neg("netmask", "255.255.255." + r.pick({"0", "128", "192"})) << "\n";
  }
}

// People named in prose without a field name, as a careful reader marks them.
inline void proseNames(Doc& d, Rng& r) {
  switch (r.in(0, 3)) {
    case 0:
      d << "Thanks for your help today!\n\nKind regards,\n";
      d.markFree(Kind::name, fullName(r)) << "\nAccount Manager, ";
      d.markFree(Kind::organization,
                 r.pick({"Northwind Traders Ltd.", "Acme Logistics GmbH", "Blue Harbor Health"}))
          << "\n";
      break;
    case 1:
      d << "Meeting notes: ";
      d.markFree(Kind::name, fullName(r)) << " will send the contract to ";
      d.markFree(Kind::name, fullName(r)) << " by Friday.\n";
      break;
    case 2:
      d << "Dear Dr. ";
      d.mark(Kind::name, lastName(r)) << ",\n\nthe referral for your patient is attached.\n";
      break;
    default:
      d << "Contact person: ";
      d.mark(Kind::name, fullName(r)) << ", ";
      d.mark(Kind::phone, phone(r).text) << "\n";
  }
}

// Values told in sentences, with the words people use instead of a field name.
inline void proseValues(Doc& d, Rng& r) {
  switch (r.in(0, 6)) {
    case 0:
      d << "the wifi password is ";
      d.mark(Kind::secret, password(r)) << " btw, don't share it\n";
      break;
    case 1:
      d << "I live at ";
      d.markFree(Kind::address, address(r)) << ", come by after six.\n";
      break;
    case 2: {
      const std::string u = userName(r), pw = r.chars(kAlnum, r.in(10, 18));
      d << "git remote set-url origin https://" << u << ":";
      d.mark(Kind::secret, pw) << "@git.acme-corp.com/platform/api.git\n";
      break;
    }
    case 3:
      d << "Ring me on ";
      d.mark(Kind::phone, r.pick({"0044 20 7", "0044 20 3"}) + r.digits(3) + " " + r.digits(4))
          << " or ";
      d.mark(Kind::phone, "0049 30 " + r.leadDigits(8)) << ".\n";
      break;
    case 4:
      d << "Passport No. ";
      d.mark(Kind::passport, r.chars(kUpper, 1) + r.digits(8)) << ", issued ";
      d.neg("date", looks::date(r)) << ".\n";
      break;
    case 5:
      d << "Charge it to card number ";
      d.mark(Kind::card, cardDigits(r)) << ", expiry ";
      d.neg("expiry", std::to_string(r.in(1, 12)) + "/" + std::to_string(r.in(26, 31))) << ".\n";
      break;
    default:
      d << "{\"card\": ";
      d.mark(Kind::card, cardDigits(r)) << ", \"amount\": ";
      d.neg("number", std::to_string(r.in(1, 9999)) + "." + r.digits(2)) << "}\n";
  }
}

// Numbers of tables and reports that are nobody's data.
inline void figures(Doc& d, Rng& r) {
  switch (r.in(0, 4)) {
    case 0:
      d << "Population: ";
      d.neg("spaced-thousands", std::to_string(r.in(1, 99)) + " " + r.digits(3) + " " + r.digits(3))
          << " (";
      d.neg("date", looks::date(r)) << "), budget ";
      d.neg("spaced-thousands", std::to_string(r.in(100, 999)) + " " + r.digits(3) + " " +
                                    r.digits(3) + "," + r.digits(2))
          << " €\n";
      break;
    case 1:
      d << "USPS tracking ";
      d.neg("long-digit-run", "9400" + r.digits(18)) << ", parcel ";
      d.neg("long-digit-run", r.leadDigits(20)) << "\n";
      break;
    case 2:
      d << "Card ";
      d.neg("masked-card", r.pick({"**** **** **** ", "XXXX-XXXX-XXXX-", "•••• "}) + r.digits(4))
          << " charged; SSN on file ";
      d.neg("masked-ssn", "XXX-XX-" + r.digits(4)) << "\n";
      break;
    case 3:
      d << "| region | revenue | units |\n|---|---|---|\n| EMEA | ";
      d.neg("amount", std::to_string(r.in(1, 999)) + "," + r.digits(3) + "," + r.digits(3))
          << " | ";
      d.neg("number", std::to_string(r.in(100, 99999))) << " |\n| APAC | ";
      d.neg("amount", std::to_string(r.in(1, 999)) + "," + r.digits(3) + "," + r.digits(3))
          << " | ";
      d.neg("number", std::to_string(r.in(100, 99999))) << " |\n";
      break;
    default:
      d << "Build ";
      d.neg("build-number",
            looks::date(r).substr(0, 4) + r.digits(4) + "." + std::to_string(r.in(1, 9)))
          << " took ";
      d.neg("duration",
            std::to_string(r.in(1, 59)) + ":" + std::to_string(r.in(10, 59)) + "." + r.digits(3))
          << "; artifact ";
      d.neg("file-size", std::to_string(r.in(1, 999)) + " " + r.digits(3) + " bytes") << "\n";
  }
}

// Output of everyday developer tools: counters, digests, versions and dates
// everywhere, and only the pod addresses are anyone's data.
inline void toolOutput(Doc& d, Rng& r) {
  switch (r.in(0, 5)) {
    case 0:
      d << "NAME                      READY   STATUS    RESTARTS   AGE    IP            NODE\n";
      for (int i = 0; i < 3; ++i) {
        d << "api-" << r.chars(kHex, 10) << "-"
          << r.chars("abcdefghijklmnopqrstuvwxyz0123456789", 5) << "   1/1     Running   "
          << std::to_string(r.in(0, 9)) << "          " << std::to_string(r.in(1, 30)) << "d   ";
        d.mark(Kind::ipv4,
               "10.244." + std::to_string(r.in(0, 255)) + "." + std::to_string(r.in(2, 254)))
            << "   ";
        d.mark(Kind::internalUrl, "ip-10-0-" + std::to_string(r.in(0, 255)) + "-" +
                                      std::to_string(r.in(1, 254)) + ".eu-west-1.compute.internal")
            << "\n";
      }
      break;
    case 1:
      d << "numpy==";
      d.neg("version", "1." + std::to_string(r.in(20, 26)) + "." + std::to_string(r.in(0, 4)))
          << "\nDjango>=4.2,<5.0\nrequests==";
      d.neg("version", "2." + std::to_string(r.in(25, 32)) + ".0") << "\nprotobuf==";
      d.neg("version", "4." + std::to_string(r.in(21, 25)) + "." + std::to_string(r.in(0, 9)))
          << "\n";
      break;
    case 2:
      d << "diff --git a/src/cache.py b/src/cache.py\nindex " << r.chars(kHex, 7) << ".."
        << r.chars(kHex, 7) << " 100644\n--- a/src/cache.py\n+++ b/src/cache.py\n";
      d.neg("hunk", "@@ -" + std::to_string(r.in(1, 400)) + "," + std::to_string(r.in(3, 9)) +
                        " +" + std::to_string(r.in(1, 400)) + "," + std::to_string(r.in(3, 9)) +
                        " @@")
          << " class Cache:\n-    ttl = 300\n+    ttl = 600\n";
      break;
    case 3:
      d << "CONTAINER ID   IMAGE          PORTS                                       NAMES\n"
        << r.chars(kHex, 12) << "   postgres:16   ";
      d.neg("port-mapping", "0.0.0.0:5432->5432/tcp, :::5432->5432/tcp") << "   db\n";
      break;
    case 4:
      d << "Date: ";
      d.neg("http-date", r.pick({"Mon", "Tue", "Fri"}) + ", " + std::to_string(r.in(10, 28)) +
                             " Mar 2024 " + looks::clock(r) + " GMT")
          << "\nETag: \"";
      d.neg("hash", looks::sha(r, 32)) << "\"\nX-Build: ";
      d.neg("guid", "{" + looks::uuid(r) + "}")
          << "\nAge: " << std::to_string(r.in(0, 999)) << "\n";
      break;
    default:
      d << "Certified to ";
      d.neg("standard", "ISO " + r.pick({"9001:2015", "27001:2022", "8601-1:2019"})) << "; CAS ";
      d.neg("cas-number", std::to_string(r.in(50, 9999)) + "-" + r.digits(2) + "-" + r.digits(1))
          << "; ZIP ";
      d.neg("zip-plus-4", std::to_string(r.in(10000, 99999)) + "-" + r.digits(4)) << "; elapsed ";
      d.neg("duration", std::to_string(r.in(0, 9)) + ":" + std::to_string(r.in(10, 59)) + ":" +
                            std::to_string(r.in(10, 59)))
          << "; handle @" << userName(r) << "\n";
  }
}

// Records written in other languages, with their own labels.
inline void otherLanguages(Doc& d, Rng& r) {
  switch (r.in(0, 4)) {
    case 0:
      d << "Kundendaten\nName: ";
      d.mark(Kind::name, fullName(r)) << "\nGeburtsdatum: ";
      d.mark(Kind::birthDate, birthDate(r)) << "\nTelefon: ";
      d.mark(Kind::phone, "+49 30 " + r.leadDigits(8)) << "\nE-Mail: ";
      d.mark(Kind::email, email(r)) << "\nIBAN: ";
      d.mark(Kind::iban, iban(r)) << "\nPasswort: ";
      d.mark(Kind::secret, password(r)) << "\n";
      break;
    case 1:
      d << "Fiche client\nNom : ";
      d.mark(Kind::name, fullName(r)) << "\nDate de naissance : ";
      d.mark(Kind::birthDate, birthDate(r)) << "\nTéléphone : ";
      d.mark(Kind::phone,
             "+33 1 " + r.leadDigits(2) + " " + r.digits(2) + " " + r.digits(2) + " " + r.digits(2))
          << "\nAdresse : ";
      d.mark(Kind::address, std::to_string(r.in(1, 99)) + " rue de la Paix, 75002 Paris")
          << "\nMot de passe : ";
      d.mark(Kind::secret, password(r)) << "\n";
      break;
    case 2:
      d << "Datos del paciente\nNombre: ";
      d.mark(Kind::name, fullName(r)) << "\nFecha de nacimiento: ";
      d.mark(Kind::birthDate, birthDate(r)) << "\nTeléfono: ";
      d.mark(Kind::phone, "+34 6" + r.digits(2) + " " + r.digits(3) + " " + r.digits(3))
          << "\nCorreo: ";
      d.mark(Kind::email, email(r)) << "\nContraseña: ";
      d.mark(Kind::secret, password(r)) << "\n";
      break;
    case 3:
      d << "Họ và tên: ";
      d.mark(Kind::name, r.pick({"Nguyễn Văn An", "Trần Thị Bích", "Lê Hoàng Nam"}))
          << "\nNgày sinh: ";
      d.mark(Kind::birthDate, birthDate(r)) << "\nSố điện thoại: ";
      d.mark(Kind::phone, "+84 91" + r.digits(1) + " " + r.digits(3) + " " + r.digits(3))
          << "\nEmail: ";
      d.mark(Kind::email, email(r)) << "\n";
      break;
    default:
      d << "氏名：";
      d.mark(Kind::name, r.pick({"山田 太郎", "佐藤 花子", "鈴木 一郎"})) << "\n電話番号：";
      d.mark(Kind::phone, "03-" + r.leadDigits(4) + "-" + r.digits(4)) << "\nメール：";
      d.mark(Kind::email, email(r)) << "\nパスワード：";
      d.mark(Kind::secret, password(r)) << "\n";
  }
}

// Field kinds under their labels in each structured form.
struct Field {
  Kind kind;
  std::string key;  // snake_case; each form writes it its own way
  std::string value;
  bool number = false;
};

inline Field field(Rng& r) {
  switch (r.in(0, 19)) {
    case 0:
      return {Kind::secret, r.pick({"password", "db_password", "client_secret", "passwd"}),
              password(r)};
    case 1:
      return {Kind::secret, r.pick({"access_token", "refresh_token", "auth_token"}),
              r.chars(kB64Url, 40)};
    case 2:
      return {Kind::name, r.pick({"full_name", "customer_name", "patient_name", "contact_name"}),
              fullName(r)};
    case 3:
      return {Kind::username, r.pick({"username", "login", "user_name"}),
              userName(r) + std::to_string(r.in(1, 99))};
    case 4:
      return {Kind::organization, r.pick({"company", "employer", "organization"}),
              r.pick({"Acme Logistics GmbH", "Northwind Traders Ltd.", "Blue Harbor Health",
                      "Contoso Pharma Inc."})};
    case 5:
      return {Kind::identifier,
              r.pick({"customer_id", "account_number", "member_id", "patient_id", "account_no",
                      "acct_no"}),
              r.chars("ABCDEFGHJK", 2) + r.digits(7)};
    case 6:
      return {Kind::birthDate, r.pick({"date_of_birth", "dob", "birth_date", "birthdate"}),
              birthDate(r)};
    case 7:
      return {Kind::passport, r.pick({"passport_number", "passport_no", "passport"}),
              r.chars(kUpper, 1) + r.digits(8)};
    case 8:
      return {Kind::driverLicense,
              r.pick({"driver_license", "dl_number", "drivers_license_number", "driver_license_no",
                      "licence_number"}),
              r.chars(kUpper, 1) + r.digits(7)};
    case 9: {
      std::string v = ssn(r);
      if (r.chance(40)) v.erase(std::remove(v.begin(), v.end(), '-'), v.end());
      return {Kind::ssn, r.pick({"ssn", "social_security_number"}), v};
    }
    case 10:
      return {Kind::ssn, r.pick({"national_insurance_number", "nino"}),
              r.pick({"AB", "QQ", "JG", "ZX"}) + r.digits(6) + r.pick({"A", "B", "C", "D"})};
    case 11:
      return {Kind::address,
              r.pick({"address", "home_address", "street_address", "mailing_address",
                      "billing_address"}),
              address(r)};
    case 12:
      return {Kind::cvv, r.pick({"cvv", "cvc", "security_code"}), r.digits(3)};
    case 13:
      return {Kind::phone, r.pick({"phone", "mobile", "phone_number"}),
              r.pick({"415", "212", "617"}) + r.leadDigits(7)};
    case 14:
      return {Kind::financialRecord, r.pick({"salary", "annual_income", "bonus"}),
              std::to_string(r.in(30, 250)) + "000", true};
    case 15:
      return {Kind::financialRecord, r.pick({"credit_score"}), std::to_string(r.in(500, 850)),
              true};
    case 16:
      return {Kind::employmentRecord, r.pick({"job_title", "department"}),
              r.pick({"Staff Accountant", "Site Reliability Engineer", "Legal"})};
    case 17:
      return {Kind::medicalRecord, r.pick({"diagnosis", "medication", "allergies"}),
              r.pick({"Chronic migraine", "Atorvastatin 20 mg", "Shellfish"})};
    case 18:
      return {Kind::medicalRecord, "blood_type", r.pick({"A+", "O-", "B+"})};
    default:
      return {Kind::email, r.pick({"email", "contact_email", "billing_email"}), email(r)};
  }
}

inline std::string camel(const std::string& snake) {
  std::string out;
  bool up = false;
  for (char c : snake) {
    if (c == '_')
      up = true;
    else
      out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c, up = false;
  }
  return out;
}
inline std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
inline std::string prose(const std::string& snake) {
  std::string out = snake;
  for (auto& c : out) c = c == '_' ? ' ' : c;
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// One record written in one of the structured forms with 3-5 fields.
inline void fields(Doc& d, Rng& r) {
  std::vector<Field> fs;
  for (int i = r.in(3, 5); i > 0; --i) fs.push_back(field(r));
  const int form = r.in(0, 9);
  auto val = [&](const Field& f, const char* quote) {
    const bool bare = f.number && std::string(quote) == "\"";
    d << (bare ? "" : quote);
    d.mark(f.kind, f.value) << (bare ? "" : quote);
  };
  switch (form) {
    case 0:  // JSON
      d << "{\n  \"request_id\": \"";
      d.neg("uuid", looks::uuid(r)) << "\",\n";
      for (std::size_t i = 0; i < fs.size(); ++i) {
        d << "  \"" << (r.chance(50) ? camel(fs[i].key) : fs[i].key) << "\": ";
        val(fs[i], "\"");
        d << (i + 1 < fs.size() ? ",\n" : "\n");
      }
      d << "}\n";
      break;
    case 1:  // YAML
      d << "record:\n";
      for (const auto& f : fs) {
        d << "  " << f.key << ": ";
        d.mark(f.kind, f.value) << "\n";
      }
      break;
    case 2:  // .env
      for (const auto& f : fs) {
        if (f.value.find(' ') != std::string::npos) {
          d << upper(f.key) << "=\"";
          d.mark(f.kind, f.value) << "\"\n";
        } else {
          d << upper(f.key) << "=";
          d.mark(f.kind, f.value) << "\n";
        }
      }
      break;
    case 3:  // Python literals
      d << "user = User(\n";
      for (const auto& f : fs) {
        d << "    " << f.key << "=\"";
        d.mark(f.kind, f.value) << "\",\n";
      }
      d << ")\n";
      break;
    case 4:  // JS object
      d << "const profile = {\n";
      for (const auto& f : fs) {
        const char* q = f.value.find('\'') == std::string::npos ? "'" : "\"";
        d << "  " << camel(f.key) << ": " << q;
        d.mark(f.kind, f.value) << q << ",\n";
      }
      d << "};\n";
      break;
    case 5: {  // query string (values without spaces)
      d << "https://forms.example.com/submit?form=intake";
      for (const auto& f : fs) {
        if (f.value.find_first_of(" ,'#%&+") != std::string::npos) continue;
        d << "&" << f.key << "=";
        d.mark(f.kind, f.value);
      }
      d << "\n";
      break;
    }
    case 6:  // XML-ish / INI
      d << "[profile]\n";
      for (const auto& f : fs) {
        d << f.key << " = ";
        d.mark(f.kind, f.value) << "\n";
      }
      break;
    case 8:  // a Markdown table of fields and values
      d << "| Field | Value |\n|---|---|\n";
      for (const auto& f : fs) {
        if (f.value.find('|') != std::string::npos) continue;
        d << "| " << prose(f.key) << " | ";
        d.mark(f.kind, f.value) << " |\n";
      }
      break;
    case 9:  // labels in bold, as chat answers write them
      for (const auto& f : fs) {
        d << "- **" << prose(f.key) << ":** ";
        d.mark(f.kind, f.value) << "\n";
      }
      break;
    default:  // prose labels
      for (const auto& f : fs) {
        d << prose(f.key) << ": ";
        d.mark(f.kind, f.value) << "\n";
      }
  }
}

// Text that holds only look-alikes: nothing here should be marked.
inline void lookAlikes(Doc& d, Rng& r) {
  switch (r.in(0, 9)) {
    case 0:
      d << "Release notes for ";
      d.neg("version", "v" + std::to_string(r.in(1, 12)) + ".0.0." + std::to_string(r.in(1, 9)))
          << " (build ";
      d.neg("build-number", r.digits(8)) << ", ";
      d.neg("date", looks::date(r)) << ")\n- Upgraded OpenSSL to ";
      d.neg("version", std::to_string(r.in(1, 3)) + "." + std::to_string(r.in(0, 3)) + "." +
                           std::to_string(r.in(0, 15)) + "." + std::to_string(r.in(1, 30)))
          << "\n- Firmware ";
      d.neg("version", "version " + looks::version(r) + "." + std::to_string(r.in(1, 99)))
          << " is required\n";
      break;
    case 1:
      d << ".btn-primary { color: ";
      d.neg("hex-colour", "#" + r.chars(kHex, 6)) << "; background: ";
      d.neg("hex-colour", "#" + r.chars(kHex, 3)) << "; margin: 0 auto; }\n";
      break;
    case 2:
      d << "sha256sum dist.tar.gz\n";
      d.neg("hash", looks::sha(r, 64)) << "  dist.tar.gz\nmd5: ";
      d.neg("hash", looks::sha(r, 32)) << "\n";
      break;
    case 3:
      d << "Location: ";
      d.neg("coordinates", std::to_string(r.in(10, 60)) + "." + r.digits(6) + ", -" +
                               std::to_string(r.in(10, 150)) + "." + r.digits(6))
          << " (accuracy " << std::to_string(r.in(3, 30)) << " m)\n";
      break;
    case 4:
      d << "Order ";
      d.neg("order-number", r.digits(10)) << " shipped on ";
      d.neg("date", looks::date(r)) << "; invoice ";
      d.neg("invoice-number", "INV-" + r.digits(8)) << ", total 1,234.56 EUR, weight ";
      d.neg("number", std::to_string(r.in(1, 99)) + "." + r.digits(2)) << " kg\n";
      break;
    case 5:
      d << "Card ending ";
      d.neg("luhn-fail", values::cardLuhnFail(r)) << " was declined. Reference IBAN ";
      d.neg("iban-bad-checksum", values::iban(r, false)) << " is not valid.\n";
      break;
    case 6:
      d << "password: "
        << r.pick({"changeme", "<password>", "${DB_PASSWORD}", "xxxx", "****", "\"\""})
        << "\napi_key: "
        << r.pick({"YOUR_API_KEY", "<your-api-key>", "${API_KEY}", "sk-xxxxxxxxxxxxxxxxxxxxxxxx"})
        << "\ntoken: " << r.pick({"null", "TODO", "REPLACE_ME", "********"}) << "\n";
      break;
    case 7:
      d << "Uptime ";
      d.neg("time", looks::clock(r)) << ", load 0.42 0.37 0.31, disk ";
      d.neg("file-size", std::to_string(r.in(1, 999)) + "." + std::to_string(r.in(0, 9)) + " GB")
          << " free, ";
      d.neg("epoch", std::to_string(r.in(1600000000, 1800000000)) + r.digits(3))
          << " ms since epoch, pid ";
      d.neg("number", std::to_string(r.in(100, 99999))) << "\n";
      break;
    case 8:
      d << "OID ";
      d.neg("oid", "1.3.6.1.4.1." + std::to_string(r.in(100, 60000)) + ".1.2")
          << ", std::vector<int>::iterator, ratio ";
      d.neg("time", std::to_string(r.in(1, 23)) + ":" + std::to_string(r.in(10, 59)) + ":" +
                        std::to_string(r.in(10, 59)))
          << ", docs at https://docs.python.org/3/library/os.html\n";
      break;
    default:
      d << "Run ";
      d.neg("uuid", looks::uuid(r)) << " finished in " << std::to_string(r.in(1, 59)) << "m"
                                    << std::to_string(r.in(1, 59)) << "s at ";
      d.neg("timestamp", looks::isoTime(r)) << ", reading ";
      d.neg("digit-run", r.leadDigits(10)) << " rows from /var/log/app/ and /usr/local/share/\n";
  }
}

// Pattern values in written forms around odd neighbours (text edges,
// punctuation, non-ASCII letters, brackets).
inline void edges(Doc& d, Rng& r) {
  const int which = r.in(0, 12);
  Kind kind = Kind::email;
  std::string value;
  switch (which) {
    case 0:
      kind = Kind::email, value = email(r);
      break;
    case 1:
      kind = Kind::phone, value = phone(r).text;
      break;
    case 2:
      kind = Kind::card, value = card(r);
      break;
    case 3:
      kind = Kind::iban, value = iban(r);
      break;
    case 4:
      kind = Kind::ipv4, value = ipv4(r);
      break;
    case 5:
      kind = Kind::ipv6, value = ipv6(r);
      break;
    case 6:
      kind = Kind::ssn, value = ssn(r);
      break;
    case 7:
      kind = Kind::apiKey, value = apiKey(r).text;
      break;
    case 8:
      kind = Kind::databaseUrl, value = databaseUrl(r);
      break;
    case 9:
      kind = Kind::internalUrl, value = internalUrl(r);
      break;
    case 10:
      kind = Kind::userPath, value = "/home/" + userName(r);
      break;
    case 11:
      kind = Kind::privateKey, value = privateKey(r);
      break;
    default:
      kind = Kind::macAddress, value = mac(r);
      break;
  }
  switch (r.in(0, 8)) {
    case 0:
      d.mark(kind, value);
      break;
    case 1:
      d << "(";
      d.mark(kind, value) << ")";
      break;
    case 2:
      d << "Kontakt: ";
      d.mark(kind, value) << "。";
      break;
    case 3:
      d << "\"";
      d.mark(kind, value) << "\",";
      break;
    case 7:
      d << "📞🏽 ";
      d.mark(kind, value) << " 👍";
      break;
    case 8:
      d << "𝐍𝐨𝐭𝐞: ";
      d.mark(kind, value) << "\n";
      break;
    case 4:
      d << "→ ";
      d.mark(kind, value) << " ←";
      break;
    case 5:
      d << "[\"";
      d.mark(kind, value) << "\"]";
      break;
    default:
      d << "Voir: ";
      d.mark(kind, value) << ".";
      break;
  }
}

// ---- personal data away from its label ----------------------------------------
// Dates of birth asked for a sentence or a line before, street addresses of
// many countries, national phone numbers in prose, and their look-alikes.

// A date of birth answered after the question, or under a form label on the
// line above; and dates of other events near the same words.
inline void birthCues(Doc& d, Rng& r) {
  switch (r.in(0, 10)) {
    case 0:
      d << r.pick({"Can you confirm when you were born? It's ", "When were you born? ",
                   "And your date of birth? That would be "});
      d.mark(Kind::birthDate, birthDate(r)) << ".\n";
      break;
    case 1:
      d << r.pick({"Date of birth", "DOB", "Birth date", "Date of Birth (DD/MM/YYYY)"})
        << r.pick({"\n", "\n\n"});
      d.mark(Kind::birthDate, birthDate(r)) << "\nPlace of birth\n"
                                            << r.pick({"Lyon", "Leeds", "Porto"}) << "\n";
      break;
    case 2:
      d << "Q: What is your date of birth?\nA: ";
      d.mark(Kind::birthDate, birthDate(r)) << "\n";
      break;
    case 3:
      d << "She was born in " << r.pick({"Lyon", "Leeds", "Porto"}) << " on ";
      d.mark(Kind::birthDate, birthDate(r))
          << " and moved to " << r.pick({"Paris", "York"}) << " on ";
      d.neg("date", looks::date(r)) << ".\n";
      break;
    case 4:
      d << "Wann sind Sie geboren?\n";
      d.mark(Kind::birthDate, std::to_string(r.in(10, 28)) + "." + std::to_string(r.in(10, 12)) +
                                  "." + std::to_string(r.in(1940, 2005)))
          << "\n";
      break;
    case 5:
      d << "Date of birth: ";
      d.mark(Kind::birthDate, birthDate(r)) << "\nDate of issue: ";
      d.neg("date", looks::date(r)) << "\nExpiry: ";
      d.neg("date", looks::date(r)) << "\n";
      break;
    case 6:
      d << "Our app was born out of a hackathon. Version 1 shipped on ";
      d.neg("date", looks::date(r)) << ".\n";
      break;
    case 7:
      d << r.pick({"Birth date:", "DOB:", "Date of birth:"}) << r.pick({"\n\n", "\r\n\r\n"});
      d.mark(Kind::birthDate, birthDate(r))
          << "\nNationality: " << r.pick({"PT", "FR", "NL"}) << "\n";
      break;
    case 8:
      d << "Agent: can I have your date of birth?\n"
        << r.pick({"Customer", "Caller", "Client"}) << ": " << r.pick({"sure, ", "", "it's "});
      d.mark(Kind::birthDate, birthDate(r)) << "\n";
      break;
    case 9:
      d << r.pick({"Birthday party on ", "DOB check fixed in the release of ",
                   "Born to be wild, recorded "});
      d.neg("date", looks::date(r)) << ".\n";
      break;
    default:
      d << "Place of birth\n" << r.pick({"Lyon", "Leeds"}) << "\nVisit date\n";
      d.neg("date", looks::date(r)) << "\n";
      break;
  }
}

// National numbers in prose without a country code: after a phone word, with
// a label after them, or in the shapes of their own country; and the digit
// groups of counts and amounts beside them.
inline void nationalPhones(Doc& d, Rng& r) {
  const std::string n3 = r.leadDigits(3), n4 = r.digits(4);
  switch (r.in(0, 9)) {
    case 0:
      d << "Send the signed copy to ";
      d.mark(Kind::phone, r.pick({"6", "7"}) + r.digits(2) + " " + r.digits(3) + " " + r.digits(3))
          << " " << r.pick({"(office)", "(mobile)", "(home)"}) << " before Friday.\n";
      break;
    case 1:
      d << r.pick({"Maria", "Luca", "Giulia"}) << ": ";
      d.mark(Kind::phone, "3" + r.pick({"20", "33", "47", "88"}) + " " + r.leadDigits(3) + " " + n4)
          << ", ufficio ";
      d.mark(Kind::phone, "06 " + r.leadDigits(4) + " " + n4) << "\n";
      break;
    case 2:
      d << "He is on ";
      d.mark(Kind::phone, r.pick({"98", "97", "88"}) + r.digits(3) + " " + r.digits(5))
          << " after six.\n";
      break;
    case 3:
      d << "Ring the Stockholm desk at ";
      d.mark(Kind::phone, "08-" + n3 + " " + r.digits(3) + " " + r.digits(2))
          << " or Amsterdam on ";
      d.mark(Kind::phone, "020-" + n3 + " " + n4) << ".\n";
      break;
    case 4:
      d << "Llámame al ";
      d.mark(Kind::phone, r.pick({"6", "9"}) + r.digits(2) + " " + r.digits(3) + " " + r.digits(3))
          << " mañana.\n";
      break;
    case 5:
      d << "Revenue grew to ";
      d.neg("spaced-thousands", r.leadDigits(3) + " " + r.digits(3) + " " + r.digits(3))
          << " euros, from ";
      d.neg("spaced-thousands", r.leadDigits(3) + " " + r.digits(3) + " " + r.digits(3))
          << " in the year before.\n";
      break;
    case 6:
      d << "Order ";
      d.neg("order-number", "3" + r.digits(2) + " " + r.digits(3) + " " + n4) << " shipped, batch ";
      d.neg("number", r.leadDigits(5) + " " + r.digits(5)) << ".\n";
      break;
    case 8:
      d << r.pick({"Oficina ", "Casa ", "Reach me on "});
      d.mark(Kind::phone, "6" + r.digits(2) + "." + r.digits(3) + "." + r.digits(3))
          << " " << r.pick({"(work)", "(home)", "(office)"}) << "\n";
      break;
    case 9:
      d << "Numer telefonu ";
      d.mark(Kind::phone,
             "5" + r.pick({"0", "1", "3"}) + r.digits(1) + " " + r.digits(3) + " " + r.digits(3))
          << ", wersja ";
      d.neg("version", std::to_string(r.in(1, 9)) + "." + std::to_string(r.in(0, 40)) + "." +
                           std::to_string(r.in(0, 9)))
          << "\n";
      break;
    default:
      d << "Athens office ";
      d.mark(Kind::phone, "210 " + n3 + " " + n4) << ", Oslo ";
      d.mark(Kind::phone,
             "4" + r.chars("015678", 1) + r.digits(1) + " " + r.digits(2) + " " + r.digits(3))
          << ".\n";
      break;
  }
}

// Street addresses of many countries and scripts, over one line or several,
// and the street words, units and numbers of text that holds none.
inline void addressForms(Doc& d, Rng& r) {
  const std::string n = std::to_string(r.in(1, 240));
  switch (r.in(0, 14)) {
    case 0:
      d << "Please send the parcel to ";
      d.markFree(Kind::address, r.pick({"Storgatan ", "Drottninggatan ", "Vesterbrogade "}) + n +
                                    ", " + r.pick({"111 23 Stockholm", "1620 København V"}))
          << ".\n";
      break;
    case 1:
      d.markFree(Kind::address, r.pick({"ul. Marszałkowska ", "ul. Lipowa "}) + n + "/" +
                                    std::to_string(r.in(1, 40)) + ", 00-" + r.digits(3) +
                                    " Warszawa")
          << "\n";
      break;
    case 2:
      d << "Our office: ";
      d.markFree(Kind::address, r.pick({"Váci u. ", "Karl Johans gate ", "via Garibaldi "}) + n)
          << "\n";
      break;
    case 3:
      d.markFree(Kind::address, r.pick({"Οδός Ερμού ", "ул. Тверская, д. ", "улица Ленина "}) + n +
                                    r.pick({", 105 63 Αθήνα", ", Москва, 125009", ", кв. 5"}))
          << "\n";
      break;
    case 4:
      d << "ship to ";
      d.markFree(Kind::address, n + " " + r.pick({"baker street", "oak lane", "main st"}) + ", " +
                                    r.pick({"london nw1 6xe", "springfield, il 62704"}))
          << " asap\n";
      break;
    case 5:
      d.markFree(Kind::address, r.pick({"PSC ", "Unit "}) + r.digits(4) +
                                    r.pick({", Box ", " Box "}) + r.digits(4) + "\n" +
                                    r.pick({"APO", "FPO", "DPO"}) + " " +
                                    r.pick({"AA", "AE", "AP"}) + " " + r.digits(5))
          << "\n";
      break;
    case 6:
      d << "Billing address:\n";
      d.mark(Kind::name, fullName(r)) << "\n";
      d.markFree(Kind::address, n + " Evergreen Terrace\n" + r.pick({"Apt. ", "Suite "}) +
                                    std::to_string(r.in(2, 400)) + "\nSpringfield, IL 62704")
          << "\n";
      break;
    case 7:
      d.markFree(Kind::address, "Flat " + std::to_string(r.in(1, 60)) + r.pick({"", "B"}) + "\n" +
                                    r.pick({"Jones lane", "Baker Street", "Mill road"}) + "\n" +
                                    r.pick({"Lake Jennifer", "North Danielle", "Leeds"}) + "\n" +
                                    r.pick({"B3 9XY", "E1 4YN", "LS1 4AP"}))
          << "\n";
      break;
    case 8:
      d.markFree(Kind::address, n + ", rue de la Paix\n75002 Paris") << "\n";
      break;
    case 9:
      d << "Terminal B Gate " << std::to_string(r.in(1, 40)) << " is closed; Apt. "
        << std::to_string(r.in(1, 40)) << " needs a plumber.\n";
      break;
    case 11:
      d << "send it to ";
      d.markFree(Kind::address,
                 r.pick({"via roma ", "calle mayor ", "ul. długa ", "οδός ερμού "}) + n + ", " +
                     r.pick({"00184 roma", "28013 madrid", "80-827 gdańsk", "105 63 αθήνα"}))
          << "\n";
      break;
    case 12:
      d << "Our new office is at ";
      d.markFree(Kind::address, r.pick({"Strandvejen ", "Kirkeveien ", "Nørrebrogade "}) + n +
                                    ", " + r.pick({"2900 Hellerup", "2200 København N"}))
          << ". Come by!\n";
      break;
    case 13:
      d.markFree(Kind::address, r.pick({"P O Box ", "p.o. box ", "PO BOX "}) + r.digits(4) + ", " +
                                    r.pick({"Nairobi", "Windhoek", "Accra"}))
          << "\n";
      break;
    case 14:
      d << "We went via the bridge " << std::to_string(r.in(2, 9)) << ", "
        << std::to_string(r.in(2, 9)) << " times.\n";
      break;
    case 10:
      d << "She walked " << std::to_string(r.in(2, 9))
        << " miles down the road, then took a bus.\n";
      break;
    default:
      d << "Unit " << std::to_string(r.in(1, 9)) << " Box " << std::to_string(r.in(1, 40))
        << " of the kit; Κεφάλαιο " << std::to_string(r.in(1, 40)) << " του βιβλίου.\n";
      break;
  }
}

// The field kinds as notes and prose write them: a condition after a
// clinical phrase in a note that holds a record field, a user name alone
// after a command's user option, a phone after a verb of calling or in a
// local form, an address as a block of lines or with its number after the
// street, a person under a holder's key; and the look-alikes of each.
inline void recordForms(Doc& d, Rng& r) {
  const std::string n = std::to_string(r.in(1, 240));
  switch (r.in(0, 11)) {
    case 0:
      d << "DOB: ";
      d.mark(Kind::birthDate, birthDate(r))
          << ". " << r.pick({"Presented with ", "Diagnosed with ", "History of ", "Admitted for "});
      d.mark(Kind::medicalRecord,
             r.pick({"chest pain", "type 2 diabetes mellitus", "community-acquired pneumonia",
                     "hypertension and chronic kidney disease", "atrial fibrillation"}))
          << r.pick({".", " in 2019.", ", stable since."}) << "\n";
      break;
    case 1:
      d << "MRN: ";
      d.mark(Kind::medicalRecord, r.digits(7))
          << "\nSeen today. The patient "
          << r.pick({"was diagnosed with ", "presented with a ", "has a history of "});
      d.mark(Kind::medicalRecord, r.pick({"migraine", "persistent cough", "asthma", "gout"}))
          << r.pick({".", " and was sent home."}) << "\n";
      break;
    case 2:  // no record around: a build's or a project's history
      d << "The service was diagnosed with a ";
      d.neg("clinical-prose", r.pick({"memory leak", "race condition", "slow query"}))
          << " after the release. History of the project is in the wiki.\n";
      d << "He presented with a plan for the quarterly review on ";
      d.neg("date", looks::date(r)) << ".\n";
      break;
    case 3: {
      const std::string open = r.pick({"Try `", "e.g. ", "$ ", "then run: "});
      const int cmd = r.in(0, 2);
      d << open << (cmd == 0 ? "curl -u " : cmd == 1 ? "ssh -l " : "mysql -u ");
      d.mark(Kind::username, r.pick({"jsmith", "mgarcia", "wchen", "priya", "okafor", "kpatel"}))
          << (cmd == 0   ? " https://api.example.com/v1/items"
              : cmd == 1 ? " gw.example.com"
                         : " -p")
          << (open == "Try `" ? "` first." : "") << "\n";
      break;
    }
    case 4:  // options that take no user, and the flag named in prose
      d << r.pick({"Use the curl -u ", "Pass ssh -l ", "The mysql -u "});
      d.neg("command-prose", r.pick({"flag", "with", "option"}))
          << " in the docs.\nsort -u names.txt | " << r.pick({"wc -l", "head"}) << "\n";
      break;
    case 5: {
      d << r.pick({"She is not answering at ", "You can reach me on ", "My registered number is ",
                   "He was not answering on "});
      const int form = r.in(0, 3);
      const std::string nz = std::to_string(r.in(2, 9));
      d.markFree(Kind::phone, form == 0   ? "555-01" + r.digits(2)
                              : form == 1 ? nz + r.digits(3) + " " + r.digits(4)
                              : form == 2 ? "0" + nz + "-" + r.digits(2) + "-" + r.digits(2) + "-" +
                                                r.digits(2) + "-" + r.digits(2)
                                          : "(0" + nz + ") " + r.digits(4) + " " + r.digits(3))
          << r.pick({".", ", try later.", " after six."}) << "\n";
      break;
    }
    case 6:  // numbers in dashed pairs that are no phone
      d << r.pick({"Ratio ", "Ticket ", "Version "});
      d.neg("dashed-pairs", r.digits(2) + "-" + r.digits(2) + "-" + r.digits(2))
          << " was closed; it took " << std::to_string(r.in(2, 9)) << " answers.\n";
      break;
    case 7:
      d << r.pick({"Ship to:\n", "Address:\n", ""});
      d.markFree(Kind::address, r.pick(std::vector<std::string>{
                                    n + " Baker Street\nFlat " + std::to_string(r.in(1, 40)) +
                                        "\nLondon\nUnited Kingdom NW1 6XE",
                                    n + " Elm Road\nApt 3B\nSpringfield, IL 62704\nUSA",
                                    "Hauptstraße " + n + "\n10115 Berlin\nGermany"}))
          << "\n";
      break;
    case 8:
      d.markFree(Kind::address,
                 r.pick(std::vector<std::string>{"Baker Street " + n + "\nLondon NW1 6XE",
                                                 "Mill Road " + n + "\nCambridge CB1 3AN",
                                                 "Main Street " + n + "\nSpringfield, IL 62704"}))
          << "\n";
      break;
    case 9:  // a street's name and a number in a sentence
      d << "See ";
      d.neg("street-prose", r.pick({"Abbey Road ", "Penny Lane ", "Oxford Street "}) + n)
          << r.pick({" on the shelf.", " stars for the show.", " minutes from here."}) << "\n";
      break;
    case 10:
      d << r.pick({"Holder: ", "Cardholder: ", "Name on card: ", "Account name: "});
      d.mark(Kind::name, plainName(r)) << "\nExpires: 0" << std::to_string(r.in(1, 9)) << "/"
                                       << std::to_string(r.in(27, 31)) << "\n";
      break;
    default:  // holders that are products and groups
      d << r.pick({"Holder: ", "Cardholder: ", "Stakeholder: "});
      d.neg("holder-product", r.pick({"Visa Platinum", "Corporate card program", "Finance team"}))
          << "\n";
      break;
  }
}

}  // namespace genres

}  // namespace clipvane::quality

#include "QualityCorpusSecrets.h"

namespace clipvane::quality {

using GenreFn = void (*)(Doc&, Rng&);
struct Genre {
  const char* name;
  GenreFn fn;
  int weight;
};

inline const std::vector<Genre>& allGenres() {
  using namespace genres;
  static const std::vector<Genre> g = {
      {"python", pythonCode, 3},
      {"js", jsCode, 3},
      {"go", goCode, 2},
      {"shell", shell, 3},
      {"sql", sql, 2},
      {"access-log", accessLog, 2},
      {"app-log", appLog, 3},
      {"json-user", jsonUser, 3},
      {"yaml", yamlConfig, 2},
      {"dotenv", dotenv, 2},
      {"ini", ini, 2},
      {"http", httpRequest, 2},
      {"query", queryString, 2},
      {"csv", csv, 2},
      {"stack-trace", stackTrace, 2},
      {"git-log", gitLog, 2},
      {"manifest", manifest, 2},
      {"chat", chat, 5},
      {"mail", mail, 3},
      {"ticket", ticket, 3},
      {"medical", medical, 2},
      {"hr", hr, 2},
      {"finance", finance, 2},
      {"network", network, 2},
      {"private-key", keyPaste, 2},
      {"endpoints", endpoints, 3},
      {"service-account", serviceAccount, 2},
      {"fields", fields, 10},
      {"look-alikes", lookAlikes, 10},
      {"edges", edges, 8},
      {"oauth", oauth, 2},
      {"tech-ids", techIds, 3},
      {"html", html, 2},
      {"more-look-alikes", moreLookAlikes, 7},
      {"prose-names", proseNames, 3},
      {"prose-values", proseValues, 4},
      {"figures", figures, 4},
      {"tool-output", toolOutput, 5},
      {"other-languages", otherLanguages, 4},
      {"birth-cues", birthCues, 3},
      {"national-phones", nationalPhones, 3},
      {"address-forms", addressForms, 4},
      {"record-forms", recordForms, 4},
      // Credentials and accounts (QualityCorpusSecrets.h).
      {"issuer-keys", secretgenres::issuerKeys, 3},
      {"not-secrets", secretgenres::notSecrets, 3},
      {"secrets-under-keys", secretgenres::secretsUnderKeys, 3},
      {"command-users", secretgenres::commandUsers, 3},
  };
  return g;
}

// `count` items; the same seed and count give the same corpus.
inline const Genre& pickGenre(Rng& r) {
  const auto& genres = allGenres();
  int total = 0;
  for (const auto& g : genres) total += g.weight;
  int pick = r.in(0, total - 1);
  for (const auto& g : genres) {
    if (pick < g.weight) return g;
    pick -= g.weight;
  }
  return genres.front();
}

// `count` items; the same seed and count give the same corpus. About one item
// in twelve is a long paste of several texts one after another, as when a whole
// page or a log excerpt is copied.
inline std::vector<Item> generate(std::uint64_t seed, int count) {
  Rng r(seed);
  std::vector<Item> items;
  items.reserve(count);
  for (int i = 0; i < count; ++i) {
    Doc d(r.chance(10));
    std::string name;
    if (r.chance(8)) {
      name = "bundle";
      for (int parts = r.in(3, 6); parts > 0; --parts) {
        pickGenre(r).fn(d, r);
        d << r.pick({"\n", "\n\n", "\n---\n", " "});
      }
    } else {
      const Genre& genre = pickGenre(r);
      name = genre.name;
      genre.fn(d, r);
    }
    items.push_back(d.take(name + "-" + std::to_string(i), name));
  }
  return items;
}

// Kinds recognised by their shape; the others need a field name or label.
inline bool isPatternKind(Kind k) {
  switch (k) {
    case Kind::email:
    case Kind::phone:
    case Kind::card:
    case Kind::iban:
    case Kind::ssn:
    case Kind::ipv4:
    case Kind::ipv6:
    case Kind::macAddress:
    case Kind::privateKey:
    case Kind::apiKey:
    case Kind::databaseUrl:
    case Kind::internalUrl:
    case Kind::userPath:
      return true;
    default:
      return false;
  }
}

}  // namespace clipvane::quality
