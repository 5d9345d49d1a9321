// Private-key blocks, issuer-shaped API keys, JSON Web Tokens and URLs with
// credentials (database URLs, passwords in the user part of any URL).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "KeyShapes.h"
#include "Scanner.h"

namespace clipvane::detect {

// Literals compared in the hot paths carry their length: no count at run time.
using namespace std::string_view_literals;
namespace {

using namespace chars;

constexpr bool tokenChar(char16_t c) { return alnum(c) || c == '_' || c == '-'; }

constexpr bool alphabetRule(Alphabet a, char16_t c) {
  switch (a) {
    case Alphabet::upperDigit:
      return upper(c) || digit(c);
    case Alphabet::alnum:
      return alnum(c);
    case Alphabet::lowerAlnum:
      return lower(c) || digit(c);
    case Alphabet::alnumUnderscore:
      return alnum(c) || c == '_';
    case Alphabet::token:
      return tokenChar(c);
    case Alphabet::tokenPadded:
      return tokenChar(c) || c == '=';
    case Alphabet::base64:
      return alnum(c) || c == '+' || c == '/' || c == '=';
    case Alphabet::lowerHex:
      return digit(c) || (c >= 'a' && c <= 'f');
    case Alphabet::hex:
      return hex(c);
    case Alphabet::alnumDot:
      return alnum(c) || c == '.';
    case Alphabet::alnumDollar:
      return alnum(c) || c == '$';
  }
  return false;
}

// The alphabets as bits of one look-up per character: key bodies are read
// character by character.
constexpr auto kAlphabets = [] {
  std::array<std::uint16_t, 128> t{};
  for (char16_t c = 0; c < 128; ++c)
    for (int a = 0; a <= int(Alphabet::alnumDollar); ++a)
      if (alphabetRule(Alphabet(a), c)) t[c] |= std::uint16_t(1u << a);
  return t;
}();

bool inAlphabet(Alphabet a, char16_t c) {
  return c < 128 && ((kAlphabets[c] >> unsigned(a)) & 1) != 0;
}

// Keys that stand in a connection string after their name (Azure storage and
// service bus): the finding is the value.
struct NamedKey {
  std::u16string_view name;
  int minLength, maxLength;
};
constexpr NamedKey kNamedKeys[] = {{u"AccountKey=", 80, 100}, {u"SharedAccessKey=", 40, 50}};

// The shapes by the first character of their prefix, in table order: the
// scan asks at many common word beginnings and most have one or two shapes.
struct ShapesByFirst {
  std::array<std::uint8_t, 128> begin{}, count{};
  std::array<std::uint8_t, std::size(kKeyShapes)> index{};
};

constexpr ShapesByFirst kShapesByFirst = [] {
  static_assert(std::size(kKeyShapes) < 256);
  for (const KeyShape& shape : kKeyShapes)
    if (shape.prefix.size() < 2) throw "a prefix of one character";
  ShapesByFirst t;
  std::size_t n = 0;
  for (std::size_t c = 0; c < 128; ++c) {
    t.begin[c] = std::uint8_t(n);
    for (std::size_t k = 0; k < std::size(kKeyShapes); ++k)
      if (kKeyShapes[k].prefix[0] == c) t.index[n++] = std::uint8_t(k);
    t.count[c] = std::uint8_t(n - t.begin[c]);
  }
  return t;
}();

// The third characters that follow each first character in a prefix read
// from its start (the table's, the named keys', "jdbc:", "eyJ", "SG.",
// "bot"), as bits; and the first two characters after which any third may
// follow (prefixes of two, "AA…").
constexpr auto kThirdAfterFirst = [] {
  std::array<std::array<std::uint64_t, 2>, 128> t{};
  auto set = [&](std::u16string_view w) { t[w[0]][w[2] >> 6] |= std::uint64_t(1) << (w[2] & 63); };
  for (const KeyShape& shape : kKeyShapes)
    if (shape.prefix.size() > 2) set(shape.prefix);
  for (const NamedKey& named : kNamedKeys) set(named.name);
  for (std::u16string_view w : {u"jdbc:"sv, u"eyJ"sv, u"SG."sv, u"bot"sv}) set(w);
  return t;
}();
constexpr auto kAnyThird = [] {
  std::array<std::array<std::uint64_t, 2>, 128> t{};
  auto set = [&](char16_t a, char16_t b) { t[a][b >> 6] |= std::uint64_t(1) << (b & 63); };
  for (const KeyShape& shape : kKeyShapes)
    if (shape.prefix.size() == 2) set(shape.prefix[0], shape.prefix[1]);
  set('A', 'A');
  return t;
}();

// Whether a key read by apiKey() may start with a, b and c: most words that
// begin like a prefix ("Accepted", "publickey") part from all by their
// third character.
bool keyMayStart(char16_t a, char16_t b, char16_t c) {
  if (a >= 128 || b >= 128 || digit(a)) return true;
  if ((kAnyThird[a][b >> 6] >> (b & 63)) & 1) return true;
  if ((a == 'M' || a == 'N' || a == 'O') && b != 'R') return true;  // Discord's user ids
  if ((a == 's' || a == 't') && c == '.') return true;              // Mapbox's "sk.", "tk."
  return c < 128 && ((kThirdAfterFirst[a][c >> 6] >> (c & 63)) & 1) != 0;
}

bool startsWith(std::u16string_view text, std::size_t pos, std::u16string_view prefix) {
  return text.size() - pos >= prefix.size() && text.substr(pos, prefix.size()) == prefix;
}

// The words that make a key body a stand-in, and where in it they count:
// "your" only as a word's start ("your_token_here"), "example" also as its
// end ("…7EXAMPLE"): random key text holds either by chance often enough to
// lose real keys.
enum StandInPlace { anywhere, atWordStart, atWordStartOrEnd };
struct StandIn {
  std::u16string_view word;
  StandInPlace where;
};
constexpr StandIn kStandIns[] = {{u"xxxx"sv, anywhere},
                                 {u"****"sv, anywhere},
                                 {u"0000000"sv, anywhere},
                                 {u"your"sv, atWordStart},
                                 {u"example"sv, atWordStartOrEnd}};

// Letters and digits, letters, and the first characters of the stand-in
// words, as one look-up.
constexpr std::uint8_t kBodyAlnum = 1, kBodyLetter = 2, kBodyStandIn = 4;
constexpr auto kBodyClass = [] {
  std::array<std::uint8_t, 128> t{};
  for (char16_t c = 0; c < 128; ++c)
    t[c] = std::uint8_t((alnum(c) ? kBodyAlnum : 0) | (alpha(c) ? kBodyLetter : 0));
  for (const StandIn& s : kStandIns) {
    t[s.word[0]] |= kBodyStandIn;
    t[lower(s.word[0]) ? s.word[0] - 32 : s.word[0]] |= kBodyStandIn;
  }
  return t;
}();

// Documentation keys ("AKIAIOSFODNN7EXAMPLE", "sk_live_xxxx…") are not secrets.
// One pass over the body, without a folded copy: it runs for every key-like
// word.
bool placeholderBody(std::u16string_view body) {
  std::array<std::uint64_t, 2> seen{};  // the ASCII characters met
  std::uint8_t letters = 0, previousClass = 0;
  char16_t previous = 0;
  int rising = 1;
  for (std::size_t k = 0; k < body.size(); ++k) {
    const char16_t c = body[k];
    const std::uint8_t cls = c < 128 ? kBodyClass[c] : 0;
    seen[(c >> 6) & 1] |= std::uint64_t(c < 128) << (c & 63);
    letters |= cls;
    // Typed sequences ("123456", "abcdef", "ABCDEF") fill examples, not keys.
    rising = (cls & kBodyAlnum) && c == previous + 1 ? rising + 1 : 1;
    if (rising >= 6) return true;
    if (cls & kBodyStandIn) {
      const bool wordStart = (previousClass & kBodyAlnum) == 0;
      for (const auto& [word, where] : kStandIns) {
        if (word[0] != fold(c) || !at(body, k, word)) continue;
        const bool end = k + word.size() == body.size() || !alnum(body[k + word.size()]);
        if (where == anywhere || wordStart || (where == atWordStartOrEnd && end)) return true;
      }
    }
    previous = c;
    previousClass = cls;
  }
  // Fewer than six distinct characters: five cleared bits leave none.
  for (int k = 0; k < 5; ++k) {
    if (seen[0] != 0)
      seen[0] &= seen[0] - 1;
    else
      seen[1] &= seen[1] - 1;
  }
  if ((seen[0] | seen[1]) == 0) return true;
  return (letters & kBodyLetter) == 0;
}

bool lowerHexRun(std::u16string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char16_t c) { return digit(c) || (c >= 'a' && c <= 'f'); });
}

// Parts of a body split at its separator: the lengths must be as documented.
bool partsOf(std::u16string_view body, char16_t sep, std::size_t first, std::size_t second) {
  return body.size() == first + 1 + second && body[first] == sep &&
         body.find(sep, first + 1) == std::u16string_view::npos;
}

bool bodyPasses(Check check, std::u16string_view body) {
  switch (check) {
    case Check::none:
      return true;
    case Check::mixed:
      return std::any_of(body.begin(), body.end(), upper) &&
             std::any_of(body.begin(), body.end(), lower) &&
             std::any_of(body.begin(), body.end(), digit);
    case Check::letterDigit:
      return std::any_of(body.begin(), body.end(), [](char16_t c) { return alpha(c); }) &&
             std::any_of(body.begin(), body.end(), digit);
    case Check::uuid:
      return body.size() == 36 && body[8] == '-' && body[13] == '-' && body[18] == '-' &&
             body[23] == '-' && lowerHexRun(body.substr(0, 8)) && lowerHexRun(body.substr(24));
    case Check::airtable:
      return partsOf(body, '.', 14, 64) && lowerHexRun(body.substr(15));
    case Check::dynatrace:
      return partsOf(body, '.', 24, 64) && std::all_of(body.begin(), body.end(), [](char16_t c) {
               return c == '.' || upper(c) || digit(c);
             });
    case Check::braintree:
      return partsOf(body, '$', 16, 32) && lowerHexRun(body.substr(17));
    case Check::flutterwave:
      return body.size() == 34 && body.substr(32) == u"-X"sv &&
             std::all_of(body.begin(), body.begin() + 32, [](char16_t c) { return hex(c); });
    case Check::brevo:
      return partsOf(body, '-', 64, 16) && lowerHexRun(body.substr(0, 64));
    case Check::cloudflareCa:
      return partsOf(body, '-', 24, 146) && lowerHexRun(body.substr(0, 24)) &&
             lowerHexRun(body.substr(25));
    case Check::langsmith:
      return partsOf(body, '_', 32, 10) && lowerHexRun(body.substr(0, 32)) &&
             lowerHexRun(body.substr(33));
  }
  return false;
}

std::string base64UrlDecode(std::u16string_view s) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char16_t c : s) {
    int v;
    if (upper(c))
      v = c - 'A';
    else if (lower(c))
      v = c - 'a' + 26;
    else if (digit(c))
      v = c - '0' + 52;
    else if (c == '-' || c == '+')
      v = 62;
    else if (c == '_' || c == '/')
      v = 63;
    else if (c == '=')
      break;
    else
      return {};
    buffer = buffer << 6 | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(char((buffer >> bits) & 0xff));
    }
  }
  return out;
}

// A database URL's scheme, with an optional driver ("postgresql+asyncpg").
bool databaseScheme(std::u16string_view scheme) {
  static constexpr std::u16string_view kSchemes[] = {
      u"postgres", u"postgresql", u"mysql", u"mariadb",   u"mongodb",     u"redis",     u"rediss",
      u"amqp",     u"amqps",      u"mssql", u"sqlserver", u"cockroachdb", u"clickhouse"};
  if (scheme == u"mongodb+srv"sv) return true;
  if (const auto plus = scheme.find(u'+'); plus != std::u16string_view::npos)
    scheme = scheme.substr(0, plus);
  for (auto s : kSchemes)
    if (scheme == s) return true;
  return false;
}

// A database URL that names a server and, when it shows a password, a real
// one: "postgresql:///app" (the local socket), "postgres://app:****@db/app",
// "mysql://user:password@host/db" and templates ("postgres://${DB_USER}:…")
// are descriptions of a connection, not its credentials.
bool credibleDatabaseUrl(std::u16string_view url, const UrlParts& parts) {
  const std::size_t authority = url.find(u"://"sv);
  if (authority != std::u16string_view::npos) {
    const char16_t first = authority + 3 < url.size() ? url[authority + 3] : u'/';
    if (first == '/' || first == '$' || first == '{' || first == '<' || first == '%' ||
        first == '?')
      return false;
    // A server's name or address, not the syntax of the documentation
    // ("postgresql://[user[:password]@][netloc]…") or a template.
    const std::u16string_view host = parts.host;
    if (host.empty() || foldedEquals(host, u"host"sv) || foldedEquals(host, u"hostname"sv) ||
        foldedEquals(host, u"your-host"sv) || foldedEquals(host, u"your_host"sv) ||
        !std::all_of(host.begin(), host.end(), [](char16_t c) {
          return alnum(c) || c == '-' || c == '.' || c == '_' || c == ':' || c >= 0x80;
        }))
      return false;
    if (parts.passwordLength > 0 &&
        FieldRules::isStandInUrlPassword(url.substr(parts.userStart, parts.userLength),
                                         url.substr(parts.passwordStart, parts.passwordLength)))
      return false;
    // "user:@host": the password left out.
    const std::size_t at = url.find(u'@', authority);
    if (at != std::u16string_view::npos && at > 0 && url[at - 1] == ':' &&
        url.substr(authority, at - authority).find(u'/') == std::u16string_view::npos)
      return false;
  }
  // A password in the query ("?user=app&password=…"), empty or a stand-in.
  for (std::u16string_view name : {u"password="sv, u"pwd="sv, u"pass="sv}) {
    for (std::size_t at = url.find(name); at != std::u16string_view::npos;
         at = url.find(name, at + 1)) {
      if (at == 0 || (url[at - 1] != '?' && url[at - 1] != '&' && url[at - 1] != ';')) continue;
      const std::size_t from = at + name.size();
      const std::size_t to = std::min(url.find_first_of(u"&;#", from), url.size());
      if (FieldRules::isStandInSecret(url.substr(from, to - from))) return false;
    }
  }
  return true;
}

// The path of a webhook address written with "XXXX" or "0000" for its parts.
bool maskedPath(std::u16string_view path) {
  int letters = 0, masked = 0;
  for (char16_t c : path) {
    letters += alnum(c);
    masked += c == 'X' || c == 'x' || c == '0';
  }
  return masked * 2 >= letters;
}

}  // namespace

std::size_t Scanner::privateKeyEnd(std::size_t start) {
  // "-----BEGIN <LABEL>-----" where the label is "… PRIVATE KEY" or the PGP block.
  const std::size_t labelStart = start + 11;
  std::size_t k = labelStart;
  while (k < text_.size() && k - labelStart < 48 &&
         (upper(text_[k]) || text_[k] == ' ' || digit(text_[k])))
    ++k;
  const std::u16string_view label = text_.substr(labelStart, k - labelStart);
  if (!startsWith(text_, k, u"-----")) return start;
  const bool key = label.size() >= 11 && label.substr(label.size() - 11) == u"PRIVATE KEY"sv;
  if (!key && label != u"PGP PRIVATE KEY BLOCK"sv) return start;
  // A key follows: PEM headers or base64 (also after escaped line ends, as
  // in a JSON string). Constants that only name the markers are no key.
  std::size_t body = k + 5;
  while (body < text_.size() && body - k < 64) {
    if (space(text_[body])) {
      ++body;
    } else if (text_[body] == '\\') {
      // Escaped line ends, also escaped twice ("\\\\n" in JSON inside JSON).
      std::size_t e = body;
      while (ch(e) == '\\' && e - body < 4) ++e;
      if (ch(e) != 'n' && ch(e) != 'r') break;
      body = e + 1;
    } else if (text_[body] == '"' || text_[body] == '\'' || text_[body] == '+' ||
               text_[body] == ',' || text_[body] == '`') {
      ++body;  // the lines as string literals in code: "…-----\n" + "MIIE…"
    } else if (text_[body] == '/' && (ch(body + 1) == '/' || ch(body + 1) == '*')) {
      body += 2;  // commented out line by line: "// MIIE…"
    } else if (text_[body] == '#' || text_[body] == '>' || text_[body] == '*' ||
               text_[body] == ';') {
      ++body;  // other comment marks, or quoted in a reply: "> MIIE…"
    } else {
      break;
    }
  }
  std::size_t run = body;
  bool upperCase = false, lowerCase = false, other = false;  // other: digits, "+", "/"
  while (run < text_.size() && run - body < 16 &&
         (alnum(text_[run]) || text_[run] == '+' || text_[run] == '/' || text_[run] == '=')) {
    upperCase = upperCase || upper(text_[run]);
    lowerCase = lowerCase || lower(text_[run]);
    other = other || !alpha(text_[run]);
    ++run;
  }
  const bool headers = startsWith(text_, body, u"Proc-Type:") ||
                       startsWith(text_, body, u"Version:") || startsWith(text_, body, u"Comment:");
  // Base64 of key material mixes cases and digits from its first characters;
  // "REDACTED", "xxxxxxxx…" and "yourprivatekeyhere" stand in for one.
  if (!headers && (run - body < 8 || !(other || (upperCase && lowerCase)))) return start;
  std::u16string endLine = u"-----END ";
  endLine += label;
  endLine += u"-----";
  // A block turned away below leaves the scan going on: the END found for
  // one block serves the next ones of its label before it, so that the text
  // is searched once.
  std::size_t found;
  if (endLabel_ == label && k + 5 >= endFrom_ && k + 5 <= endAt_) {
    found = endAt_;
  } else {
    found = text_.find(endLine, k + 5);
    endLabel_.assign(label);
    endFrom_ = k + 5;
    endAt_ = found;
  }
  const std::size_t end =
      found == std::u16string_view::npos ? text_.size() : found + endLine.size();
  // A body cut short for show ("MIIEvQ…", "MIIEpAIBAAKCAQEA...") is no key;
  // a real key's body is read no further than the longest key's.
  const std::u16string_view shown = text_.substr(
      body, std::min({found == std::u16string_view::npos ? std::size_t(512) : found - body,
                      text_.size() - body, std::size_t(8192)}));
  if (shown.find(u"..."sv) != std::u16string_view::npos ||
      shown.find(u'\u2026') != std::u16string_view::npos)
    return start;
  add(Kind::privateKey, start, end);
  return end;
}

void Scanner::apiKey(std::size_t start) {
  const char16_t c = text_[start];
  if (!keyMayStart(c, ch(start + 1), ch(start + 2))) return;
  if (c == 'j' && at(text_, start, u"jdbc:"sv) && on(Kind::databaseUrl)) {
    const std::size_t end = urlEnd(start + 5);
    urlSkip_ = std::max(urlSkip_, end);
    const std::u16string_view url = text_.substr(start + 5, end - start - 5);
    if (end > start + 7 && credibleDatabaseUrl(url, splitUrl(url)))
      add(Kind::databaseUrl, start, end);
    return;
  }
  if (!on(Kind::apiKey)) return;
  if (c == 'e' && startsWith(text_, start, u"eyJ")) {
    // header.payload.signature, the header a JSON object naming its "alg".
    std::size_t i = start;
    std::array<std::size_t, 3> partEnd{};
    int parts = 0;
    while (parts < 3) {
      while (i < text_.size() && tokenChar(text_[i])) ++i;
      partEnd[parts++] = i;
      if (ch(i) != '.') break;
      ++i;
    }
    std::size_t extent = i;
    while (extent < text_.size() && (tokenChar(text_[extent]) || text_[extent] == '.')) ++extent;
    keySkip_ = extent;
    if (parts == 1 && ch(i) != '.') {
      base64JsonToken(start);
      return;
    }
    if (parts != 3) return;
    i = partEnd[2];
    // A fourth part makes it something else (an encrypted token has five);
    // a full stop after the signature ends the sentence.
    if (ch(i) == '.' && (tokenChar(ch(i + 1)) || ch(i + 1) == '.')) return;
    // A signature left out or shown as "<signature>" makes an example, not a token.
    if (partEnd[0] - start < 10 || partEnd[0] - start > 2048 || partEnd[1] - partEnd[0] < 5 ||
        partEnd[2] - partEnd[1] < 17)
      return;
    const std::string header = base64UrlDecode(text_.substr(start, partEnd[0] - start));
    const auto json = nlohmann::json::parse(header, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("alg")) return;
    for (auto documented : kDocumentationKeys)
      if (text_.substr(start, i - start) == documented) return;
    add(Kind::apiKey, start, i);
    return;
  }
  if (c == 'A' && ch(start + 1) == 'A') {
    repeatedAToken(start);
    return;
  }
  if ((c == 's' || c == 't') && ch(start + 2) == '.' && mapboxToken(start)) return;
  if (c == 'S' && startsWith(text_, start, u"SG.")) {
    // SendGrid: SG.<22>.<43>
    std::size_t i = start + 3;
    while (i < text_.size() && tokenChar(text_[i]) && i - start <= 26) ++i;
    if (i - start - 3 != 22 || ch(i) != '.') return;
    const std::size_t second = ++i;
    while (i < text_.size() && tokenChar(text_[i]) && i - second <= 44) ++i;
    if (i - second != 43 || tokenChar(ch(i)) || ch(i) == '.') return;
    add(Kind::apiKey, start, i);
    return;
  }
  // Telegram bot token: the bot's number, ":" and 35 characters; in the Bot
  // API's addresses after "bot" ("https://api.telegram.org/bot123…:AA…/getMe").
  const bool botPath = c == 'b' && startsWith(text_, start, u"bot") && digit(ch(start + 3));
  if (digit(c) || botPath) {
    const std::size_t from = botPath ? start + 3 : start;
    std::size_t i = from;
    while (i < text_.size() && digit(text_[i]) && i - from <= 10) ++i;
    if (i - from < 8 || i - from > 10 || ch(i) != ':') return;
    const std::size_t bodyStart = ++i;
    while (i < text_.size() && tokenChar(text_[i]) && i - bodyStart <= 35) ++i;
    if (i - bodyStart != 35 || tokenChar(ch(i))) return;
    const std::u16string_view body = text_.substr(bodyStart, 35);
    // Random base64url has both cases; a hex digest after a counter has not.
    const bool mixed = std::any_of(body.begin(), body.end(), upper) &&
                       std::any_of(body.begin(), body.end(), lower);
    if (!mixed || placeholderBody(body)) return;
    keySkip_ = i;
    add(Kind::apiKey, from, i);
    return;
  }
  if ((c == 'M' || c == 'N' || c == 'O') && ch(start + 1) != 'R') {
    discordToken(start);
    return;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name[0] != c || !startsWith(text_, start, named.name)) continue;
    const std::size_t valueStart = start + named.name.size();
    std::size_t i = valueStart;
    while (i < text_.size() && inAlphabet(Alphabet::base64, text_[i]) &&
           int(i - valueStart) <= named.maxLength)
      ++i;
    const int len = int(i - valueStart);
    if (len < named.minLength || len > named.maxLength || tokenChar(ch(i))) return;
    if (placeholderBody(text_.substr(valueStart, i - valueStart))) return;
    keySkip_ = i;
    add(Kind::apiKey, valueStart, i);
    return;
  }
  if (c >= 128) return;
  const char16_t second = ch(start + 1);  // every prefix has two characters or more
  for (std::size_t k = 0; k < kShapesByFirst.count[c]; ++k) {
    const KeyShape& shape = kKeyShapes[kShapesByFirst.index[kShapesByFirst.begin[c] + k]];
    // Most words part from a prefix by their third character.
    if (shape.prefix[1] != second ||
        (shape.prefix.size() > 2 && ch(start + 2) != shape.prefix[2]) ||
        !startsWith(text_, start, shape.prefix))
      continue;
    const std::size_t bodyStart = start + shape.prefix.size();
    std::size_t i = bodyStart;
    while (i < text_.size() && inAlphabet(shape.alphabet, text_[i]) &&
           int(i - bodyStart) <= shape.maxBody)
      ++i;
    const int len = int(i - bodyStart);
    const std::u16string_view body = text_.substr(bodyStart, i - bodyStart);
    // Databricks tokens may carry a "-2" revision; GitLab's routable tokens end
    // in dotted parts ("glpat-….01.0i1k5ab2c").
    if (shape.prefix == u"dapi"sv && ch(i) == '-' && digit(ch(i + 1)) && !tokenChar(ch(i + 2)))
      i += 2;
    if (shape.prefix[0] == 'g' && shape.prefix[1] == 'l') {
      while (ch(i) == '.') {
        std::size_t part = i + 1;
        while (part < text_.size() && (digit(text_[part]) || lower(text_[part])) && part - i <= 12)
          ++part;
        if (part - i < 3 || part - i > 12 || tokenChar(ch(part))) break;
        i = part;
      }
    }
    if (len < shape.minBody || len > shape.maxBody || tokenChar(ch(i))) return;
    if (shape.alphabet == Alphabet::alnumDot && ch(i) == '.') return;
    if (!bodyPasses(shape.check, body) || placeholderBody(body)) return;
    // "EAAA" also starts many runs of zero bytes in base64 ("EAAAAAAAPH0Q…"),
    // and whole lines of a base64 block.
    if (shape.prefix == u"EAAA"sv) {
      auto base64 = [](char16_t x) { return alnum(x) || x == '+' || x == '/' || x == '='; };
      std::size_t lineStart = start;
      if (before(lineStart) == '\n') --lineStart;
      if (before(lineStart) == '\r') --lineStart;
      const bool afterBlock = lineStart < start && base64(before(lineStart));
      const std::size_t next = ch(i) == '\r' ? i + 1 : i;
      const bool beforeBlock = (lineStart < start || start == 0) && ch(next) == '\n' &&
                               base64(ch(next + 1)) && base64(ch(next + 2));
      if (body.find(u"AAA"sv) != std::u16string_view::npos || before(start) == '/' ||
          before(start) == '+' || ch(i) == '/' || ch(i) == '+' || afterBlock || beforeBlock)
        return;
    }
    const std::u16string_view whole = text_.substr(start, i - start);
    for (auto documented : kDocumentationKeys)
      if (whole == documented) return;
    keySkip_ = i;
    add(Kind::apiKey, start, i);
    return;
  }
}

// A Discord bot token: the bot's numeric id in base64, a dot, six characters
// of timestamp, a dot and the signature.
void Scanner::discordToken(std::size_t start) {
  std::size_t i = start;
  while (i < text_.size() && alnum(text_[i]) && i - start <= 28) ++i;
  const std::size_t idEnd = i;
  if (idEnd - start < 23 || idEnd - start > 28 || ch(i) != '.') return;
  const std::size_t stamp = ++i;
  while (i < text_.size() && tokenChar(text_[i]) && i - stamp <= 7) ++i;
  if (i - stamp != 6 || ch(i) != '.') return;
  const std::size_t signature = ++i;
  while (i < text_.size() && tokenChar(text_[i]) && i - signature <= 40) ++i;
  if (i - signature < 27 || i - signature > 40 || tokenChar(ch(i))) return;
  if (ch(i) == '.' && tokenChar(ch(i + 1))) return;
  const std::string id = base64UrlDecode(text_.substr(start, idEnd - start));
  if (id.size() < 17 || id[0] == '0') return;
  for (char d : id)
    if (d < '0' || d > '9') return;
  keySkip_ = i;
  add(Kind::apiKey, start, i);
}

// Terraform Cloud's "<14>.atlasv1.<67>" and Mailchimp's "<32 hex>-us<data
// centre>": a word of a set length and the issuer's mark after it.
void Scanner::suffixedApiKey(std::size_t start, std::size_t wordEnd) {
  const std::u16string_view word = text_.substr(start, wordEnd - start);
  std::size_t i = wordEnd;
  if (word.size() == 14 && startsWith(text_, wordEnd, u".atlasv1.")) {
    i += 9;
    const std::size_t body = i;
    while (i < text_.size() && (tokenChar(text_[i]) || text_[i] == '=') && i - body <= 80) ++i;
    if (i - body < 60 || i - body > 80 || tokenChar(ch(i))) return;
    if (placeholderBody(text_.substr(body, i - body))) return;
  } else if (word.size() == 84) {
    // Azure DevOps personal access tokens: 84 letters and digits, "AZDO" at 76.
    if (word.substr(76, 4) != u"AZDO"sv || tokenChar(ch(wordEnd)) ||
        !bodyPasses(Check::mixed, word.substr(0, 76)))
      return;
  } else if (word.size() == 32 && startsWith(text_, wordEnd, u"-us") && lowerHexRun(word)) {
    i += 3;
    const std::size_t dc = i;
    while (i < text_.size() && digit(text_[i]) && i - dc <= 2) ++i;
    if (i == dc || i - dc > 2 || tokenChar(ch(i)) || placeholderBody(word)) return;
  } else {
    return;
  }
  keySkip_ = i;
  add(Kind::apiKey, start, i);
}

// Asana: "1/<user id>:<32 hex>" and "2/<user id>/<app id>:<32 hex>"; Google
// OAuth refresh tokens: "1//" and a long token.
void Scanner::asanaToken(std::size_t start) {
  std::size_t i = start + 2;
  if (text_[start] == '1' && ch(i) == '/') {
    const std::size_t body = ++i;
    while (i < text_.size() && tokenChar(text_[i]) && i - body <= 512) ++i;
    const std::u16string_view token = text_.substr(body, i - body);
    if (token.size() < 40 || token.size() > 512 || tokenChar(ch(i)) ||
        !bodyPasses(Check::mixed, token) || placeholderBody(token))
      return;
    keySkip_ = i;
    add(Kind::apiKey, start, i);
    return;
  }
  const int ids = text_[start] == '1' ? 1 : 2;
  for (int id = 0; id < ids; ++id) {
    if (id > 0) {
      if (ch(i) != '/') return;
      ++i;
    }
    const std::size_t from = i;
    while (i < text_.size() && digit(text_[i]) && i - from <= 20) ++i;
    if (i - from < 6 || i - from > 20) return;
  }
  if (ch(i) != ':') return;
  const std::size_t secret = ++i;
  while (i < text_.size() && tokenChar(text_[i]) && i - secret <= 32) ++i;
  const std::u16string_view hexPart = text_.substr(secret, i - secret);
  if (hexPart.size() != 32 || tokenChar(ch(i)) || !lowerHexRun(hexPart) || placeholderBody(hexPart))
    return;
  keySkip_ = i;
  add(Kind::apiKey, start, i);
}

// Mapbox secret and temporary tokens: "sk." or "tk.", a base64 JSON part
// naming the account, "." and the signature.
bool Scanner::mapboxToken(std::size_t start) {
  if (!startsWith(text_, start + 1, u"k.eyJ")) return false;
  std::size_t i = start + 3;
  while (i < text_.size() && tokenChar(text_[i]) && i - start <= 400) ++i;
  const std::size_t payloadEnd = i;
  keySkip_ = std::max(keySkip_, payloadEnd);  // no key starts inside the run read
  if (payloadEnd - start < 23 || ch(i) != '.') return true;
  const std::size_t signature = ++i;
  while (i < text_.size() && tokenChar(text_[i]) && i - signature <= 64) ++i;
  if (i - signature < 20 || i - signature > 64 || tokenChar(ch(i)) || ch(i) == '.') return true;
  const auto json = nlohmann::json::parse(
      base64UrlDecode(text_.substr(start + 3, payloadEnd - start - 3)), nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("u")) return true;
  keySkip_ = i;
  add(Kind::apiKey, start, i);
  return true;
}

// A token that is a JSON document in base64 holding a credential (Grafana's
// {"k": …}, a registry's {"auths": …}); returns whether it was one.
bool Scanner::base64JsonToken(std::size_t start) {
  std::size_t i = start;
  while (i < text_.size() && (tokenChar(text_[i]) || text_[i] == '+' || text_[i] == '/') &&
         i - start <= 8192)
    ++i;
  while (ch(i) == '=' && i - start <= 8194) ++i;
  keySkip_ = std::max(keySkip_, i);
  if (i - start < 24 || i - start > 8192 || tokenChar(ch(i)) || ch(i) == '.' || ch(i) == '/')
    return false;
  const auto json =
      nlohmann::json::parse(base64UrlDecode(text_.substr(start, i - start)), nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  static constexpr const char* kCredentials[] = {
      "k",           "key",           "secret",        "token",        "password",
      "passwd",      "auth",          "auths",         "api_key",      "apiKey",
      "private_key", "privateKey",    "client_secret", "clientSecret", "access_token",
      "accessToken", "refresh_token", "secret_key",    "secretKey",    "credentials"};
  bool credential = false;
  for (const char* member : kCredentials) credential = credential || json.contains(member);
  if (!credential) return false;
  add(Kind::apiKey, start, i);
  return true;
}

// Firebase Cloud Messaging server keys ("AAAA<7>:APA91b…") and X (Twitter)
// app bearer tokens (a run of "A" and a URL-encoded base64 body).
bool Scanner::repeatedAToken(std::size_t start) {
  std::size_t i = start;
  while (i < text_.size() && text_[i] == 'A' && i - start <= 40) ++i;
  const std::size_t run = i - start;
  if (run >= 4 && run < 20) {
    i = start + 4;
    while (i < text_.size() && tokenChar(text_[i]) && i - start <= 11) ++i;
    if (i - start != 11 || !startsWith(text_, i, u":APA91b")) return false;
    i += 7;
    const std::size_t body = i;
    while (i < text_.size() && tokenChar(text_[i]) && i - body <= 200) ++i;
    if (i - body < 120 || i - body > 200 || tokenChar(ch(i))) return false;
    if (!bodyPasses(Check::mixed, text_.substr(body, i - body))) return false;
  } else if (run >= 20 && run <= 40) {
    const std::size_t body = i;
    while (i < text_.size() && (alnum(text_[i]) || text_[i] == '%') && i - start <= 200) ++i;
    const std::u16string_view tail = text_.substr(body, i - body);
    if (i - start < 100 || i - start > 200 || tokenChar(ch(i))) return false;
    if (!bodyPasses(Check::mixed, tail) || placeholderBody(tail)) return false;
  } else {
    return false;
  }
  keySkip_ = i;
  add(Kind::apiKey, start, i);
  return true;
}

std::size_t Scanner::puttyKeyEnd(std::size_t start) {
  // "PuTTY-User-Key-File-2: ssh-rsa", its headers, then the key lines up to
  // "Private-MAC: <hex>"; a file cut short runs to the end of the text.
  const std::size_t window = std::min(text_.size(), start + 512);
  const std::u16string_view head = text_.substr(start, window - start);
  if (head.find(u"Public-Lines:"sv) == std::u16string_view::npos &&
      head.find(u"Encryption:"sv) == std::u16string_view::npos)
    return start;
  std::size_t end = text_.size();
  for (std::u16string_view mac : {u"Private-MAC:"sv, u"Private-Hash:"sv}) {
    const std::size_t found = text_.find(mac, start);
    if (found == std::u16string_view::npos) continue;
    std::size_t i = found + mac.size();
    while (ch(i) == ' ') ++i;
    while (i < text_.size() && hex(text_[i])) ++i;
    end = i;
    break;
  }
  add(Kind::privateKey, start, end);
  return end;
}

namespace {
// Characters that end a URL (1), and brackets, which end it when unbalanced (2).
constexpr auto kUrlStops = [] {
  std::array<std::uint8_t, 128> t{};
  for (int c = 0; c <= ' '; ++c) t[std::size_t(c)] = 1;
  for (char c : {'"', '\'', '<', '>', '`', '\\', '{', '}', '|', '^'}) t[std::size_t(c)] = 1;
  for (char c : {'(', ')', '[', ']'}) t[std::size_t(c)] = 2;
  return t;
}();
}  // namespace

std::size_t Scanner::urlEnd(std::size_t from) const {
  std::size_t i = from;
  int parens = 0, brackets = 0;
  while (i < text_.size()) {
    const char16_t c = text_[i];
    if (c >= 0x7f) break;
    if (const std::uint8_t stop = kUrlStops[c]; stop != 0) {
      if (stop == 1) break;
      if (c == '(') ++parens;
      if (c == ')' && --parens < 0) break;
      if (c == '[') ++brackets;
      if (c == ']' && --brackets < 0) break;
    }
    ++i;
  }
  while (i > from) {
    const char16_t c = text_[i - 1];
    if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '*' ||
        (c == ')' && parens > 0))
      --i;
    else
      break;
  }
  return i;
}

UrlParts splitUrl(std::u16string_view url) {
  UrlParts p;
  const auto sep = url.find(u"://"sv);
  if (sep == std::u16string_view::npos) return p;
  p.scheme = url.substr(0, sep);
  // The authority in one pass: its last "@" (the user part's end), the first
  // ":" before it (the password's start) and the first after it (the port's).
  const std::size_t authorityStart = sep + 3;
  const std::size_t none = std::u16string_view::npos;
  std::size_t atSign = none, userColon = none, hostColon = none;
  std::size_t authorityEnd = authorityStart;
  for (; authorityEnd < url.size(); ++authorityEnd) {
    const char16_t c = url[authorityEnd];
    if (c == '/' || c == '?' || c == '#') break;
    if (c == '@') {
      atSign = authorityEnd;
      if (userColon == none) userColon = hostColon;
      hostColon = none;
    } else if (c == ':' && hostColon == none) {
      hostColon = authorityEnd;
    }
  }
  std::size_t hostStart = authorityStart;
  if (atSign != none) {
    if (userColon != none) {
      p.passwordStart = userColon + 1;
      p.passwordLength = atSign - userColon - 1;
    }
    p.userStart = authorityStart;
    p.userLength = (userColon != none ? userColon : atSign) - authorityStart;
    hostStart = atSign + 1;
  }
  const auto hostPort = url.substr(hostStart, authorityEnd - hostStart);
  if (!hostPort.empty() && hostPort[0] == '[') {
    const auto close = hostPort.find(u']');
    p.host =
        hostPort.substr(1, close == std::u16string_view::npos ? hostPort.size() - 1 : close - 1);
  } else {
    p.host = hostPort.substr(0, (hostColon != none ? hostColon : authorityEnd) - hostStart);
  }
  return p;
}

void Scanner::url(std::size_t colon) {
  std::size_t s = colon;
  while (s > 0 && colon - s < 32 &&
         (alnum(text_[s - 1]) || text_[s - 1] == '+' || text_[s - 1] == '.' || text_[s - 1] == '-'))
    --s;
  while (s < colon && !alpha(text_[s])) ++s;
  if (s == colon) return;
  const std::size_t end = urlEnd(colon + 3);
  urlSkip_ = end;
  if (end <= colon + 3) return;
  // "https://oauth2:${CI_JOB_TOKEN}@gitlab.com/…": a template, cut at its brace.
  if (ch(end) == '{' && before(end) == '$') return;
  scheme_.assign(text_.substr(s, colon - s));
  for (auto& c : scheme_) c = fold(c);
  const std::u16string_view scheme = scheme_;

  const UrlParts parts = splitUrl(text_.substr(s, end - s));
  if (databaseScheme(scheme)) {
    if (on(Kind::databaseUrl) && credibleDatabaseUrl(text_.substr(s, end - s), parts))
      add(Kind::databaseUrl, s, end);
    return;
  }
  if (parts.passwordLength > 0 && on(Kind::secret)) {
    const auto password = text_.substr(s + parts.passwordStart, parts.passwordLength);
    const auto user = text_.substr(s + parts.userStart, parts.userLength);
    if (!FieldRules::isStandInUrlPassword(user, password)) {
      add(Kind::secret, s + parts.passwordStart, s + parts.passwordStart + parts.passwordLength);
      out_.back().contextual = true;
    }
  }
  const bool web = scheme == u"http"sv || scheme == u"https"sv || scheme == u"ws"sv ||
                   scheme == u"wss"sv || scheme == u"ftp"sv || scheme == u"ftps"sv;
  // The account of a clone, a download or a remote login ("https://jdoe@github.com/…",
  // "ssh://jdoe@host", "smb://jdoe@nas/share"); beside a password, the password
  // is what is hidden.
  const bool login = web || scheme == u"ssh"sv || scheme == u"sftp"sv || scheme == u"git+ssh"sv ||
                     scheme == u"smb"sv || scheme == u"svn+ssh"sv || scheme == u"rsync"sv;
  if (login && parts.userLength > 0 && parts.passwordLength == 0 && on(Kind::username) &&
      FieldRules::isAccountName(text_.substr(s + parts.userStart, parts.userLength))) {
    add(Kind::username, s + parts.userStart, s + parts.userStart + parts.userLength);
    out_.back().contextual = true;
  }
  if (!web) return;
  host_.assign(parts.host);
  for (auto& c : host_) c = fold(c);
  const std::u16string_view host = host_;
  // Incoming webhooks: whoever has the URL may post as the app.
  const std::u16string_view whole = text_.substr(s, end - s);
  const auto has = [&](std::u16string_view part) {
    return whole.find(part) != std::u16string_view::npos;
  };
  const bool slackHook = host == u"hooks.slack.com"sv &&
                         (has(u"/services/"sv) || has(u"/workflows/"sv) || has(u"/triggers/"sv));
  const bool discordHook = (host == u"discord.com"sv || host == u"discordapp.com"sv ||
                            host.ends_with(u".discord.com"sv)) &&
                           has(u"/api/webhooks/"sv);
  const bool teamsHook = ((host.ends_with(u".webhook.office.com"sv) && has(u"/webhookb2/"sv)) ||
                          (host == u"outlook.office.com"sv && has(u"/webhook/"sv))) &&
                         has(u"/IncomingWebhook/"sv);
  const bool chatHook = host == u"chat.googleapis.com"sv && has(u"/messages"sv) && has(u"token="sv);
  const bool zapierHook = host == u"hooks.zapier.com"sv && has(u"/hooks/catch/"sv);
  if (on(Kind::apiKey) && (slackHook || discordHook || teamsHook || chatHook || zapierHook) &&
      !maskedPath(whole.substr(std::min(whole.size(), whole.find(u'/', parts.host.size() + 8))))) {
    add(Kind::apiKey, s, end);
    return;
  }
  if (on(Kind::internalUrl) && internalHost(host, settings_, true)) add(Kind::internalUrl, s, end);
}

}  // namespace clipvane::detect
