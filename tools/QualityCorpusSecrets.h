#pragma once
// Texts of the quality corpus about credentials and accounts: keys of the
// issuers' documented formats, secrets under keys, flags and commands, the
// user names commands carry, and the stand-ins and references that look
// like secrets without being any. Included by QualityCorpus.h, after its
// values and look-alikes.

namespace clipvane::quality {

namespace secretvalues {

// A key of a documented format that the older issuer table did not know.
inline std::string issuerKey(Rng& r) {
  const std::string token = std::string(kAlnum) + "-_";
  switch (r.in(0, 17)) {
    case 0:
      return r.pick({"dckr_pat_", "dckr_oat_"}) + r.chars(token, 27);
    case 1:
      return "hvs.CAESI" + r.chars(token, r.in(60, 90));
    case 2:
      return r.chars(kAlnum, 14) + ".atlasv1." + r.chars(kAlnum, 67);
    case 3:
      return r.chars(kHex, 32) + "-us" + std::to_string(r.in(1, 21));
    case 4:
      return r.pick({"squ_", "sqp_", "sqa_"}) + r.chars(kHex, 40);
    case 5:
      return "rubygems_" + r.chars(kHex, 48);
    case 6:
      return "bkua_" + r.chars(kHex, 40);
    case 7:
      return "tskey-auth-k" + r.chars(kAlnum, 10) + "CNTRL-" + r.chars(kAlnum, 32);
    case 8:
      return "shippo_live_" + r.chars(kHex, 40);
    case 9:
      return "FLWSECK-" + r.chars(kHex, 32) + "-X";
    case 10:
      return "pat" + r.chars(kAlnum, 14) + "." + r.chars(kHex, 64);
    case 11:
      return "CFPAT-" + r.chars(token, 43);
    case 12:
      return "lsv2_pt_" + r.chars(kHex, 32) + "_" + r.chars(kHex, 10);
    case 13:
      return "dt0c01." + r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 24) + "." +
             r.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", 64);
    case 14:
      return "xkeysib-" + r.chars(kHex, 64) + "-" + r.chars(kAlnum, 16);
    case 15:
      return "AKID" + r.chars(kAlnum, 32);
    case 16:
      return "phx_" + r.chars(kAlnum, 43);
    default:
      return "2/" + r.digits(13) + "/" + r.digits(13) + ":" + r.chars(kHex, 32);
  }
}

}  // namespace secretvalues

namespace secretgenres {

// Configuration and shell lines holding keys of the newer issuer formats,
// beside words and identifiers that begin like their prefixes.
inline void issuerKeys(Doc& d, Rng& r) {
  switch (r.in(0, 3)) {
    case 0:
      d << r.pick({"DOCKER_TOKEN", "VAULT_TOKEN", "SERVICE_KEY", "API_TOKEN"}) << "=";
      d.mark(Kind::apiKey, secretvalues::issuerKey(r)) << "\n";
      break;
    case 1:
      d << "{\n  \"name\": \"ci\",\n  \"token\": \"";
      d.mark(Kind::apiKey, secretvalues::issuerKey(r)) << "\"\n}\n";
      break;
    case 2:
      d << "curl -H \"X-Api-Key: ";
      d.mark(Kind::apiKey, secretvalues::issuerKey(r)) << "\" https://api.example.com/v2/items\n";
      break;
    default:
      d << "rotated the key ";
      d.mark(Kind::apiKey, secretvalues::issuerKey(r)) << " yesterday, the old one is revoked\n";
  }
  d << r.pick({"def test_login_with_expired_token(self):\n",
               "secret_key_base = Rails.application.credentials.secret_key_base\n",
               "live_reload: true\naccess-control-allow-origin: *\n",
               "path = os.path.join(root, 'pattern.test')\n"});
}

// Lines that hold no secret though they look like they might: references,
// templates, stand-ins, forgery guards, masked connection strings and key
// blocks without key material; one real secret of the same shape beside them.
inline void notSecrets(Doc& d, Rng& r) {
  const std::string random = r.chars(kAlnum, 32);
  switch (r.in(0, 7)) {
    case 0:
      d << "password = \"";
      d.neg("reference", r.pick({"$(vault read -field=pw secret/db)", "\" + getPassword() + \"",
                                 "<%= ENV['DB_PASSWORD'] %>", "${{ secrets.DB_PASSWORD }}"}))
          << "\"\n";
      break;
    case 1:
      d << r.pick({"api_key", "token", "secret"}) << ": ";
      d.neg("placeholder", r.pick({"&lt;YOUR_TOKEN&gt;", "%3Capi-key%3E", "example-secret-value",
                                   "ghp_000000000000000000000000000000000000", "!secret api_key",
                                   "CLIENT_SECRET"}))
          << "\n";
      break;
    case 2:
      d << r.pick({"csrf_token", "X-CSRF-Token", "authenticity_token", "public_key"}) << ": ";
      d.neg("csrf", random) << "\n";
      break;
    case 3:
      d << "DATABASE_URL=";
      d.neg("db-url-stand-in",
            r.pick({"postgres://app:****@db.example.com:5432/app", "postgresql:///app",
                    "mysql://user:password@host/db", "postgres://USER:PASSWORD@HOST:5432/DB"}))
          << "\n";
      break;
    case 4:
      d << "-----BEGIN " << r.pick({"RSA ", "EC ", ""}) << "PRIVATE KEY-----\n";
      d.neg("pem-stand-in", r.pick({"...", "REDACTED", "your private key here",
                                    "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC..."}))
          << "\n-----END PRIVATE KEY-----\n";
      break;
    case 5:
      d << "webhook: ";
      d.neg("placeholder",
            "https://hooks.slack.com/services/TXXXXXXXX/BXXXXXXXX/XXXXXXXXXXXXXXXXXXXXXXXX")
          << "\n";
      break;
    case 6:
      d << "aws_secret_access_key = ";
      d.neg("documentation-key", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY") << "\n";
      break;
    default:
      d << "SESSION_SECRET=";
      d.mark(Kind::secret, random) << "\n";
  }
}

// Secrets under the last word of a longer key, after a name and blanks, and
// given to commands by their flags.
inline void secretsUnderKeys(Doc& d, Rng& r) {
  const std::string generated = r.chars(kAlnum, 8) + r.digits(2) + r.chars(kAlnum, 8) +
                                r.digits(2) + r.chars(kAlnum, r.in(4, 16));
  const std::string hex = r.chars(kHex, 40);
  switch (r.in(0, 6)) {
    case 0:
      d << r.pick({"STRIPE_KEY", "GITHUB_PAT", "MAILGUN_PRIVATE", "AWS_ACCESS", "DatadogAppKey"})
        << "=";
      d.mark(Kind::secret, generated) << "\n";
      break;
    case 1:
      d << "mvn -B verify sonar:sonar -Dsonar.login=";
      d.mark(Kind::secret, hex) << " -Dsonar.host.url=https://sonar.example.com\n";
      break;
    case 2:
      d << r.pick({"heroku api key ", "twitter secret ", "slack bot token is ",
                   "the deploy tool wants --api-key "});
      d.mark(Kind::secret, generated) << "\n";
      break;
    case 3:
      d << "mysql -h db.example.com -u ";
      d.mark(Kind::username, r.pick({"okafor", "wchen", "jsmith"})) << " -p";
      d.mark(Kind::secret, "S3" + r.chars(kAlnum, 10)) << " app < dump.sql\n";
      break;
    case 4:
      d << "echo \"";
      d.mark(Kind::secret, generated) << "\" | docker login --username ";
      d.mark(Kind::username, "jdoe" + r.digits(2)) << " --password-stdin registry.example.com\n";
      break;
    case 5:
      d << "cache_key = \"user:" << r.digits(4) << ":profile\"\nprimary_key: ";
      d.neg("key-name", generated) << "\nidempotency_key: ";
      d.neg("uuid", looks::uuid(r)) << "\n";
      break;
    default:
      d << "the token expires in " << std::to_string(r.in(60, 86400))
        << " seconds; api key rotation due ";
      d.neg("date", looks::date(r)) << "\n";
  }
}

// User names given to commands, beside built-in accounts and variables.
inline void commandUsers(Doc& d, Rng& r) {
  const std::string user = r.pick({"jsmith", "mgarcia", "wchen", "priya", "lukas.m", "okafor"});
  switch (r.in(0, 6)) {
    case 0:
      d << "curl -u ";
      d.mark(Kind::username, user) << ":";
      d.mark(Kind::secret, r.chars(kAlnum, 12) + r.digits(2))
          << " https://api.example.com/v1/items\n";
      break;
    case 1:
      d << r.pick({"ssh ", "ssh -A ", "sftp "});
      d.mark(Kind::username, user) << "@";
      if (r.chance(50))
        d << "bastion.example.com\n";
      else
        d.mark(Kind::ipv4, "203.0.113." + std::to_string(r.in(10, 99))) << "\n";
      break;
    case 2:
      d << "scp build.tar.gz ";
      d.mark(Kind::username, user) << "@files.example.org:/srv/releases/\n";
      break;
    case 3:
      d << "sudo mount -t cifs //fs01/share /mnt/share -o username=";
      d.mark(Kind::username, user) << ",vers=3.0\n";
      break;
    case 4:
      d << "$ psql -U ";
      d.mark(Kind::username, user) << " -h db.example.com -d reports\n";
      break;
    case 5:
      d << "git clone https://";
      d.mark(Kind::username, user) << "@github.com/acme/app.git\n";
      break;
    default:
      d << "ssh root@";
      d.mark(Kind::ipv4, "203.0.113." + std::to_string(r.in(10, 99)))
          << " && psql -U postgres && docker login -u $CI_REGISTRY_USER\n";
  }
}

}  // namespace secretgenres

}  // namespace clipvane::quality
