// API keys told by their issuer's documented prefix, length and alphabet,
// and the words, identifiers and stand-ins that begin like them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetectedValues.h"

using namespace clipvane;
using namespace clipvane::testing;

namespace {

struct Issued {
  const char* issuer;
  std::string key;
};

std::vector<Issued> documentedKeys() {
  const std::string uuid = body(8, kHex) + "-" + body(4, kHex, 2) + "-4" + body(3, kHex, 3) + "-a" +
                           body(3, kHex, 4) + "-" + body(12, kHex, 5);
  return {
      {"AWS STS bearer token", "ABIA" + body(16, kUpperDigits)},
      {"Docker Hub", "dckr_pat_" + body(27, kToken)},
      {"Docker Hub organisation", "dckr_oat_" + body(32, kToken)},
      {"Vault service", "hvs.CAESI" + body(86, kToken)},
      {"Vault batch", "hvb.AAAAAQ" + body(140, kToken)},
      {"Vault before 1.10", "s." + body(24, kAlnum, 11)},
      {"Terraform Cloud", body(14, kAlnum) + ".atlasv1." + body(67, kAlnum, 3)},
      {"Mapbox secret", "sk.eyJ1IjoiamRvZSIsImEiOiJjbGV4YW1wMTIzIn0." + body(22, kToken, 4)},
      {"Mailchimp", body(32, kHex) + "-us21"},
      {"Brevo", "xkeysib-" + body(64, kHex) + "-" + body(16, kAlnum)},
      {"SonarQube", "squ_" + body(40, kHex)},
      {"RubyGems", "rubygems_" + body(48, kHex)},
      {"NuGet", "oy2" + body(43, kLowerAlnum)},
      {"crates.io", "cio" + body(32, kAlnum)},
      {"Clojars", "CLOJARS_" + body(60, kHex)},
      {"JFrog", "AKCp" + body(69, kAlnum)},
      {"CircleCI", "CCIPAT_" + body(22, kAlnum) + "_" + body(40, kHex)},
      {"Buildkite", "bkua_" + body(40, kHex)},
      {"Tailscale", "tskey-auth-k" + body(10, kAlnum) + "CNTRL-" + body(33, kAlnum, 9)},
      {"1Password", "ops_eyJzaWduSW5BZGRyZXNzIjoibXkuMXBhc3N3b3JkLmNvbSIs" + body(300, kAlnum)},
      {"Shippo", "shippo_live_" + body(40, kHex)},
      {"EasyPost", "EZAK" + body(54, kAlnum)},
      {"Duffel", "duffel_test_" + body(43, kToken)},
      {"Flutterwave", "FLWSECK-" + body(32, kHex) + "-X"},
      {"Razorpay", "rzp_live_" + body(14, kAlnum)},
      {"Plaid", "access-production-" + uuid},
      {"Braintree", "access_token$production$" + body(16, kLowerAlnum) + "$" + body(32, kHex)},
      {"Mollie", "live_" + body(30, kAlnum)},
      {"WooCommerce", "cs_" + body(40, kHex)},
      {"Airtable", "pat" + body(14, kAlnum) + "." + body(64, kHex)},
      {"Dropbox", "sl.B" + body(138, kToken)},
      {"Contentful", "CFPAT-" + body(43, kToken)},
      {"PostHog", "phx_" + body(43, kAlnum)},
      {"Prefect", "pnu_" + body(36, kAlnum)},
      {"PlanetScale", "pscale_tkn_" + body(43, kToken)},
      {"LangSmith", "lsv2_pt_" + body(32, kHex) + "_" + body(10, kHex)},
      {"MailerSend", "mlsn." + body(64, kHex)},
      {"Alibaba Cloud", "LTAI" + body(20, kAlnum)},
      {"Tencent Cloud", "AKID" + body(32, kAlnum)},
      {"Cloudflare Origin CA", "v1.0-" + body(24, kHex) + "-" + body(146, kHex)},
      {"Fly.io", "fm2_" + body(180, kAlnum)},
      {"Render", "rnd_" + body(32, kAlnum)},
      {"Octopus Deploy", "API-" + body(27, kUpperDigits)},
      {"Sourcegraph", "sgp_" + body(40, kHex)},
      {"Dynatrace", "dt0c01." + body(24, kUpperDigits) + "." + body(64, kUpperDigits)},
      {"Asana", "2/1204567890123/1204567890456:" + body(32, kHex)},
      {"Notion", "secret_" + body(43, kAlnum)},
      {"ElevenLabs", "sk_" + body(48, kHex)},
      {"Firebase server key", "AAAA" + body(7, kToken) + ":APA91b" + body(134, kToken)},
      {"X bearer token", std::string(21, 'A') + "MLheAAAAAAA0%2BuSeid%2BU" + body(70, kAlnum)},
      {"Grafana (base64 JSON)",
       "eyJrIjoiWGs5dkIybVFwTDdyVDR3WjhuWWMzSGRGNmpHczEiLCJuIjoiY2kiLCJpZCI6MX0="},
      {"Supabase", "sb_secret_" + body(32, kToken)},
      {"Atlassian Bitbucket app password", "ATBB" + body(32, kAlnum)},
      {"GitLab runner registration", "GR1348941" + body(20, kToken)},
      {"Hugging Face organisation", "api_org_" + body(34, kAlnum)},
      {"HubSpot private app", "pat-na1-" + uuid},
      {"Adafruit IO", "aio_" + body(28, kAlnum)},
      {"Typeform", "tfp_" + body(44, kToken)},
      {"Azure DevOps", body(52, kAlnum) + body(24, kLowerAlnum, 3) + "AZDO" + body(4, kAlnum, 5)},
      {"Google refresh token", "1//0" + body(99, kToken, 6)},
  };
}

}  // namespace

TEST(IssuerKeys, DocumentedFormatsAreFoundWhole) {
  for (const auto& [issuer, key] : documentedKeys()) {
    for (const std::string& text :
         {"TOKEN=" + key + "\n", "{\"key\": \"" + key + "\"}", "use " + key + " here"}) {
      EXPECT_EQ(valuesOf(Kind::apiKey, text), std::vector<std::string>{key})
          << issuer << ": " << describe(detected(text));
    }
  }
}

TEST(IssuerKeys, WebhookAddressesOfChatServices) {
  const std::string guid = "3f9a8c7d-6e5b-4a3f-9e1d-0c9b8a7f6e5d";
  const std::vector<std::string> hooks = {
      "https://acme.webhook.office.com/webhookb2/" + guid + "@" + guid + "/IncomingWebhook/" +
          body(32, kHex) + "/" + guid,
      "https://chat.googleapis.com/v1/spaces/AAAA" + body(7, kAlnum) +
          "/messages?key=AIzaSyDdI0hCZtE6vySjMm-WEfRq3CPzqKqqsHI&token=" + body(43, kToken) + "%3D",
      "https://hooks.zapier.com/hooks/catch/1234567/" + body(7, kLowerAlnum) + "/",
  };
  for (const auto& hook : hooks)
    EXPECT_EQ(valuesOf(Kind::apiKey, "curl -X POST " + hook + " -d @msg.json"),
              std::vector<std::string>{hook})
        << describe(detected(hook));
  // The services' other pages are no keys.
  for (const char* page : {"https://acme.webhook.office.com/", "https://hooks.zapier.com/app/home",
                           "https://chat.googleapis.com/v1/spaces/AAAAx/messages"})
    EXPECT_EQ(valuesOf(Kind::apiKey, page), std::vector<std::string>{}) << page;
}

TEST(IssuerKeys, LookAlikesOfTheNewFormats) {
  const std::vector<std::string> texts = {
      // Words and identifiers that begin like a prefix.
      "secret_key_base = Rails.application.credentials.secret_key_base",
      "def test_user_can_reset_password_with_valid_token(self):",
      "live_reload: true, access-control-allow-origin: *",
      "path.join(root, 'pattern.test'); session.set(key)",
      "see s. 12 of the act and v1.0-beta of the spec",
      "terraform {} # module.vpc.atlasv1 is not a token",
      "cio",
      "squ_short",
      "pnu_ is the prefix of Prefect user keys",
      // Right prefix, wrong length or alphabet.
      ("dckr_pat_" + body(12, kToken)),
      ("squ_" + body(40, kUpperDigits)),
      ("rubygems_" + body(47, kHex)),
      ("FLWSECK-" + body(32, kHex) + "-Y"),
      ("access-production-" + body(36, kHex)),
      // Stand-ins of the documentation and placeholders.
      "DOCKER_TOKEN=dckr_pat_xxxxxxxxxxxxxxxxxxxxxxxxxxx",
      "VAULT_TOKEN=hvs.000000000000000000000000",
      "MAILCHIMP=00000000000000000000000000000000-us1",
      "Mapbox: sk.eyJub3QiOiJhIHVzZXIifQ.abcdefghijklmnopqrstuv",
      // Base64 JSON that holds no credential.
      "eyJ0eXAiOiJub3RoaW5nIiwibmFtZSI6ImNvbmZpZyJ9",
      // Hexadecimal words of other lengths before "-us".
      "build 3f9a8c7d6e5b4a3f2e1d0c9b8a7f6e5-us1 and 4f9a8c7d-us21",
  };
  for (const std::string& text : texts)
    EXPECT_EQ(valuesOf(Kind::apiKey, text), std::vector<std::string>{})
        << text << " -> " << describe(detected(text));
}
