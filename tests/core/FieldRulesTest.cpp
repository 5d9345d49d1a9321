#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Settings.h"
#include "Types.h"
#include "detect/Candidate.h"
#include "detect/FieldKeys.h"

using clipvane::DetectionSettings;
using clipvane::Kind;
using clipvane::toUtf16;
using clipvane::toUtf8;
using clipvane::detect::Candidate;
namespace FieldRules = clipvane::detect::FieldRules;

namespace {

std::vector<Candidate> find(const std::u16string& text, const DetectionSettings& s = {}) {
  std::vector<Candidate> out;
  FieldRules::find(text, s, out);
  return out;
}

// "kind:value" of every candidate, for readable failures.
std::vector<std::string> describe(const std::u16string& text, const std::vector<Candidate>& found) {
  std::vector<std::string> all;
  for (const Candidate& c : found) {
    all.push_back(std::string(clipvane::EnumTraits<Kind>::names[static_cast<Kind::Value>(c.kind)]) +
                  ":" + toUtf8(text.substr(c.range.location, c.range.length)));
  }
  return all;
}

bool has(const std::vector<std::string>& all, const std::string& want) {
  for (const auto& s : all)
    if (s == want) return true;
  return false;
}

struct Case {
  const char* text;
  const char* expected;  // "kind:value"
};

std::string dump(const std::vector<std::string>& all) {
  std::string s;
  for (const auto& a : all) s += "[" + a + "] ";
  return s;
}

template <std::size_t N>
void expectFound(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    std::u16string text = toUtf16(c.text);
    auto all = describe(text, find(text));
    EXPECT_TRUE(has(all, c.expected)) << c.text << " -> " << dump(all);
  }
}

void expectNothing(std::initializer_list<const char*> cases) {
  for (const char* c : cases) {
    std::u16string text = toUtf16(c);
    auto all = describe(text, find(text));
    EXPECT_TRUE(all.empty()) << c << " -> " << dump(all);
  }
}

// ---- the same value in every structured format -----------------------------

TEST(FieldRules, FindsTheValueUnderItsKeyInEveryFormat) {
  const Case cases[] = {
      {R"({"password": "hunter2!"})", "secret:hunter2!"},
      {"{\n  \"user\": {\n    \"password\": \"hunter2!\"\n  }\n}", "secret:hunter2!"},
      {"db:\n  password: hunter2!\n", "secret:hunter2!"},
      {"DB_PASSWORD=hunter2!\n", "secret:hunter2!"},
      {"export DB_PASSWORD=hunter2!", "secret:hunter2!"},
      {"[db]\npassword = hunter2!\n", "secret:hunter2!"},
      {"GET /login?user=bob&password=hunter2!&next=/ HTTP/1.1", "secret:hunter2!"},
      {"password = \"hunter2!\"", "secret:hunter2!"},
      {"const password = 'hunter2!';", "secret:hunter2!"},
      {"pwd := \"hunter2!\"", "secret:hunter2!"},
      {"$config['password'] => 'hunter2!',", "secret:hunter2!"},
      {"connect(host='db', password='hunter2!')", "secret:hunter2!"},
      {"Password: hunter2!", "secret:hunter2!"},
      {"mysql --password=hunter2! -h db", "secret:hunter2!"},
      {"user,password\nbob,hunter2!\n", "secret:hunter2!"},
      {"level=info user=bob password=hunter2! msg=ok", "secret:hunter2!"},
      {"config[\"password\"] = \"hunter2!\"", "secret:hunter2!"},
      {"my password is hunter2!", "secret:hunter2!"},
      {"env:\n  - name: DB_PASSWORD\n    value: hunter2!\n", "secret:hunter2!"},
      {R"({"name": "DB_PASSWORD", "value": "hunter2!"})", "secret:hunter2!"},
      {R"(<add key="DbPassword" value="hunter2!" />)", "secret:hunter2!"},
      {R"(<input type="password" name="password" value="hunter2!">)", "secret:hunter2!"},
      {"<server>\n  <username>deploy</username>\n  <password>hunter2!</password>\n</server>",
       "secret:hunter2!"},
      {"username=bob&password=hunter2!&remember=1", "secret:hunter2!"},
      {"Password:\nhunter2!\n", "secret:hunter2!"},
      {"db:\n  password: |\n    hunter2!\n", "secret:hunter2!"},
      {"username=bob&password=hunter2!&remember=1", "username:bob"},
  };
  expectFound(cases);
}

TEST(FieldRules, FindsEachFieldKind) {
  const Case cases[] = {
      // secrets
      {"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.e30.abc", "secret:eyJhbGciOiJIUzI1NiJ9.e30.abc"},
      {"curl -H \"Authorization: Basic dXNlcjpwYXNz\" https://x", "secret:dXNlcjpwYXNz"},
      {"X-Api-Key: 9f8e7d6c5b4a", "secret:9f8e7d6c5b4a"},
      {"Cookie: sessionid=abc123xyz; theme=dark", "secret:abc123xyz"},
      {"Cookie: _ga=GA1.2.1234; PHPSESSID=9s8d7f6g5h4j3k2l", "secret:9s8d7f6g5h4j3k2l"},
      {"Set-Cookie: id=a3fWa2b9c8d7e6f5g4h3; Expires=Wed, 21 Oct 2026 07:28:00 GMT; Secure",
       "secret:a3fWa2b9c8d7e6f5g4h3"},
      {"GITHUB_TOKEN=a1b2c3d4e5f6g7h8", "secret:a1b2c3d4e5f6g7h8"},
      {"SMTP_PASS=mailer2024", "secret:mailer2024"},
      {"DB_PASSWORD=thGpxsOPzC_nFpZQVA", "secret:thGpxsOPzC_nFpZQVA"},
      {"AWS_SECRET_ACCESS_KEY=q8Rk2LmVx7TdNw4ZpB9sYc1HfJgE3uKoAi6Wn0Xb",
       "secret:q8Rk2LmVx7TdNw4ZpB9sYc1HfJgE3uKoAi6Wn0Xb"},
      {"clientSecret: 'Zx81-kkq_PLm'", "secret:Zx81-kkq_PLm"},
      {"https://alice:s3cr3tpw@git.example.com/repo.git", "secret:s3cr3tpw"},
      {R"({"Default": "Server=db;Database=app;User Id=sa;Password=myPass;"})", "secret:myPass"},
      {"https://b.s3.amazonaws.com/k?X-Amz-Expires=900&X-Amz-Signature=9f8e7d6c5b4a3f2e1d0c",
       "secret:9f8e7d6c5b4a3f2e1d0c"},
      {R"({"pin": 4821})", "secret:4821"},
      // personal
      {R"({"full_name": "Mary-Jane O'Neil"})", "name:Mary-Jane O'Neil"},
      {"Patient: John Smith, DOB: 1990-04-12", "name:John Smith"},
      {"Patient: John Smith, DOB: 1990-04-12", "birthDate:1990-04-12"},
      {"Patient: John Smith DOB 1990-04-12", "name:John Smith"},
      {"Patient: John Smith DOB 1990-04-12", "birthDate:1990-04-12"},
      {"Contact: Jane Roe Phone 555-201-7788", "name:Jane Roe"},
      {"first_name,last_name\nAnna,Kowalska\n", "name:Kowalska"},
      {"Please call Dr. Jane Foster tomorrow.", "name:Jane Foster"},
      {"Sehr geehrter Herr Müller,", "name:Müller"},
      {"name: José Álvarez\nemail: jose@example.com", "name:José Álvarez"},
      {R"({"name": "Ada Lovelace", "email": "ada@example.com"})", "name:Ada Lovelace"},
      {"My name is Ada Lovelace.", "name:Ada Lovelace"},
      {"Name: Ada Lovelace\nIssue: cannot log in", "name:Ada Lovelace"},
      {"From: Jane Doe <jane@example.com>", "name:Jane Doe"},
      {"pin: 4821", "secret:4821"},
      {"use the PIN 4821 at the door", "secret:4821"},
      {"I changed my password to Winter2024! yesterday", "secret:Winter2024!"},
      {R"({"author": "Jane Developer <jane@example.com>"})", "name:Jane Developer"},
      {"username: jdoe42", "username:jdoe42"},
      {"user: alice", "username:alice"},
      {"User: m.rossi", "username:m.rossi"},
      {"environment:\n  POSTGRES_USER: reporting\n", "username:reporting"},
      {"[client]\nuser = jsmith\n", "username:jsmith"},
      {R"({"login": "m.rossi"})", "username:m.rossi"},
      {"Company: Acme Widgets, Inc.", "organization:Acme Widgets, Inc."},
      {"Best regards,\nIngrid Smith\nAccount Manager, Blue Harbor Health\n",
       "organization:Blue Harbor Health"},
      {"Best regards,\nIngrid Smith\nAccount Manager, Blue Harbor Health\n", "name:Ingrid Smith"},
      {R"({"customer_id": "CUST-00123"})", "identifier:CUST-00123"},
      {"Account Number: 4402 1234 9876", "identifier:4402 1234 9876"},
      {"IBAN DE89370400440532013000 (name on account: Chloé Williams)", "name:Chloé Williams"},
      {"Date of birth: April 12, 1990", "birthDate:April 12, 1990"},
      {"born 12 April 1990 in Leeds", "birthDate:12 April 1990"},
      {"DOB 04/12/1990", "birthDate:04/12/1990"},
      {"Passport No.: X1234567", "passport:X1234567"},
      {"Passport #: X1234567", "passport:X1234567"},
      {"Date of Birth (MM/DD/YYYY): 04/12/1990", "birthDate:04/12/1990"},
      {"My address is 12 Elm Street, Dover.", "address:12 Elm Street, Dover"},
      {"passport X1234567", "passport:X1234567"},
      {"Driver's License: D123-4567-8901", "driverLicense:D123-4567-8901"},
      {"SSN 123456789", "ssn:123456789"},
      {"National Insurance Number: QQ 12 34 56 C", "ssn:QQ 12 34 56 C"},
      {"cccd: 001099012345", "ssn:001099012345"},
      {"CVV: 123", "cvv:123"},
      {"exp 12/27 cvv 4821", "cvv:4821"},
      {"security code is 987", "cvv:987"},
      {"Phone: 5551234567", "phone:5551234567"},
      {R"({"mobile": "+44 7700 900123"})", "phone:+44 7700 900123"},
      {"Address: 742 Evergreen Terrace, Springfield", "address:742 Evergreen Terrace, Springfield"},
      {R"({"city": "San Francisco", "zip": "94107"})", "address:San Francisco"},
      {R"({"city": "San Francisco", "zip": "94107"})", "address:94107"},
      // records
      {R"({"salary": "$85,000"})", "financialRecord:$85,000"},
      {"Salary: $85,000 per year", "financialRecord:$85,000"},
      {"credit_score: 712", "financialRecord:712"},
      {"Diagnosis: Type 2 diabetes mellitus", "medicalRecord:Type 2 diabetes mellitus"},
      {R"({"allergies": ["penicillin", "peanuts"]})", "medicalRecord:peanuts"},
      {"department: Payroll\ntitle: Senior Accountant\n", "employmentRecord:Senior Accountant"},
      {"mrn: 00482913", "medicalRecord:00482913"},
      {"Medications: aspirin 81mg, atorvastatin 40mg.",
       "medicalRecord:aspirin 81mg, atorvastatin 40mg"},
      {"Bank Account: 000123456789", "iban:000123456789"},
  };
  expectFound(cases);
}

// ---- what must not be found --------------------------------------------------

TEST(FieldRules, FindsNothingWithoutALabelOrForStandIns) {
  const char* cases[] = {
      // the same values as free text
      "hunter2! was the word",
      "John Smith went home",
      "1990-04-12 release notes",
      "call 5551234567 later",
      "X1234567 is the part number",
      "123 is a number",
      // technical ids
      R"({"request_id": "7f9c2ab1-44d0-4c1e-9a31-0d2b6c1e8f00"})",
      R"({"order_id": 1234567})",
      "trace_id=4bf92f3577b34da6a3ce929d0e0e4736",
      R"({"commit": "9fceb02d0ae598e95dc970b74767f19372d61af8"})",
      "Order Number: 1234567",
      "build_id: 20240101",
      R"({"client_id": "web-app-123"})",
      // placeholders
      "password: changeme",
      "PASSWORD=",
      "password = \"\"",
      R"({"password": "***"})",
      "password: <password>",
      "password: ${DB_PASSWORD}",
      "token: \"{{ secrets.GITHUB_TOKEN }}\"",
      "api_key=YOUR_API_KEY_HERE",
      "api_key: sk-xxxxxxxxxxxxxxxx",
      "password: [SECRET_1]",
      "password=$1",
      // references and types in code
      "password = os.getenv(\"DB_PASSWORD\")",
      "password = self.password",
      "return Client(password=db_password, user=svc)",
      "db_password = default_password",
      "password: str",
      "password: string;",
      "def login(user, password):",
      "show_password: true",
      "token_type: Bearer",
      "max_tokens: 4096",
      "Reset your password: click here",
      // look-alikes of shapes
      R"({"name": "express"})",
      "name: Build and Test",
      "name: CI",
      "user: 1000",
      "user: root",
      "email address: bob@example.com",
      "IP address: 10.0.0.1",
      "address: 0x71C7656EC7ab88b098defB751B7401B5f6d8976F",
      "address: localhost:8080",
      "title: Release notes",
      "condition: success()",
      "dob: soon",
      "phone: 12345",
      "cvv: 12345",
      "ssn: 000-12-3456",
      "sort code 60-23-48",  // a bank branch, not an account
      "The balance: low",
      "Balance: 12 items",
      "Allergies: none known",
      "GOOGLE_APPLICATION_CREDENTIALS=/secrets/sa.json",
      "auth: https://auth.example.com/oauth2",
      "The address is on file.",
      R"({"name": "Blue Widget", "price": 9})",
      "name: Deploy Production\nruns-on: ubuntu-latest",
      "User: Hello, how are you?",
      "User: thanks\nAssistant: You're welcome.",
      "Password:\nPlease reset it today.\n",
      "password:\n  value: hunter2!\n",
      "Your username is invalid",
      "Click the password to reveal it",
      "- name: LOG_LEVEL\n  value: debug",
      "headers = {'Authorization': auth, 'Cookie': cookies}",
      "    password = auth[2]",
      "from .pgen2 import grammar, token\nfrom .pygram import pattern_symbols, python_symbols",
      "myURL.host = 'example.org:82';",
      "    token = line[start:pos]",
      "a list of (x, y) pairs where x is either a token\n   number or a symbol, and y is None",
      "def output(self, header=\"Set-Cookie:\", sep=\"\\r\\n\"):",
      "cookie: connect.sid",
      "Cookie: theme=dark; lang=en",
      "pin: 3.11",
      "city: String!",
      "Password: Please contact IT",
  };
  for (const char* c : cases) {
    std::u16string text = toUtf16(c);
    auto all = describe(text, find(text));
    EXPECT_TRUE(all.empty()) << c << " -> " << dump(all);
  }
}

// ---- ranges, flags, settings -----------------------------------------------------

TEST(FieldRules, RangesAreUtf16AndCoverTheValueOnly) {
  struct RangeCase {
    std::u16string text;
    std::u16string value;
  };
  const RangeCase cases[] = {
      {u"😀 naïve café — password: \"s3cr3t!pw\"", u"s3cr3t!pw"},
      {u"Ünïcödé 🎉🎉\nDOB: 1990-04-12", u"1990-04-12"},
      {u"{\"名前\": 1, \"salary\": 85000}", u"85000"},
  };
  for (const auto& c : cases) {
    auto found = find(c.text);
    ASSERT_EQ(found.size(), 1u) << toUtf8(c.text);
    const auto& r = found[0].range;
    EXPECT_EQ(c.text.substr(r.location, r.length), c.value);
    EXPECT_EQ(int(c.text.find(c.value)), r.location);
    EXPECT_TRUE(found[0].contextual);
  }
}

TEST(FieldRules, FlagsUnquotedJsonNumbersOnly) {
  struct NumberCase {
    const char* text;
    bool jsonNumber;
  };
  const NumberCase cases[] = {
      {R"({"salary": 85000})", true},    {R"({"salary": 85000.50, "x": 1})", true},
      {R"({"salary": "85000"})", false}, {"salary: 85000", false},
      {R"({'salary': 85000})", false},
  };
  for (const auto& c : cases) {
    auto text = toUtf16(c.text);
    auto found = find(text);
    ASSERT_EQ(found.size(), 1u) << c.text;
    EXPECT_EQ(found[0].kind, Kind::financialRecord);
    EXPECT_EQ(found[0].jsonNumber, c.jsonNumber) << c.text;
  }
}

TEST(FieldRules, FindsOnlyEnabledKinds) {
  auto text = toUtf16("password: hunter2!\nPatient: John Smith\n");
  DetectionSettings s;
  s.setEnabled(Kind::secret, false);
  auto all = describe(text, find(text, s));
  EXPECT_EQ(all, std::vector<std::string>{"name:John Smith"});
  s.groups[Kind::Group::personal] = false;
  EXPECT_TRUE(find(text, s).empty());
}

TEST(FieldRules, CsvColumnsFollowTheirHeader) {
  auto text = toUtf16(
      "id,Full Name,email,Phone Number,notes\n"
      "1,Ada Lovelace,ada@example.com,+44 20 7946 0958,\"likes, commas\"\n"
      "2,\"Grace Hopper\",grace@example.com,555-867-5309,\n"
      "\n"
      "3,Alan Turing,alan@example.com,555-111-2222,\n");
  auto all = describe(text, find(text));
  EXPECT_TRUE(has(all, "name:Ada Lovelace")) << dump(all);
  EXPECT_TRUE(has(all, "name:Grace Hopper")) << dump(all);
  EXPECT_TRUE(has(all, "phone:555-867-5309")) << dump(all);
  EXPECT_FALSE(has(all, "name:Alan Turing")) << "a blank line ends the table: " << dump(all);

  auto short_ = toUtf16("id,first,last,email\n7,Ada,Lovelace,ada@example.com\n");
  EXPECT_TRUE(has(describe(short_, find(short_)), "name:Lovelace"));
  auto people = toUtf16("Name,Company\nAda Lovelace,Analytical Engines Ltd\n");
  EXPECT_TRUE(has(describe(people, find(people)), "name:Ada Lovelace"));
  auto products = toUtf16("name,price\nBlue Widget,9.99\n");
  EXPECT_TRUE(find(products).empty()) << dump(describe(products, find(products)));

  auto md = toUtf16("| Name | SSN |\n|---|---|\n| Ada Lovelace | 123-45-6789 |\n");
  auto mdAll = describe(md, find(md));
  EXPECT_TRUE(has(mdAll, "ssn:123-45-6789")) << dump(mdAll);
}

TEST(FieldRules, FindsStreetAddressesInProse) {
  const Case cases[] = {
      {"Ship it to 1600 Pennsylvania Avenue NW, Washington, DC 20500 please",
       "address:1600 Pennsylvania Avenue NW, Washington, DC 20500"},
      {"I live at 221B Baker Street, London NW1 6XE.", "address:221B Baker Street, London NW1 6XE"},
      {"Office: 350 5th Ave, Suite 3300, New York, NY 10118",
       "address:350 5th Ave, Suite 3300, New York, NY 10118"},
      {"meet at 42 Wallaby Way", "address:42 Wallaby Way"},
      {"I live at Hauptstraße 105, 10115 Berlin, come by", "address:Hauptstraße 105, 10115 Berlin"},
      {"I live at 240 Queen's Road, Manchester M1 1AE, come by",
       "address:240 Queen's Road, Manchester M1 1AE"},
  };
  expectFound(cases);
  expectNothing({"version 2 Street Fighter", "took 12 Main steps", "at 10 Downing",
                 "It is 5 Stars Road show"});
}

TEST(FieldRules, PlaceholderValues) {
  for (const char16_t* v :
       {u"", u"  ", u"***", u"xxxx", u"XXXX-XXXX", u"•••••", u"<password>", u"${TOKEN}",
        u"{{ token }}", u"%PASSWORD%", u"$SECRET", u"changeme", u"CHANGE_ME", u"your-api-key-here",
        u"[REDACTED]", u"[EMAIL_1]", u"sk_test_xxxxxxxxxxxx", u"null", u"…"})
    EXPECT_TRUE(FieldRules::isPlaceholderValue(v)) << toUtf8(v);
  for (const char16_t* v :
       {u"hunter2", u"Tr0ub4dor&3", u"xK9#mQ2$", u"correct horse", u"sk_live_51HxT2eK", u"[1, 2]"})
    EXPECT_FALSE(FieldRules::isPlaceholderValue(v)) << toUtf8(v);
}

TEST(FieldRules, PathologicalInputsEndAndFindNothing) {
  for (const std::u16string& unit :
       {std::u16string(u"a"), std::u16string(u":"), std::u16string(u"="), std::u16string(u"a."),
        std::u16string(u"password:"), std::u16string(u"\"")}) {
    std::u16string text;
    while (text.size() < 200000) text += unit;
    auto found = find(text);
    EXPECT_LE(found.size(), 1u) << toUtf8(unit);
  }
}

// A dotted key is known by its last segment wherever the last dot stands,
// near the separator or sixteen characters and more before it.
TEST(FieldRules, DottedKeysAreKnownByTheirLastSegment) {
  for (std::size_t len = 2; len < 24; ++len) {
    const std::string segment(len, 'x');
    const std::pair<std::string, bool> keys[] = {{"app." + segment + ".password", true},
                                                 {segment + ".password", true},
                                                 {"password." + segment, false},
                                                 {"app.password." + segment, false}};
    for (const auto& [key, known] : keys) {
      const std::string line = key + ": hunter2x9\n";
      const std::u16string text(line.begin(), line.end());
      const auto all = describe(text, find(text));
      EXPECT_EQ(has(all, "secret:hunter2x9"), known) << key << " -> " << dump(all);
    }
  }
}

// The line loop reads sixteen characters a block, and the last ones of the
// text one by one: a stop found at any offset, after any kind of character
// (Hangul narrows to a byte of 0, other letters to 0xFF), is found alike.
TEST(FieldRules, StopsAreFoundAtEveryOffsetOfABlock) {
  struct Line {
    const char16_t* text;
    const char* expected;  // empty: nothing
  };
  const Line lines[] = {
      {u"\uAC00 Mr. John Smith", "name:John Smith"},
      {u"\uAC00Mr. John Smith", ""},
      {u"\u6F22Dr Jane Doe", ""},
      {u"(Dr Jane Doe)", "name:Jane Doe"},
      {u"my password is hunter2x9", "secret:hunter2x9"},
      {u"my password was hunter2x9", "secret:hunter2x9"},
      {u"set the password to hunter2x9", "secret:hunter2x9"},
      {u"my password iss hunter2x9", ""},
      {u"date of birth April 12, 1990", "birthDate:April 12, 1990"},
      {u"date of birth 12 September 1990", "birthDate:12 September 1990"},
      {u"CVV 123", "cvv:123"},
      {u"\uAC00CVV 123", ""},
      {u"password\uFF1Ahunter2x9", "secret:hunter2x9"},
  };
  for (const Line& line : lines) {
    for (std::size_t pad = 0; pad < 40; ++pad) {
      for (const char16_t* tail : {u"", u"\n", u"\nand some more words after the line\n"}) {
        const std::u16string text = std::u16string(pad, u'.') + u"\n" + line.text + tail;
        const auto all = describe(text, find(text));
        if (*line.expected)
          EXPECT_TRUE(has(all, line.expected)) << toUtf8(text) << " -> " << dump(all);
        else
          EXPECT_TRUE(all.empty()) << toUtf8(text) << " -> " << dump(all);
      }
    }
  }
}

}  // namespace

// ---- shapes of values ------------------------------------------------------------

// Values of one key: the value found (empty: nothing found).
struct ShapeCase {
  const char* value;
  const char* found;
};

template <std::size_t N>
void expectShapes(const char* prefix, const char* kind, const ShapeCase (&cases)[N]) {
  for (const ShapeCase& c : cases) {
    std::string line = std::string(prefix) + c.value;
    std::u16string text = toUtf16(line);
    auto all = describe(text, find(text));
    if (*c.found) {
      EXPECT_TRUE(has(all, std::string(kind) + ":" + c.found)) << line << " -> " << dump(all);
    } else {
      EXPECT_TRUE(all.empty()) << line << " -> " << dump(all);
    }
  }
}

TEST(FieldRules, DatesOfBirth) {
  const ShapeCase cases[] = {
      {"1990-04-12", "1990-04-12"},
      {"1990/4/2", "1990/4/2"},
      {"12.04.1990", "12.04.1990"},
      {"04/12/90", "04/12/90"},
      {"31/12/1990", "31/12/1990"},
      {"12-Apr-1990", "12-Apr-1990"},
      {"12th of April 1990", "12th of April 1990"},
      {"Apr. 12 1990", "Apr. 12 1990"},
      {"19900412", "19900412"},
      {"1990-04-12T00:00:00Z", "1990-04-12T00:00:00Z"},
      {"1990-04-12 (age 34)", "1990-04-12"},
      {"1990-13-12", ""},     // no 13th month
      {"1990-04-32", ""},     // no 32nd day
      {"13/13/1990", ""},     // neither day-month nor month-day
      {"1850-04-12", ""},     // before anyone alive
      {"1990", ""},           // a year alone
      {"1.2.3.4", ""},        // a version
      {"1990-04-12-01", ""},  // a longer run
      {"April 1990", ""},     // no day
      {"12:30:45", ""},       // a time
  };
  expectShapes("dob: ", "birthDate", cases);
}

TEST(FieldRules, PhonesUnderALabel) {
  const ShapeCase cases[] = {
      {"5551234567", "5551234567"},
      {"+1 (555) 123-4567", "+1 (555) 123-4567"},
      {"555.123.4567 ext. 89", "555.123.4567 ext. 89"},
      {"+44 20 7946 0958", "+44 20 7946 0958"},
      {"020 7946 0958 (office)", "020 7946 0958"},
      {"123456", ""},            // too short
      {"1234567890123456", ""},  // too long
      {"2024-01-15", ""},        // a date
      {"none", ""},
      {"555-1234abc", ""},  // inside a word
  };
  expectShapes("Phone: ", "phone", cases);
}

TEST(FieldRules, PersonNames) {
  const ShapeCase cases[] = {
      {"Ada Lovelace", "Ada Lovelace"},
      {"Ludwig van Beethoven", "Ludwig van Beethoven"},
      {"J. R. R. Tolkien", "J. R. R. Tolkien"},
      {"Mary-Jane O'Neil", "Mary-Jane O'Neil"},
      {"Sean McDonald", "Sean McDonald"},
      {"JOHN SMITH", "JOHN SMITH"},
      {"Zoë Ångström", "Zoë Ångström"},
      {"Ada Lovelace, CTO", "Ada Lovelace"},
      {"ada lovelace", ""},                       // not capitalised
      {"Ada Lovelace2", ""},                      // a digit
      {"Ada", "Ada"},                             // one word under "Patient"
      {"The Analytical Engine", ""},              // a stop word
      {"Acme Corp", ""},                          // an organisation
      {"One Two Three Four Five Six Seven", ""},  // a heading
      {"iPhone User", ""},
      {"CI", ""},  // one all-capital word
  };
  expectShapes("Patient: ", "name", cases);
}

TEST(FieldRules, SecretsByKeyStrength) {
  struct SecretCase {
    const char* text;
    bool found;
  };
  const SecretCase cases[] = {
      {"password: abcd", true},    // a password key takes any real value
      {"password: abc", false},    // too short to be one
      {"token: abcdefgh", false},  // "token" also names things: it must look random
      {"token: ab12cd34ef", true},
      {"auth: required", false},
      {"auth: user:Pa55word", true},
      {"session: Ab3dEf9hIj", true},
      {"credentials: include", false},
      {"secret: true", false},
      {"secret: 12345678", true},
      {"password: -----BEGIN RSA PRIVATE KEY-----", false},  // the private-key rule's
      {"password = getpass()", false},
      {"password = process.env.DB_PASSWORD", false},
      {"password = \"%s\"", false},
      {"password: {{ .Values.db.password }}", false},
      {"password: !vault |", false},
      {"next_page_token: Ab3dEf9hIj", false},
      {"cancellationToken: ct", false},
      // base64 that starts with a slash is key material; a file is where it is kept
      {"aws_secret_access_key = /KoZjnCSd1GEGCLJLrivRDSKMxBUk3qp3AHjpHVz", true},
      {"aws_secret_access_key = /run/secrets/aws_key", false},
      {"client_secret: ~/keys/client-secret.json", false},
  };
  for (const auto& c : cases) {
    auto text = toUtf16(c.text);
    auto all = describe(text, find(text));
    bool secret = false;
    for (const auto& a : all) secret = secret || a.rfind("secret:", 0) == 0;
    EXPECT_EQ(secret, c.found) << c.text << " -> " << dump(all);
  }
}

TEST(FieldRules, KeysCompareWithoutCaseOrSeparators) {
  const Case cases[] = {
      {"DATE_OF_BIRTH=1990-04-12", "birthDate:1990-04-12"},
      {"dateOfBirth: 1990-04-12", "birthDate:1990-04-12"},
      {"date-of-birth: 1990-04-12", "birthDate:1990-04-12"},
      {"Date Of Birth: 1990-04-12", "birthDate:1990-04-12"},
      {"D.O.B.: 1990-04-12", "birthDate:1990-04-12"},
      {R"({"user.profile.dob": "1990-04-12"})", "birthDate:1990-04-12"},
      {"patient.dob: 1990-04-12", "birthDate:1990-04-12"},
      {"user[dob]=1990-04-12", "birthDate:1990-04-12"},
      {"POSTGRES_PASSWORD=Pg-2024-secret", "secret:Pg-2024-secret"},
      {"mysqlRootPassword: Pg-2024-secret", "secret:Pg-2024-secret"},
      {"Emergency Contact Phone: 555-201-7788", "phone:555-201-7788"},
      {"Mother's Maiden Name: Smith", "name:Smith"},
      {"Driver’s Licence Number: S530-4607-1234", "driverLicense:S530-4607-1234"},
      {"Passwort: Geheim123!", "secret:Geheim123!"},
      {"密码：Geheim123!", "secret:Geheim123!"},
      {"电话: 13812345678", "phone:13812345678"},
      {"Ngày sinh: 12/04/1990", "birthDate:12/04/1990"},
      {"Fiche client\nNom : Aisha Rossi\n", "name:Aisha Rossi"},
      {"Số CCCD: 001099012345", "ssn:001099012345"},
  };
  expectFound(cases);
}

TEST(FieldRules, IdentityNumbers) {
  const Case found[] = {
      {"SSN: 123456789", "ssn:123456789"},
      {"Tax ID: 12-3456789", "ssn:12-3456789"},
      {"NRIC: S1234567D", "ssn:S1234567D"},
      {"Passport: 533380006", "passport:533380006"},
      {"DL#: D1234567", "driverLicense:D1234567"},
      {"Customer No: CUST-00123", "identifier:CUST-00123"},
      {"member_id: 88231", "identifier:88231"},
  };
  expectFound(found);
  expectNothing({
      "SSN: 666123456",        // area 666 is never issued
      "SSN: 123006789",        // group 00
      "ssn: 12345",            // too short
      "Passport: ABCDEFGH",    // no digit
      "Passport: 2031-05-01",  // an expiry date
      "member_id: ab",
      "customer_id: acme",
  });
}

TEST(FieldRules, Amounts) {
  const ShapeCase cases[] = {
      {"$85,000", "$85,000"},
      {"85000", "85000"},
      {"EUR 4.500,00", "EUR 4.500,00"},
      {"85k", "85k"},
      {"1,200 USD", "1,200 USD"},
      {"£1,200.50 per month", "£1,200.50"},
      {"0", ""},
      {"competitive", ""},
  };
  expectShapes("Salary: ", "financialRecord", cases);
}

TEST(FieldRules, RecordsNeedTheirContextNearby) {
  std::string far = "department: Payroll\n";
  far += std::string(2000, ' ') + "\ntitle: Senior Accountant\n";
  auto farText = toUtf16(far);
  EXPECT_EQ(describe(farText, find(farText)), std::vector<std::string>{"employmentRecord:Payroll"})
      << "a department far away makes no employee record of a title";

  auto medical = toUtf16("{\"patient_id\": \"P-1001\",\n \"condition\": \"asthma\"}");
  EXPECT_TRUE(has(describe(medical, find(medical)), "medicalRecord:asthma"));
  auto plain = toUtf16("{\"condition\": \"new\", \"price\": 12}");
  EXPECT_TRUE(find(plain).empty());
}

// The condition a clinical phrase introduces, in a note that holds a record
// field; the same phrases about builds and projects, or far from any record,
// are no medical record.
TEST(FieldRules, ConditionsAfterClinicalPhrasesInANote) {
  const Case found[] = {
      {"DOB: 04/12/1961. Presented with chest pain radiating to the left arm.",
       "medicalRecord:chest pain"},
      {"MRN: 4471920. Diagnosed with type 2 diabetes mellitus in 2015.",
       "medicalRecord:type 2 diabetes mellitus"},
      {"Date of birth: 1958-07-21\nHistory of hypertension and chronic kidney disease.",
       "medicalRecord:hypertension and chronic kidney disease"},
      {"{\"patient_id\": \"P-1001\", \"note\": \"admitted for community-acquired pneumonia\"}",
       "medicalRecord:community-acquired pneumonia"},
      {"DOB 02/03/1977. The patient presented with a persistent cough and was sent home.",
       "medicalRecord:persistent cough"},
  };
  expectFound(found);
  for (const char* c : {"The service was diagnosed with a memory leak after the release.",
                        "DOB: 1980-01-01. The history of the project goes back years.",
                        "MRN: 4471920\n\nThe build presented with a timeout.",
                        "DOB: 1990-01-01. Employment history of candidate attached.",
                        "DOB: 1990-01-01, history of Surgery: none"}) {
    auto text = toUtf16(c);
    for (const auto& d : describe(text, find(text)))
      EXPECT_FALSE(d.rfind("medicalRecord:", 0) == 0 && d != "medicalRecord:4471920")
          << c << " -> " << d;
  }
  auto far = toUtf16("DOB: 1980-01-01\n" + std::string(600, 'x') + " Presented with gout.");
  EXPECT_FALSE(has(describe(far, find(far)), "medicalRecord:gout")) << "no record nearby";
}

// A person's name under a key that names the holder of a card or an
// account; a product or a group there is no one's name.
TEST(FieldRules, HoldersOfCardsAndAccounts) {
  const Case found[] = {
      {"Holder: Maria Gonzalez", "name:Maria Gonzalez"},
      {"Cardholder: John A. Smith", "name:John A. Smith"},
      {"Name on card: Wei Zhang", "name:Wei Zhang"},
      {"Account name: Priya Raman", "name:Priya Raman"},
      {"Cardholder: Johnny Cash", "name:Johnny Cash"},
      {"{\"account_holder_name\": \"Ana Souza\"}", "name:Ana Souza"},
  };
  expectFound(found);
  for (const char* c : {"Holder: Visa Platinum", "Cardholder: Corporate card program",
                        "Stakeholder: Finance Team", "Account name: Operating Expenses"}) {
    auto text = toUtf16(c);
    EXPECT_TRUE(find(text).empty()) << c << " -> " << dump(describe(text, find(text)));
  }
}

TEST(FieldRules, ArraysAndQueryValues) {
  auto arr = toUtf16(R"({"phones": ["555-201-7788", 5552017789]})");
  auto found = find(arr);
  ASSERT_EQ(found.size(), 2u) << dump(describe(arr, found));
  EXPECT_FALSE(found[0].jsonNumber);
  EXPECT_TRUE(found[1].jsonNumber);

  auto url = toUtf16("https://x.example/cb?code=1&access_token=Ab3dEf9hIj#state=2 next");
  EXPECT_EQ(describe(url, find(url)), std::vector<std::string>{"secret:Ab3dEf9hIj"});

  auto escaped = toUtf16(R"({"password": "a\"b\\c9xyz"})");
  EXPECT_EQ(describe(escaped, find(escaped)), std::vector<std::string>{R"(secret:a\"b\\c9xyz)"});
}

TEST(FieldRules, SqlRowsFollowTheirColumns) {
  auto sql = toUtf16(
      "INSERT INTO users (id, name, email, dob) VALUES\n"
      "  (1, 'Ada Lovelace', 'ada@example.com', '1815-12-10'),\n"
      "  (2, 'Grace O''Hara', NULL, '1906-12-09');\n"
      "SELECT name FROM users WHERE id = 3;\n"
      "  (4, 'Alan Turing', 'alan@example.com', '1912-06-23')\n");
  auto all = describe(sql, find(sql));
  EXPECT_TRUE(has(all, "name:Ada Lovelace")) << dump(all);
  EXPECT_TRUE(has(all, "birthDate:1906-12-09")) << dump(all);
  EXPECT_FALSE(has(all, "name:Alan Turing")) << "the statement ended: " << dump(all);

  auto products = toUtf16("INSERT INTO products (sku, name) VALUES ('A-1', 'Blue Widget');");
  EXPECT_TRUE(find(products).empty()) << "a product name is no person's";
}

TEST(FieldRules, LetterClosings) {
  const Case found[] = {
      {"Thanks,\nPriya Patel\n", "name:Priya Patel"},
      {"Kind regards,\nDr Zoë Ångström\n", "name:Zoë Ångström"},
  };
  expectFound(found);
  for (const char* c :
       {"Thanks,\nSee you Monday\n", "Best,\nThe Team\n", "Regards,\n\nAda Lovelace\n"}) {
    auto text = toUtf16(c);
    EXPECT_TRUE(find(text).empty()) << c << " -> " << dump(describe(text, find(text)));
  }
}

TEST(FieldRules, LabelledValuesEndWhereTheirShapeEnds) {
  const Case cases[] = {
      {"SSN 123-45-6789 on file", "ssn:123-45-6789"},
      {"ssn 123-45-6789 ok", "ssn:123-45-6789"},
      {"SSN 123-45-6789 OK", "ssn:123-45-6789"},
      {"Passport X1234567 ok", "passport:X1234567"},
      {"Customer passport AB1344935 on file.", "passport:AB1344935"},
      {"dl_number S522-3988-1985 on file", "driverLicense:S522-3988-1985"},
      {"NINO JG321763A on file", "ssn:JG321763A"},
      {"Account No 925222938528 on file.", "identifier:925222938528"},
      {"DOB 12/04/1990 on file", "birthDate:12/04/1990"},
      {"phone 555-123-4567 ok", "phone:555-123-4567"},
      // spaced ids keep their groups
      {"National Insurance Number: QQ 12 34 56 C", "ssn:QQ 12 34 56 C"},
      {"licence_number: D123 4567 8901", "driverLicense:D123 4567 8901"},
  };
  expectFound(cases);
}

TEST(FieldRules, BankBranchCodesAreNotAccounts) {
  expectNothing({
      "bsb: 062-000",
      "routing_number: 021000021",
      "ABA routing number 021000021",
      "Sort code: 60-23-48",
      "swift_code: DEUTDEFF",
      R"({"bank": {"routing_number": "021000021", "bic": "DEUTDEFF500"}})",
  });
  const Case found[] = {
      {"bank_account_number: 12345678", "iban:12345678"},
      {"routing_number: 021000021\naccount_number: 12345678", "identifier:12345678"},
  };
  expectFound(found);
}

TEST(FieldRules, MaskedNumbersAndOtherMeaningsAreNoIds) {
  expectNothing({
      "bank account number XXXXXX1111",
      "SSN: ***-**-6789",
      "double myNumber = -1234.56;",
      "my number is 020 7946 0958",
  });
  const Case found[] = {{"my_number: 1234 5678 9012", "ssn:1234 5678 9012"}};
  expectFound(found);
}

TEST(FieldRules, RecordContextEndsWithItsRecord) {
  struct Record {
    const char* text;
    std::vector<std::string> expected;
  };
  const Record cases[] = {
      {"employee_id: E-1001\ndepartment: Payroll\n\ntitle: Introduction\n",
       {"employmentRecord:Payroll", "identifier:E-1001"}},
      {R"([{"employee_id": "E-1001", "title": "Engineer"}, {"title": "Introduction"}])",
       {"employmentRecord:Engineer", "identifier:E-1001"}},
      // one object holds its record across a blank line
      {"{\n  \"department\": \"Payroll\",\n\n  \"title\": \"Senior Accountant\"\n}",
       {"employmentRecord:Payroll", "employmentRecord:Senior Accountant"}},
      {R"({"employee": {"employee_id": "E-7001"}, "title": "Analyst"})",
       {"employmentRecord:Analyst", "identifier:E-7001"}},
      {"department: Payroll\ntitle: Senior Accountant\n",
       {"employmentRecord:Payroll", "employmentRecord:Senior Accountant"}},
      // a new top-level section, an INI section or a heading ends the record
      {"employees:\n  - department: R&D\n    title: Engineer\ndocs:\n  - title: Introduction\n",
       {"employmentRecord:Engineer", "employmentRecord:R&D"}},
      {"[employee]\ndepartment = Payroll\n[book]\ntitle = Introduction\n",
       {"employmentRecord:Payroll"}},
      {"department: Payroll\n## Chapter 1\ntitle: Introduction\n", {"employmentRecord:Payroll"}},
  };
  for (const Record& c : cases) {
    auto text = toUtf16(c.text);
    auto all = describe(text, find(text));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, c.expected) << c.text;
  }
}

TEST(FieldRules, ValuesInsideRunningProse) {
  const Case found[] = {
      {"Please update home_address: 4786 Park St and send it back.", "address:4786 Park St"},
      {"address: Bahnhofstraße 40, 10115 Berlin and send it back",
       "address:Bahnhofstraße 40, 10115 Berlin"},
      {"Address: 123 main street, springfield", "address:123 main street, springfield"},
      {"I live at 43 avenue des Champs-Élysées, 75002 Paris.",
       "address:43 avenue des Champs-Élysées, 75002 Paris"},
      {"Send it to 27 rue de la Paix, 75002 Paris please.",
       "address:27 rue de la Paix, 75002 Paris"},
      {"I live at 1229 Main St.", "address:1229 Main St"},
      {"Postcode: 1012 AB", "address:1012 AB"},
      {"I am Noah Rossi and I need help.", "name:Noah Rossi"},
      {"Hi, I'm Aisha Patel.", "name:Aisha Patel"},
      {"Patient Maria Haddad was admitted yesterday.", "name:Maria Haddad"},
      {"account number ACC-426505", "identifier:ACC-426505"},
      {"DL# SMITH115733J86AB", "driverLicense:SMITH115733J86AB"},
      {"user_name: liam.oconnor and send it back.", "username:liam.oconnor"},
  };
  expectFound(found);
  expectNothing({
      "Address: see below",
      "address: Same as above",
      "Customer: Thank you!",
      "I am Groot",
      "I'm Not Sure",
      "Installed 3 via Homebrew",
      "Patient Portal Login",
      "Username: click here",
      "2 routes were added in Paris",
      "took 1st place in Lyon",
  });
}

TEST(FieldRules, LabelsAndFormsOfManyCountries) {
  const Case found[] = {
      {"PAN: ABCDE1234F", "ssn:ABCDE1234F"},
      {"TFN: 123 456 782", "ssn:123 456 782"},
      {"Numéro de sécurité sociale: 1 85 05 78 006 084 36", "ssn:1 85 05 78 006 084 36"},
      {"NHS Number: 943 476 5919", "ssn:943 476 5919"},
      {"My Passport # is K12345678.", "passport:K12345678"},
      {"Driving Licence No: MORGA753116SM9IJ", "driverLicense:MORGA753116SM9IJ"},
      {"License No.: B12345678", "driverLicense:B12345678"},
      {"Handle: @kmensah", "username:@kmensah"},
      {"Details on file. Username: kmensah. Thanks.", "username:kmensah"},
      {"She was born on Apr. 4, 1990 in Ohio.", "birthDate:Apr. 4, 1990"},
      {"Patient (DOB 1990-04-12T00:00:00Z) presented with cough.",
       "birthDate:1990-04-12T00:00:00Z"},
      {"I was born 1990-04-12T08:30:00Z.", "birthDate:1990-04-12T08:30:00Z"},
      {"Name: Dr. Sarah Connor", "name:Sarah Connor"},
      {"Passenger: Olusegun Obasanjo", "name:Olusegun Obasanjo"},
      {"Attn: Sarah Jane Parker", "name:Sarah Jane Parker"},
      {"Dear Siobhán Ní Bhriain,\n\nThank you for your order.", "name:Siobhán Ní Bhriain"},
      {"Dear John,", "name:John"},
      {"Ship it to Calle Mayor 12, 28013 Madrid by Friday.",
       "address:Calle Mayor 12, 28013 Madrid"},
      {"I live at Via Roma 15, 00184 Roma.", "address:Via Roma 15, 00184 Roma"},
      {"I live at Keizersgracht 123, 1015 CJ Amsterdam.",
       "address:Keizersgracht 123, 1015 CJ Amsterdam"},
  };
  expectFound(found);
  expectNothing({
      "Dear Sir,",
      "Dear Customer,",
      "Dear Hiring Manager,",
      "Member: true",
      "Client: Firefox",
      "pan: 0.5",
      "RFC 5321",
      "Via Verde 3 stars",
      "Name: Dr",
      // code and reference text
      "#define V_ASN1_VISIBLESTRING 26",
      R"({"name": "Name", "memberName": "KeyName"})",
      "An IP version 4 address is 4 octets, and an IP",
      "    user_name=user_name,",
  });
}

TEST(FieldRules, TablesOfFieldsAndRowsOfCells) {
  const std::string table =
      "| Field | Value |\n|---|---|\n| First Name | Elena |\n| Date Of Birth | 1997-06-18 |\n"
      "| Passport Number | X5136805 |\n| Name | Elena Rossi |\n";
  auto text = toUtf16(table);
  auto all = describe(text, find(text));
  for (const char* want :
       {"name:Elena", "birthDate:1997-06-18", "passport:X5136805", "name:Elena Rossi"})
    EXPECT_TRUE(has(all, want)) << want << " -> " << dump(all);
  const Case found[] = {
      {"street,city,zip\n665 Oak Street,Springfield,24838\n", "address:665 Oak Street"},
      {"street,city,zip\n665 Oak Street,Springfield,24838\n", "address:Springfield"},
      {"POST /signup?street=665+Oak+Street&city=Denver", "address:665+Oak+Street"},
  };
  expectFound(found);
  // a header row of two field names, and a table of things
  expectNothing({"| Name | Email |\n|---|---|\n", "| Name | Version |\n| clipvane | 1.2.0 |\n"});
}

TEST(FieldRules, LabelsWithMarkupDashesAndTabs) {
  const Case found[] = {
      {"**Name:** Elena Rossi", "name:Elena Rossi"},
      {"**Date of Birth**: 04/12/1990", "birthDate:04/12/1990"},
      {"<b>Address:</b> 221B Baker Street, London NW1 6XE",
       "address:221B Baker Street, London NW1 6XE"},
      {"DOB - 04/12/1990", "birthDate:04/12/1990"},
      {"Member ID \u2013 M12345678", "identifier:M12345678"},
      {"Date of Birth\t04/12/1990\n", "birthDate:04/12/1990"},
      {"Username: jdoe42; Status: ok", "username:jdoe42"},
      {"(Username: jdoe42)", "username:jdoe42"},
  };
  expectFound(found);
  expectNothing({"Version - 1.2.3", "name\tcity\n", "    login=login_id,", "page 3 - 12"});
}

TEST(FieldRules, StandInsSchemasAndHeadingsUnderPersonalLabels) {
  expectNothing({
      "DOB: MM/DD/YYYY",
      "SSN: XXX-XX-XXXX",
      "passport_number: null",
      "username: <username>",
      "first_name = request.form['first_name']",
      "first_name VARCHAR(50) NOT NULL,",
      "  dateOfBirth: Date;",
      "type User { firstName: String! dob: Date }",
      R"({"release_date": "2023-04-12", "version": "2.1.0"})",
      "expiry_date: 12/2027",
      "born: true",
      "title: Introduction",
      "Contact: Sales Team",
      R"(postal_code: "00000")",
      "city: Unknown",
      "SSN: not provided",
      "Shipping address: same as billing",
      "I'm Back Online now.",
      "Patient Satisfaction Survey results are in.",
      "Dear Valued Customer,",
      "Order #12345678 shipped",
      "Chapter 12 Main Street Blues",
  });
}

TEST(FieldRules, DatesOfBirthInMoreWords) {
  const Case found[] = {
      {"born on the 4th of April, 1990", "birthDate:4th of April, 1990"},
      {"DOB: 12 avril 1990", "birthDate:12 avril 1990"},
      {"Fecha de nacimiento: 3 de mayo de 1985", "birthDate:3 de mayo de 1985"},
      {"Birthdate: Thursday, April 12, 1990", "birthDate:Thursday, April 12, 1990"},
      {"Geburtsdatum: 12. Januar 1990", "birthDate:12. Januar 1990"},
  };
  expectFound(found);
}

TEST(FieldRules, PeopleNamedByTheirRoleAndBareAccounts) {
  const Case found[] = {
      {"Customer Ahmed Khan (ID: CUST-12345) called about order #5532.", "name:Ahmed Khan"},
      {"Member Sofia Rossi (member ID M1234567) renewed today.", "name:Sofia Rossi"},
      {"Patient Maria Haddad, DOB 03/15/1985, MRN 12345.", "name:Maria Haddad"},
      {"Passenger Maria Haddad (seat 12A) boarded late.", "name:Maria Haddad"},
      {"Client Maria Haddad (ID: 4471) signed today.", "name:Maria Haddad"},
      {"Candidate Maria Haddad (ID: 4471) was hired.", "name:Maria Haddad"},
      {"Employee Maria Haddad (ID: 4471) left.", "name:Maria Haddad"},
      {"Hello, I\u2019m Maria Haddad and I need help.", "name:Maria Haddad"},
      {"Hello, I'm Maria Haddad and I need help.", "name:Maria Haddad"},
      {"Username jsmith88 has been locked after 3 failed attempts.", "username:jsmith88"},
      {"Login failed for user 'jdoe42' from 10.0.0.5", "username:jdoe42"},
      {"INFO User jdoe42 logged in", "username:jdoe42"},
      {"Your account 12345678 has been credited.", "identifier:12345678"},
      {"Emily Chen's driver's license (D1234567) expires next month.", "driverLicense:D1234567"},
      {"Can you update my address to 995 Oak Avenue?", "address:995 Oak Avenue"},
  };
  expectFound(found);
  expectNothing({
      "Customer Success Team, Acme",
      "Customer Service Desk, floor 2",
      "Employee Handbook (2024 edition)",
      "Tenant Isolation.",
      "Customer Journey Map was updated",
      "    \"AWS::AppStream::User\": \"be1b115ae2246b4b\",",
      "            account_id=s3_bucket_owner if s3_bucket_owner else self.account_id,",
      "# The AWS account ID is a 12-digit number, such as",
      "IEEE Transactions on Knowledge and Data Engineering 23(12):1842--1856.",
      "Spring 2024 release",
      "String 3 is empty",
      "#define IDP_ONLYUSER 0x4",
      "user 1000 logged in",
  });
}

TEST(FieldRules, LabelsOfEuropeanForms) {
  const Case found[] = {
      {"Anschrift: Hauptstraße 5, 10115 Berlin", "address:Hauptstraße 5, 10115 Berlin"},
      {"Reisepassnummer: C01X00T47", "passport:C01X00T47"},
      {"Führerscheinnummer: B072RRE2I55", "driverLicense:B072RRE2I55"},
      {"Kontonummer: 1234567890", "identifier:1234567890"},
      {"Benutzername: mmueller42", "username:mmueller42"},
      {"Numéro de passeport : 12AB34567", "passport:12AB34567"},
      {"Code postal: 69001", "address:69001"},
      {"Data di nascita: 12/04/1990", "birthDate:12/04/1990"},
      {"Número de pasaporte: XDA123456", "passport:XDA123456"},
      {"Geboortedatum: 12-04-1990", "birthDate:12-04-1990"},
      {"Woonplaats: Amsterdam", "address:Amsterdam"},
  };
  expectFound(found);
}

TEST(FieldRules, PostBoxesAndUnitsBeforeTheStreet) {
  const Case found[] = {
      {"I live at P.O. Box 1234, Springfield, IL 62704.",
       "address:P.O. Box 1234, Springfield, IL 62704"},
      {"Send it to PO Box 77, Leeds LS1 4AP", "address:PO Box 77, Leeds LS1 4AP"},
      {"I live at Flat 3, 12 High Street, London SW1A 1AA.",
       "address:Flat 3, 12 High Street, London SW1A 1AA"},
  };
  expectFound(found);
  expectNothing({"the box 12 is empty", "Inbox 3 unread", "Flat 3, 12 items left"});
}

TEST(FieldRules, NamesWrittenSurnameFirstInCapitalsOrWithoutSpaces) {
  const Case found[] = {
      {"Patient Name: Smith, John", "name:Smith, John"},
      {"Patient: DOE, JANE", "name:DOE, JANE"},
      {"Name: O'Connor, Sean", "name:O'Connor, Sean"},
      {"Account Name: JOHN A SMITH", "name:JOHN A SMITH"},
      {"Name: Jean-Pierre de la Fontaine", "name:Jean-Pierre de la Fontaine"},
      {"Name: 王小明", "name:王小明"},
  };
  expectFound(found);
  const Case partial[] = {
      {"Full Name: Dr. Jane Doe, MD", "name:Jane Doe"},
      {"Contact: Jane Doe, Acme Corp", "name:Jane Doe"},
  };
  expectFound(partial);
}

// Colons after a digit are dropped before their key is read unless a known key
// ends with that digit; house numbers before digits are read only for an ordinal.
TEST(FieldRules, KeysEndingInDigitsAndOrdinalStreets) {
  using clipvane::detect::keyEndingDigits;
  using clipvane::detect::matchKeyBefore;
  const unsigned digits = keyEndingDigits();
  EXPECT_NE(digits & (1u << 2), 0u);  // "cvv2"
  for (const char* word : {"cvv", "cvc", "address", "address_line", "pin", "password", "sha"})
    for (char d = '0'; d <= '9'; ++d) {
      const std::u16string key = toUtf16(std::string(word) + d);
      if (matchKeyBefore(key, 0, int(key.size()), 1, true).rule) {
        EXPECT_NE(digits & (1u << (d - '0')), 0u) << word << d;
      }
    }
  const Case found[] = {
      {"cvv2:123", "cvv:123"},
      {"address_line1:221B Baker Street", "address:221B Baker Street"},
      {"Meet me at 12 118th Street, Springfield", "address:12 118th Street, Springfield"},
      {"at 350 5th Ave, New York, NY 10118", "address:350 5th Ave, New York, NY 10118"},
      {"We are at 4 21st Street, Springfield", "address:4 21st Street, Springfield"},
  };
  expectFound(found);
  expectNothing(
      {"at 09:26:53 user:1842:profile", "card 4111 1111 1111 1111 Street", "1 2 3 Main Street"});
}

// A word with several digit runs is judged once; the next word on the line is
// judged on its own.
TEST(FieldRules, AccountNamesJudgedOncePerWord) {
  const Case found[] = {
      {"build a1b2c3 username jdoe42", "username:jdoe42"},
      {"Login failed for user 'jdoe42' after a1b2 user bob77x9", "username:bob77x9"},
      {"user m.rossi2-x3 and user jd9", "username:m.rossi2-x3"},
      {"user m.rossi2-x3 and user jd9", "username:jd9"},
  };
  expectFound(found);
}

// A number after another number or a mark and a blank skips the street-word
// rules; a label ending in a digit, a house number and a birth date still hold.
TEST(FieldRules, NumbersAfterANumberOrAMarkAndABlank) {
  const Case found[] = {
      {"card 4111 1111 1111 1111 CVV2 123", "cvv:123"},
      {"Office: 4 742 Maple Avenue", "address:4 742 Maple Avenue"},
      {"Passport # X1234567", "passport:X1234567"},
      {"DOB - 04/12/1990", "birthDate:04/12/1990"},
      {"She was born on 14 March 1988, in Leeds.", "birthDate:14 March 1988"},
      {"Lives at Hauptstraße 5, 10115 Berlin", "address:Hauptstraße 5, 10115 Berlin"},
  };
  expectFound(found);
  expectNothing({"for (int i = 0; i < n; ++i) { total += 1; }", "timeout: 3000 }",
                 "4111 1111 1111 1111 = 12 Main", "(size 12 MB) ) 14 Street"});
}

// Account names are read sixteen characters a step: words across those steps,
// and characters that only look like name characters once folded.
TEST(FieldRules, AccountNamesAcrossBlocks) {
  const Case found[] = {
      {"the username abcdefghijklmnopqrst1234", "username:abcdefghijklmnopqrst1234"},
      {"the username j.doe-x_y.abcdefghijk9 end", "username:j.doe-x_y.abcdefghijk9"},
  };
  expectFound(found);
  expectNothing({"the username abcdefghijklmnopqrstuvwxyzabcdefgh1",
                 "the username j\x0e\x0f\x10\x19"
                 "doe42",
                 "the username j\x0d\x0e"
                 "doe42 end",
                 "the username j@doe42", "the username j/doe42"});
}

// A range of house numbers goes on to the street only after a blank or a comma.
TEST(FieldRules, HouseNumberRanges) {
  const Case found[] = {
      {"We moved to 12-14 Baker Street, London NW1 6XE",
       "address:12-14 Baker Street, London NW1 6XE"},
      {"at 12-14, rue de la Paix, Paris", "address:12-14, rue de la Paix, Paris"},
  };
  expectFound(found);
  expectNothing({"on 2024-03-14 Baker Street", "call 415-555-2671 Baker Street"});
}

// The street's word before its number is read sixteen characters a step:
// words longer than that, with letters past ASCII, with dots and dashes.
TEST(FieldRules, StreetWordsBeforeTheNumber) {
  const Case found[] = {
      {"Lives at Karl-Marx-Straße 5, 10115 Berlin", "address:Karl-Marx-Straße 5, 10115 Berlin"},
      {"Lives at Schmidtstr. 12, 10115 Berlin", "address:Schmidtstr. 12, 10115 Berlin"},
      {"Lives at the Kurfuerstendammstrasse 12, 10719 Berlin",
       "address:Kurfuerstendammstrasse 12, 10719 Berlin"},
      {"Lives at Hauptstrasse 5, 10115 Berlin", "address:Hauptstrasse 5, 10115 Berlin"},
      {"Address is Calle Mayor 12, 28013 Madrid", "address:Calle Mayor 12, 28013 Madrid"},
      {"I live at storgatan 12, 11122 stockholm", "address:storgatan 12, 11122 stockholm"},
  };
  expectFound(found);
}

// Keys are read back from their separator sixteen characters a step: keys
// longer than that, with "$", "@", dots, and letters past ASCII.
TEST(FieldRules, KeysReadBackFromTheirSeparator) {
  const Case found[] = {
      {"$db_password = \"Xy7kLm2pQ9zR\"", "secret:Xy7kLm2pQ9zR"},
      {"config.database.password: Xy7kLm2pQ9zR", "secret:Xy7kLm2pQ9zR"},
      {"contraseña: Xy7kLm2pQ9zR", "secret:Xy7kLm2pQ9zR"},
      {"x very_long_prefix_database_password=Xy7kLm2pQ9zR", "secret:Xy7kLm2pQ9zR"},
      {"x @password=Xy7kLm2pQ9zR", "secret:Xy7kLm2pQ9zR"},
  };
  expectFound(found);
}

// The looks that find a word's start may read into the line above; the word
// still starts at its own line's start.
TEST(FieldRules, WordsAtTheStartOfALaterLine) {
  const Case found[] = {
      {"A first line of text here\npassword: Xy7kLm2pQ9zR", "secret:Xy7kLm2pQ9zR"},
      {"A first line of text here\nuser jdoe42 logged in", "username:jdoe42"},
      {"A first line of text here\nHauptstrasse 5, 10115 Berlin",
       "address:Hauptstrasse 5, 10115 Berlin"},
      {"first_line_of_text_here_user\r\npassword: Xy7kLm2pQ9zR", "secret:Xy7kLm2pQ9zR"},
  };
  expectFound(found);
  expectNothing({"user\njdoe42 logged in", "Hauptstrasse\n5 items"});
}
