// User names that commands carry: "curl -u user:…", "ssh user@host",
// "mount -o username=…", and the built-in accounts and placeholders that are
// no one's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DetectedValues.h"

using namespace clipvane;
using namespace clipvane::testing;

TEST(CommandUsers, OptionsOfCommands) {
  expectValues(
      Kind::username,
      {
          {"curl -u jsmith:Sup3rS3cret! https://api.example.com/v1/items", {"jsmith"}},
          {"curl --user \"kwilliams:Tr0ub4dor&3\" https://api.example.com", {"kwilliams"}},
          {"mount -t cifs //fs01/share /mnt -o username=rpatel,password=Xk9vB2mQpL7r", {"rpatel"}},
          {"sudo mount.cifs //srv/data /mnt/data -o user=tnguyen,domain=CORP", {"tnguyen"}},
          // Options of any command, and of a line that does not start with it.
          {"then sshfs files:/srv /mnt -o username=tkowalski,port=2222", {"tkowalski"}},
          {"then backup-tool --user=jbrown --dry-run", {"jbrown"}},
          {"connect(user=current, timeout=5)", {}},
          {"mysql -u dbadmin -h db.example.com app", {"dbadmin"}},
          {"mysql --user=jbrown --password=Xk9vB2mQpL7r app", {"jbrown"}},
          {"$ psql -U analyst_kate -h db.example.com app", {"analyst_kate"}},
          {"docker login -u jdoe123 registry.example.com", {"jdoe123"}},
          {"smbclient //server/share -U CORP\\alice.w%Xk9vB2mQpL7r", {"alice.w"}},
          {"runas /user:CORP\\bsmith cmd", {"bsmith"}},
          {"xfreerdp /v:10.0.0.9 /u:mlopez /p:Xk9vB2mQpL7r", {"mlopez"}},
          {"ldapsearch -x -D \"uid=jdoe,ou=people,dc=example,dc=com\" -W", {"jdoe"}},
          {"ssh -l kpatel bastion.example.com", {"kpatel"}},
          {"sqlplus scott/Tig3rPw9@orcl", {"scott"}},
          {"cd /srv/app && curl -u hmueller:Xk9vB2mQpL7r https://ci.example.com/api", {"hmueller"}},
      });
}

// A command quoted in a sentence, after a prompt or with its host or URL
// after the user; the options that take no user and a flag named in prose.
TEST(CommandUsers, CommandsInsideALine) {
  expectValues(Kind::username, {
                                   {"Try `mysql -u jsmith -p` to connect.", {"jsmith"}},
                                   {"then run: ssh -l kpatel gw.example.com", {"kpatel"}},
                                   {"e.g. curl -u bob https://api.example.com", {"bob"}},
                                   {"You can use \"ssh -l rlee host\" for that.", {"rlee"}},
                                   {"user@host:~$ psql -U lnguyen mydb", {"lnguyen"}},
                                   {"rsync -e \"ssh -l svc_sync\" a/ b:/srv", {"svc_sync"}},
                                   {"sudo -u kbrown bash", {"kbrown"}},
                                   {"Use the curl -u flag to pass credentials.", {}},
                                   {"Pass ssh -l with the login name.", {}},
                                   {"The mysql -u option takes a user name.", {}},
                                   {"sort -u names.txt | tar -u file.tar", {}},
                                   {"Try `mysql -u <user> -p` first.", {}},
                               });
}

// The first word of a line decides whether it runs a command: any case, a
// path before the name, a long word, a tab or a no-break space after it, a
// short line with more text after it, and words that only start like one.
TEST(CommandUsers, TheFirstWordOfALine) {
  expectValues(
      Kind::username,
      {
          {"CURL -u mkovacs:Xk9vB2mQpL7r https://api.example.com", {"mkovacs"}},
          {"/usr/bin/curl -u tlindqvist:Xk9vB2mQpL7r https://x.example.com", {"tlindqvist"}},
          {"C:\\Tools\\PsExec.exe \\\\srv -u rvance -p Xk9vB2mQ cmd", {"rvance"}},
          {"clickhouse-client --user=dfarouk --host db.example.com", {"dfarouk"}},
          {"opt-tools-current-bin/curl -u ebakker https://x.example.com", {"ebakker"}},
          {"2024-03-14T09:26:00Z runas /user:CORP\\jdoe cmd", {}},
          {"ssh\t-l okafor gw.example.com", {"okafor"}},
          {"ssh\u00a0-l mbrennan gw.example.com", {"mbrennan"}},
          {"notes\nssh -l hsato gw\nand some more text after the line", {"hsato"}},
          {"notes\nssh -l hsato", {"hsato"}},
          {"curls -u jdoe https://a.example.com\nsshx -l jdoe gw.example.com", {}},
          {"curl, -u jdoe https://a.example.com", {}},
      });
}

TEST(CommandUsers, RemoteLoginsAndAddresses) {
  expectValues(Kind::username, {
                                   {"ssh jdoe@bastion.example.com", {"jdoe"}},
                                   {"ssh -i ~/.ssh/id_rsa mgarcia@203.0.113.10", {"mgarcia"}},
                                   {"scp report.pdf akumar@files.example.org:/srv/", {"akumar"}},
                                   {"rsync -av ./ lchen@backup.example.net:/data", {"lchen"}},
                                   {"git clone https://jdoe@github.com/acme/app.git", {"jdoe"}},
                                   {"ftp://anna.k@ftp.example.com/pub", {"anna.k"}},
                               });
  // On an internal host the account is a user name and the host an internal address.
  EXPECT_EQ(detected("ssh jdoe@build01.corp uptime"),
            (Found{{Kind::username, "jdoe"}, {Kind::internalUrl, "build01.corp"}}));
}

TEST(CommandUsers, BuiltInAccountsVariablesAndPlaceholders) {
  expectValues(Kind::username,
               {
                   {"ssh root@203.0.113.10", {}},
                   {"ssh git@github.com", {}},
                   {"ssh ubuntu@ec2-3-4-5-6.compute-1.amazonaws.com", {}},
                   {"psql -U postgres -d app", {}},
                   {"mysql -u root -p", {}},
                   {"curl -u $USER:$PASS https://api.example.com", {}},
                   {"docker login -u \"$CI_REGISTRY_USER\" -p \"$CI_REGISTRY_PASSWORD\"", {}},
                   {"ssh user@host", {}},
                   {"ssh <user>@<host>", {}},
                   {"git clone https://x-access-token:$TOKEN@github.com/org/repo.git", {}},
                   {"git clone https://oauth2@gitlab.com/group/project.git", {}},
                   {"sudo -u jenkins bash", {}},
                   {"mail ann@example.com < report.txt", {}},
                   {"Use ssh -l to set the login name.", {}},
                   {"docker run -p 8080:80 -u 1000 nginx", {}},
               });
}
