// What stands where a secret goes without being one: references, templates,
// escaped placeholders, bodies of one character, examples of the
// documentation, forgery guards and published keys, masked or templated
// connection strings and key blocks without key material. Each table keeps a
// real secret of the same shape beside its stand-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetectedValues.h"

using namespace clipvane;
using namespace clipvane::testing;

namespace {

void expectNothing(const std::vector<std::string>& texts) {
  for (const auto& text : texts)
    EXPECT_EQ(detected(text), Found{}) << text << " -> " << describe(detected(text));
}

void expectSecret(const std::string& text, const std::string& value) {
  EXPECT_EQ(valuesOf(Kind::secret, text), std::vector<std::string>{value})
      << text << " -> " << describe(detected(text));
}

}  // namespace

TEST(NotSecrets, ShellAndCodeReferences) {
  expectNothing({
      "password = \"$(vault read -field=pw secret/db)\"",
      "PASSWORD=`pass show db/prod`",
      "conn = connect(password=\" + getPassword() + \")",
      "String s = \"password=\" + pw + \";\";",
      "password = $this->password;",
      "password: !secret db_password",
      "password: !Ref DbPassword",
      "api_key: \"<%= ENV['API_KEY'] %>\"",
      "token: \"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.<signature>\"",
      "secret: secretKeyRef",
      "client_secret = \"CLIENT_SECRET\"",
      "git clone https://oauth2:${CI_JOB_TOKEN}@gitlab.com/group/project.git",
  });
  // The same keys with values of their own.
  expectSecret("password = \"Xk9vB2mQpL7r\"", "Xk9vB2mQpL7r");
  expectSecret("PASSWORD=Xk9vB2mQpL7r", "Xk9vB2mQpL7r");
  expectSecret("POSTGRES_PASSWORD=Pg-2024-secret", "Pg-2024-secret");
}

TEST(NotSecrets, EscapedPlaceholdersExamplesAndRepeatedCharacters) {
  expectNothing({
      "token: &lt;YOUR_TOKEN&gt;",
      "api_key = \"&lt;YOUR_API_KEY&gt;\"",
      "Authorization: Bearer &lt;token&gt;",
      "api_key=%3Capi-key%3E",
      "GITHUB_TOKEN=ghp_000000000000000000000000000000000000",
      "password = \"00000000\"",
      "aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
      "password: example-password",
      "SECRET_KEY = 'django-insecure-change-me'",
      "password: password123",
      "password: P@ssw0rd",
      "stripe.api_key = \"sk_test_4eC39HqLyjWDarjtT1zdp7dc\"",
      "Authorization: Bearer "
      "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
      "eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0"
      "IjoxNTE2MjM5MDIyfQ.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c",
      "https://hooks.slack.com/services/TXXXXXXXX/BXXXXXXXX/XXXXXXXXXXXXXXXXXXXXXXXX",
      "https://discord.com/api/webhooks/000000000000000000/xxxxxxxxxxxxxxxxxxxx",
  });
  expectSecret("password: hunter2!", "hunter2!");
  expectSecret("token: ab12cd34ef", "ab12cd34ef");
}

TEST(NotSecrets, ForgeryGuardsAndPublishedKeys) {
  const std::string random = "Qw8ErT5yU2iO9pAs4DfG7hJk1LzX6cVb";
  expectNothing({
      "csrf_token = \"" + random + "\"",
      "<input type=\"hidden\" name=\"csrfmiddlewaretoken\" value=\"" + random + "\">",
      "<input type=\"hidden\" name=\"authenticity_token\" value=\"" + random + "==\">",
      "<input type=\"hidden\" name=\"_token\" value=\"" + random + "\">",
      "X-CSRF-Token: " + random,
      "xsrf_token: " + random,
      "_token=" + random + "&email=a",
      "public_key = \"" + random + "\"",
      "recaptcha_site_key = \"6Lc" + random + "\"",
      "public_token: " + random,
  });
  expectSecret("session_token: " + random, random);
}

TEST(NotSecrets, ConnectionStringsWithoutCredentials) {
  expectNothing({
      "mongodb://admin:*****@cluster0.example.net/db",
      "postgres://app:****@db.example.com:5432/app",
      "postgresql:///mydb",
      "postgres:///app?host=/var/run/postgresql",
      "postgres://USER:PASSWORD@HOST:5432/DB",
      "mysql://user:password@host/db",
      "postgres://${DB_USER}:${DB_PASS}@${DB_HOST}/app",
      "String url = \"jdbc:mysql://db/app?user=app&password=\" + getPassword();",
      "https://deploy:*****@example.com/repo",
      "postgresql://postgres:postgres@db.internal:5432/postgres",
      "jdbc:mysql://db.example.com:3306/app?user=root&password=root",
      "amqp://guest:guest@rabbit.example.com:5672/",
      "postgresql://[user[:password]@][netloc][:port][/dbname][?param1=value1&...]",
  });
  const std::string real = "postgres://app:Xk9vB2mQpL7r@db.example.com:5432/app";
  EXPECT_EQ(valuesOf(Kind::databaseUrl, "DATABASE_URL=" + real), std::vector<std::string>{real});
}

TEST(NotSecrets, KeyBlocksWithoutKeyMaterial) {
  expectNothing({
      "-----BEGIN RSA PRIVATE KEY-----\n...\n-----END RSA PRIVATE KEY-----",
      "-----BEGIN PRIVATE KEY-----\nyour private key here\n-----END PRIVATE KEY-----",
      "-----BEGIN OPENSSH PRIVATE KEY-----\nREDACTED\n-----END OPENSSH PRIVATE KEY-----",
      "-----BEGIN EC PRIVATE KEY-----\n" + std::string(48, 'x') + "\n-----END EC PRIVATE KEY-----",
      "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC...\n"
      "-----END PRIVATE KEY-----",
      "private_key = \"-----BEGIN PRIVATE KEY-----\\n<your-private-key>\\n-----END PRIVATE "
      "KEY-----\"",
  });
  const std::string key =
      "-----BEGIN EC PRIVATE KEY-----\nMHcCAQEEIBk3qp3AHjpHVzKoZjnCSd1G\n"
      "-----END EC PRIVATE KEY-----";
  EXPECT_EQ(valuesOf(Kind::privateKey, key), std::vector<std::string>{key});
}

TEST(NotSecrets, SchemeNamesAndDatedValues) {
  expectNothing({
      "Auth: OAuth2 (client credentials)",
      "signature: HS256",
      "Session ID: 2024-05-01-morning",
  });
  expectSecret("Session ID: 7f3a9c2bX41d", "7f3a9c2bX41d");
}
