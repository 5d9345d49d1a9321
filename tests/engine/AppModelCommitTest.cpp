// The commit of a safe paste, its result notice and badge, and the history.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "PasteFixture.h"
#include "Storage.h"

namespace clipvane {
namespace {

using testing::PasteFixture;
using Outcome = ActivityEntry::Outcome;

const QString twoEmails = "To ada@example.com and bob@example.org";
const QString cardAndEmails =
    "Card 4111 1111 1111 1111 for ada@example.com, bob@example.org, cy@example.net";
const QString twoCards = "4111 1111 1111 1111 and 5555 5555 5555 4444";

class CommitTest : public PasteFixture {
 protected:
  // A terminal outside the fixed list, known by its desktop entry's category.
  const RunningApp xterm = [] {
    RunningApp app{44, QStringLiteral("debian-xterm"), QStringLiteral("XTerm")};
    app.terminal = true;
    return app;
  }();
  void paste(const QString& text) {
    clipboardHolds(text);
    safePaste();
  }
};

TEST_F(CommitTest, OutcomesCountsAndMasks) {
  struct Case {
    QString text;
    std::optional<std::set<int>> keep;  // through the review; none: committed at once
    QString pasted;
    Outcome outcome;
    int cards, emails;  // hidden, the e-mails as [EMAIL_n]
    int kept;
  };
  const Case cases[] = {
      {twoEmails, std::nullopt, "To [EMAIL_1] and [EMAIL_2]", Outcome::hidden, 0, 2, 0},
      {cardAndEmails, std::nullopt, "Card [removed] for [EMAIL_1], [EMAIL_2], [EMAIL_3]",
       Outcome::blocked, 1, 3, 0},
      {twoEmails, std::set{0, 1}, twoEmails, Outcome::kept, 0, 0, 2},
      {twoEmails, std::set{1}, "To [EMAIL_1] and bob@example.org", Outcome::hidden, 0, 1, 1},
  };
  std::size_t entries = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted.toStdString());
    VaultStore::clear();
    pasted.clear();
    if (c.keep) {
      openReview(c.text).paste(*c.keep);
      settle();
    } else {
      set(&AppSettings::autoMask, true);
      paste(c.text);
    }
    EXPECT_EQ(pasted, QStringList{c.pasted});
    const auto stored = history(++entries);
    ASSERT_EQ(stored.size(), entries);
    const ActivityEntry& e = stored.back();
    EXPECT_EQ(e.outcome, c.outcome);
    std::map<Kind, int> counts;
    std::optional<std::vector<std::u16string>> masks;
    if (c.cards) counts[Kind::card] = c.cards;
    if (c.emails) counts[Kind::email] = c.emails;
    if (c.emails) masks.emplace();
    for (int n = 1; n <= c.emails; ++n)
      masks->push_back(QString("[EMAIL_%1]").arg(n).toStdU16String());
    EXPECT_EQ(e.counts, counts);
    EXPECT_EQ(e.kept, c.kept);
    EXPECT_EQ(e.masks, masks);
    EXPECT_EQ(e.place, u"Code");
    EXPECT_EQ(e.placeKind, ActivityEntry::PlaceKind::app);
    EXPECT_EQ(model().activity(), stored);
  }
}

TEST_F(CommitTest, TwoQuickCommitsReachTheHistoryInOrder) {
  clipboardHolds("first ada@example.com");
  model().safePaste(AppModel::Trigger::hotkey);
  ASSERT_TRUE(testing::waitUntil([&] { return pasted.size() == 1; }));
  clipboardHolds("second bob@example.org and cy@example.net");
  model().safePaste(AppModel::Trigger::hotkey);  // while the first one's history write may run
  const auto stored = history(2);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].hiddenCount(), 1);
  EXPECT_EQ(stored[1].hiddenCount(), 2);
}

TEST_F(CommitTest, ResultNoticesAndTheirActions) {
  struct Case {
    QString text;
    bool trusted, pasteToast;
    QString toast;  // empty: none
    QString action;
  };
  const Case cases[] = {
      {cardAndEmails, true, true, "Card number blocked", "Review"},  // one locked among masked
      {twoCards, true, true, "2 items blocked", "Review"},           // two locked of one label
      {cardAndEmails, true, false, "Card number blocked", "Review"},
      {"mail ada@example.com", true, true, "1 item masked", "Undo"},
      {twoEmails, true, true, "2 items masked", "Undo"},
      {twoEmails, true, false, "", ""},
      {twoEmails, false, true, "Masked, press Ctrl+V", ""},  // no permission
      {twoEmails, false, false, "Masked, press Ctrl+V", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast.toStdString() + (c.pasteToast ? "" : ", notices off"));
    set(&AppSettings::pasteToast, c.pasteToast);
    ports.keyboard.trusted = c.trusted;
    ports.panels.toasts.clear();
    paste(c.text);
    EXPECT_EQ(ports.panels.texts(), c.toast.isEmpty() ? QStringList{} : QStringList{c.toast});
    if (ports.panels.toasts.empty()) continue;
    const auto& action = ports.panels.toasts[0].toast.action;
    EXPECT_EQ(action ? action->title : QString(), c.action);
  }

  // Review opens the newest entry.
  ports.keyboard.trusted = true;
  paste(cardAndEmails);
  fakes::journal().clear();
  ports.panels.pressAction();
  EXPECT_EQ(fakes::journal(), QStringList{"activity 1"});
}

TEST_F(CommitTest, WithoutThePermissionTheNoticeNamesTheDestinationsPasteKey) {
  ports.keyboard.trusted = false;
  struct Case {
    RunningApp front;
    QString toast;
  };
  const Case cases[] = {
      {editor, "Masked, press Ctrl+V"},
      {terminal, "Masked, press Ctrl+Shift+V"},
      {xterm, "Masked, press Ctrl+Shift+V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front.name.toStdString());
    ports.workspace.frontmost = c.front;
    ports.panels.toasts.clear();
    paste(twoEmails);
    EXPECT_EQ(ports.panels.texts(), QStringList{c.toast});
  }
}

TEST_F(CommitTest, UndoSendsCtrlZOrBeeps) {
  struct Case {
    bool trustedAtUndo;
    RunningApp front;
    bool key;
  };
  const Case cases[] = {
      {true, editor, true},
      {false, editor, false},   // permission gone
      {true, terminal, false},  // Ctrl+Z would suspend the program running in a terminal
      {true, xterm, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front.name.toStdString() + (c.trustedAtUndo ? "" : ", no permission"));
    ports.keyboard.trusted = true;
    ports.workspace.frontmost = editor;
    paste("mail ada@example.com");
    ASSERT_EQ(ports.panels.lastText(), "1 item masked");
    ports.keyboard.events.clear();
    const int beeps = ports.workspace.beeps;
    ports.keyboard.trusted = c.trustedAtUndo;
    ports.workspace.frontmost = c.front;
    ports.panels.pressAction();
    EXPECT_EQ(ports.workspace.beeps, beeps + (c.key ? 0 : 1));
    ASSERT_EQ(ports.keyboard.events.size(), c.key ? 2u : 0u);
    if (c.key) {
      EXPECT_EQ(ports.keyboard.events[0].keyCode, KeyCode::z);
      EXPECT_EQ(ports.keyboard.events[0].modifiers, Modifier::control);
    }
  }
}

TEST_F(CommitTest, ReduceMotionKeepsOnlyTheBlockedBadge) {
  paste(twoEmails);
  EXPECT_TRUE(model().pastedFlash());
  ASSERT_TRUE(testing::waitUntil([&] { return !model().pastedFlash(); }));

  ports.workspace.reduceMotionOn = true;
  paste(twoEmails);
  EXPECT_FALSE(model().pastedFlash());
  paste(cardAndEmails);
  EXPECT_TRUE(model().blockedFlash());
  EXPECT_TRUE(testing::waitUntil([&] { return !model().blockedFlash(); }));
}

TEST_F(CommitTest, AVaultFailureShowsTheErrorAndPastesNothing) {
  // A key that cannot be read for now: not damaged, never set aside.
  std::filesystem::create_directories(Paths::ensureDirectory() / "vault.key");
  paste(twoEmails);
  ASSERT_EQ(ports.windows.alerts.size(), 1u);
  EXPECT_TRUE(ports.windows.alerts[0].message.contains("vault"));
  EXPECT_TRUE(pasted.isEmpty());
  EXPECT_EQ(ports.clipboard.string(), twoEmails);
  EXPECT_FALSE(ports.panels.texts().contains("2 items masked"));
  EXPECT_FALSE(model().pastedFlash());
  EXPECT_FALSE(model().safePasteWaiting());
  EXPECT_TRUE(history(0).empty());
}

TEST_F(CommitTest, ADamagedVaultIsSetAsideAndThePasteGoesOn) {
  std::ofstream(Paths::ensureDirectory() / "vault.key", std::ios::binary) << "short";
  paste(twoEmails);
  EXPECT_EQ(pasted, QStringList{"To [EMAIL_1] and [EMAIL_2]"});
  EXPECT_TRUE(ports.windows.alerts.empty());
  EXPECT_EQ(ports.panels.lastText(),
            "Damaged vault set aside: earlier originals can’t be restored");
  EXPECT_TRUE(std::filesystem::exists(Paths::directory() / "vault.key.bad"));
  EXPECT_EQ(history(1).size(), 1u);
}

TEST_F(CommitTest, ADestinationChangeDuringTheVaultUpdateCancels) {
  const ReviewSession review = openReview(twoEmails);
  {
    testing::PoolBlocker busy;
    review.paste({});
    EXPECT_TRUE(model().safePasteWaiting());
    ports.workspace.frontmost = terminal;
  }
  settle();
  EXPECT_EQ(ports.panels.lastText(), "Paste cancelled");
  EXPECT_TRUE(pasted.isEmpty());
  EXPECT_FALSE(model().safePasteWaiting());
  EXPECT_TRUE(history(0).empty());
  EXPECT_EQ(VaultStore::read(3600).entries.size(), 2u);  // what was recorded stays
}

// With partial masks as labels a short label stands inside longer ones: the
// card code's "•••" inside every address mask, a first address's mask inside
// the numbered mask of a second one. Each entry keeps its own labels and
// copies its own originals; a reply quoting both numbered forms restores each.
TEST_F(CommitTest, EachEntryKeepsExactlyItsOwnPartialMaskLabels) {
  set(&AppSettings::labelStyle, Vault::LabelStyle::mask);
  const auto reviewed = [&](const QString& text) {
    openReview(text).paste({});
    settle();
  };
  using Masks = std::optional<std::vector<std::u16string>>;
  const auto originalsOf = [&](const ActivityEntry& e) {
    std::vector<QString> placeholders;
    for (const auto& m : e.masks.value_or(std::vector<std::u16string>{}))
      placeholders.push_back(QString::fromStdU16String(m));
    return model().originals(placeholders);
  };

  reviewed("Contact me at jane.doe@example.com");
  reviewed("Write to bob@example.com");
  reviewed("Card 4111 1111 1111 1111 cvv 123 to john@example.com");
  auto stored = history(3);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].masks, Masks({u"j•••@e•••.com"}));
  EXPECT_EQ(stored[2].masks, Masks({u"j•••@e•••.com #2"}));
  EXPECT_EQ(originalsOf(stored[2]), QString("john@example.com"));
  EXPECT_EQ(originalsOf(stored[0]), QString("jane.doe@example.com"));

  clipboardHolds("Ask j•••@e•••.com #2, cc j•••@e•••.com");
  model().restoreClipboard(false);
  settle();
  EXPECT_EQ(ports.clipboard.string(), "Ask john@example.com, cc jane.doe@example.com");

  // A card code masked rather than removed.
  changeSettings([](AppSettings& s) { s.detection.kindActions[Kind::cvv] = PasteAction::quiet; });
  reviewed("Card 4111 1111 1111 1111 cvv 123");
  reviewed(
      "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n"
      "-----END OPENSSH PRIVATE KEY-----\nmail carol@example.net");
  stored = history(5);
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[3].masks, Masks({u"•••"}));
  EXPECT_EQ(stored[4].masks, Masks({u"c•••@e•••.net"}));
  EXPECT_EQ(originalsOf(stored[4]), QString("carol@example.net"));
}

// The paste key goes only once the other clients have taken in the write, and
// not at all when another copy came meanwhile (it would paste that copy):
// the result is told only then, and a key that never went is a failed paste
// that leaves no trace.
TEST_F(CommitTest, TheResultWaitsForThePasteKeyAndAKeyNeverSentIsAFailedPaste) {
  struct Case {
    const char* name;
    QString text;
    bool newerCopy;  // another application copies before the key can go
    QString toast;   // the one notice in the end
    std::size_t entries;
  };
  const Case cases[] = {
      {"masked, sent", twoEmails, false, "2 items masked", 1},
      {"masked, another copy first", twoEmails, true, "Paste failed", 0},
      {"blocked, another copy first", cardAndEmails, true, "Paste failed", 0},
      {"nothing found, another copy first", "lunch at noon", true, "Paste failed", 0},
  };
  ports.clipboard.holdSettling = true;
  std::size_t entries = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ports.panels.toasts.clear();
    ports.keyboard.events.clear();
    paste(c.text);
    EXPECT_TRUE(ports.panels.texts().isEmpty()) << "nothing is told before the key goes";
    EXPECT_TRUE(model().safePasteWaiting() || c.text == "lunch at noon");
    if (c.newerCopy) ports.clipboard.userCopies("the newer copy");
    ports.clipboard.settle();
    settle();
    EXPECT_EQ(ports.panels.texts(), QStringList{c.toast});
    EXPECT_EQ(ports.keyboard.events.size(), c.newerCopy ? 0u : 2u);
    EXPECT_EQ(model().pastedFlash(), !c.newerCopy);
    EXPECT_FALSE(model().blockedFlash());
    EXPECT_FALSE(model().safePasteWaiting());
    entries += c.entries;
    EXPECT_EQ(history(entries).size(), entries);
    if (c.newerCopy) {
      EXPECT_EQ(ports.clipboard.string(), "the newer copy");
    }
    testing::waitUntil([&] { return !model().pastedFlash(); });
  }
}

// A paste counts once the destination has fetched the text: one that never
// fetched it (a terminal whose paste key pastes nothing) got nothing, so it
// says so, records nothing and offers no Undo.
TEST_F(CommitTest, APasteCountsOnlyOnceTheDestinationFetchedIt) {
  ports.destinationReadsOnPaste = false;
  Pasteboard::restoreLimit() = 1.5;
  struct Case {
    const char* name;
    int fetchAfterMs;  // -1: never
    QString toast;
    std::size_t entries;
  };
  const Case cases[] = {
      {"never fetched", -1, "Paste failed", 0},
      {"fetched late", 700, "2 items masked", 1},
  };
  std::size_t entries = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ports.panels.toasts.clear();
    paste(twoEmails);
    ASSERT_EQ(pasted.size(), 1);
    pasted.clear();
    if (c.fetchAfterMs >= 0) {
      testing::runFor(c.fetchAfterMs);
      EXPECT_TRUE(ports.panels.texts().isEmpty()) << "nothing is told before the fetch";
      EXPECT_TRUE(model().safePasteWaiting());
      ports.clipboard.destinationReads();
    }
    ASSERT_TRUE(testing::waitUntil([&] { return !ports.panels.texts().isEmpty(); }, 4000));
    settle();
    EXPECT_EQ(ports.panels.texts(), QStringList{c.toast});
    EXPECT_EQ(ports.panels.toasts.back().toast.action.has_value(), c.entries > 0);  // Undo
    EXPECT_FALSE(model().safePasteWaiting());
    entries += c.entries;
    EXPECT_EQ(history(entries).size(), entries);
    // The user's clipboard is back either way.
    EXPECT_TRUE(testing::waitUntil([&] { return ports.clipboard.string() == twoEmails; }, 4000));
    testing::waitUntil([&] { return !model().pastedFlash(); });
  }
}

TEST(AppModelPhrase, LabelsAsRunningText) {
  struct Case {
    QString label, phrase;
    int count;
    QString counted;
  };
  const Case cases[] = {
      {"API key", "API key", 3, "3 API keys"},
      {"IPv4 address", "ipv4 address", 2, "2 ipv4 addresses"},
      {"Email", "email", 1, "1 email"},
      {"Address", "address", 2, "2 addresses"},
      {"Custom terms", "custom terms", 2, "2 custom terms"},
      {"Email", "email", 0, "0 emails"},
      {"  Database   URL ", "database URL", 2, "2 database URLs"},
      {"ID", "ID", 2, "2 IDs"},
      {"A", "a", 2, "2 as"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppModel::phrase(c.label), c.phrase) << c.label.toStdString();
    EXPECT_EQ(AppModel::counted(c.count, c.label), c.counted) << c.label.toStdString();
  }
}

TEST_F(CommitTest, HiddenTodayCountsOnlyTodaysMaskedAndBlockedValues) {
  auto entry = [&](Date date, Outcome outcome, int emails) {
    ActivityEntry e;
    e.date = date;
    e.outcome = outcome;
    if (emails) e.counts[Kind::email] = emails;
    e.counts[Kind::card] = 1;
    return e;
  };
  const Date midnight = at(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
  model().setActivity({
      entry(now, Outcome::hidden, 2),                                 // 3
      entry(now, Outcome::blocked, 0),                                // 1
      entry(now, Outcome::kept, 4),                                   // kept: none
      entry(midnight, Outcome::hidden, 1),                            // 2
      entry(midnight - std::chrono::seconds(1), Outcome::hidden, 5),  // yesterday
  });
  EXPECT_EQ(model().hiddenToday(), 6);
}

}  // namespace
}  // namespace clipvane

namespace clipvane {
namespace {

// A history that cannot take the new entry (the file may grow no further
// here) leaves the list as the file holds it, never empty.
TEST_F(CommitTest, AFailedHistoryAppendReloadsTheListFromTheFile) {
  std::vector<ActivityEntry> earlier;
  for (int i = 0; i < 40; ++i) {
    ActivityEntry e;
    e.date = now - std::chrono::minutes(i + 1);
    e.place = u"Earlier";
    e.counts[Kind::email] = 1;
    e.masks = std::vector<std::u16string>{u"[EMAIL_1]"};
    earlier = ActivityStore::append(e);
  }
  const auto size = std::filesystem::file_size(home.path().toStdString() + "/activity.json");
  ASSERT_GT(size, 4096u) << "larger than the vault will be";
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  const auto before = ::signal(SIGXFSZ, SIG_IGN);
  set(&AppSettings::autoMask, true);
  rlimit capped = was;
  capped.rlim_cur = rlim_t(size);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &capped), 0);
  paste("To ada@example.com");
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::signal(SIGXFSZ, before);
  ASSERT_EQ(pasted, QStringList{"To [EMAIL_1]"}) << "the paste itself went through";
  EXPECT_EQ(ActivityStore::read(), earlier);
  EXPECT_EQ(model().activity(), earlier);
}

}  // namespace
}  // namespace clipvane
