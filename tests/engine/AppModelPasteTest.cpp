// The safe paste from its trigger to the choice between a plain paste, the
// review and a commit.
#include "AICheck.h"
#include "PasteFixture.h"
#include "Storage.h"
#include "Vault.h"

namespace clipvane {
namespace {

using testing::PasteFixture;
using Trigger = AppModel::Trigger;

const QString oneEmail = "Write to ada@example.com today";
const QString emailAndCard = "Mail ada@example.com, card 4111 1111 1111 1111, thanks";
const QString privateKey =
    "-----BEGIN OPENSSH PRIVATE KEY-----\n"
    "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\n"
    "-----END OPENSSH PRIVATE KEY-----";
const QByteArray thistlewood =
    R"({"items":[{"kind":"personName","value":"Zebediah Thistlewood"}]})";

class SafePasteTest : public PasteFixture {};

TEST_F(SafePasteTest, WhatNeedsNoMaskingPastesUnchangedOrBeeps) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::optional<QString> pasted;  // none: nothing pasted
    int beeps;
    bool asItStands;  // the clipboard keeps its mark or its files: it is not written again
  };
  const Case cases[] = {
      {"protection off", [&] { set(&AppSettings::protect, false); }, privateKey, 0, false},
      {"paused",
       [&] { set(&AppSettings::pausedUntil, std::optional(now + std::chrono::hours(1))); },
       privateKey, 0, false},
      {"concealed",
       [&] {
         ports.clipboard.userCopiesItems(
             {{{fakes::plainText, privateKey.toUtf8()}, {Pasteboard::concealedType, "1"}}});
       },
       privateKey, 0, true},
      {"password manager",
       [&] {
         ports.clipboard.userCopiesItems(
             {{{fakes::plainText, privateKey.toUtf8()}, {Pasteboard::passwordHintType, "secret"}}});
       },
       privateKey, 0, true},
      {"files", [&] { ports.clipboard.userCopiesItems(fakes::fileCopy()); },
       "file:///home/ada/report.pdf", 0, true},
      {"no text", [&] { ports.clipboard.userCopiesItems(fakes::imageCopy()); }, std::nullopt, 1,
       false},
      {"empty text", [&] { clipboardHolds(""); }, std::nullopt, 0, false},
      {"nothing found", [&] { clipboardHolds("Nothing to see here."); }, "Nothing to see here.", 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeSettings([](AppSettings& s) {
      s.protect = true;
      s.pausedUntil.reset();
    });
    clipboardHolds(privateKey);
    c.arrange();
    pasted.clear();
    const int writes = ports.clipboard.writes, beeps = ports.workspace.beeps;
    safePaste();
    EXPECT_EQ(pasted, c.pasted ? QStringList{*c.pasted} : QStringList{});
    EXPECT_EQ(ports.workspace.beeps, beeps + c.beeps);
    EXPECT_TRUE(ports.panels.toasts.empty());
    EXPECT_TRUE(ports.panels.reviews.empty());
    if (c.asItStands) {
      EXPECT_EQ(ports.clipboard.writes, writes);
      EXPECT_TRUE(Pasteboard::isLeftAlone());
    }
  }
  EXPECT_TRUE(history(0).empty());
}

TEST_F(SafePasteTest, ASecondTriggerWhileOneIsInFlightIsIgnored) {
  set(&AppSettings::aiCheck, true);
  systemPorts.model.close();  // the model keeps the first paste waiting
  clipboardHolds(oneEmail);
  model().safePaste(Trigger::hotkey);
  ASSERT_TRUE(model().safePasteWaiting());
  const int dismissals = ports.panels.dismissAlls;
  model().safePaste(Trigger::menu);
  EXPECT_EQ(ports.panels.dismissAlls, dismissals);  // not even the popups were touched
  EXPECT_EQ(ports.panels.texts(), QStringList{"Checking on device"});
  EXPECT_TRUE(ports.panels.toasts.back().sticky);

  systemPorts.model.open();
  ASSERT_TRUE(testing::waitUntil([&] { return !pasted.isEmpty(); }));
  settle();
  EXPECT_EQ(pasted.size(), 1);
  EXPECT_FALSE(model().safePasteWaiting());
}

TEST_F(SafePasteTest, AFinishedModelCheckOfTheSameTextIsUsedWithoutWaiting) {
  set(&AppSettings::aiCheck, true);
  const QString text = "Please call Zebediah Thistlewood about it.";
  systemPorts.model.answer = [](const LocalModelPort::ChatRequest&) { return thistlewood; };
  AICheck::shared().check(text);
  ASSERT_TRUE(
      testing::waitUntil([&] { return AICheck::shared().finishedSpans(text).has_value(); }));
  const int chats = systemPorts.model.chats;
  clipboardHolds(text);
  safePaste();
  EXPECT_FALSE(ports.panels.texts().contains("Checking on device"));
  EXPECT_EQ(systemPorts.model.chats, chats);
  ASSERT_EQ(pasted.size(), 1);
  EXPECT_FALSE(pasted[0].contains("Zebediah Thistlewood"));
}

TEST_F(SafePasteTest, TheModelsAnswerCountsOnlyWhileTheCheckStaysOn) {
  systemPorts.model.answer = [](const LocalModelPort::ChatRequest&) { return thistlewood; };
  for (const bool switchedOff : {false, true}) {  // while the paste waits for the answer
    SCOPED_TRACE(switchedOff);
    set(&AppSettings::aiCheck, true);
    const QString text = QString("Ask Zebediah Thistlewood (%1).").arg(switchedOff);
    systemPorts.model.close();
    clipboardHolds(text);
    pasted.clear();
    model().safePaste(Trigger::hotkey);
    ASSERT_EQ(ports.panels.lastText(), "Checking on device");
    if (switchedOff) set(&AppSettings::aiCheck, false);
    systemPorts.model.open();
    ASSERT_TRUE(testing::waitUntil([&] { return !pasted.isEmpty(); }));
    settle();
    EXPECT_EQ(pasted[0].contains("Zebediah"), switchedOff);
  }
}

TEST_F(SafePasteTest, CheckingShowsWhileDetectionWaitsAndGoesWhenItEnds) {
  clipboardHolds(oneEmail);
  {
    testing::PoolBlocker busy;  // detection cannot start
    model().safePaste(Trigger::hotkey);
    EXPECT_TRUE(ports.panels.texts().isEmpty());  // not at once
    ASSERT_TRUE(testing::waitUntil([&] { return !ports.panels.texts().isEmpty(); }));
    EXPECT_EQ(ports.panels.texts(), QStringList{"Checking"});
    EXPECT_TRUE(ports.panels.toasts.back().sticky);
  }
  const int dismissals = ports.panels.dismissals;
  settle();
  EXPECT_GT(ports.panels.dismissals, dismissals);
  EXPECT_EQ(pasted.size(), 1);
}

TEST_F(SafePasteTest, ADestinationChangeDuringDetectionCancelsThePaste) {
  // Two windows of one process (one terminal server's windows).
  RunningApp windowA = terminal, windowB = terminal;
  windowA.window = 0x400001;
  windowB.window = 0x400002;
  const std::tuple<RunningApp, std::optional<RunningApp>, bool> cases[] = {
      {editor, terminal, false},
      {editor, std::nullopt, false},
      {editor, editor, true},  // switched back: pasted
      {windowA, windowB, false},
      {windowA, windowA, true}};
  for (const auto& [before, during, goesOn] : cases) {
    SCOPED_TRACE(during ? (during->name + QString::number(during->window)).toStdString() : "none");
    clipboardHolds(oneEmail);
    pasted.clear();
    ports.panels.toasts.clear();
    ports.workspace.frontmost = before;
    {
      testing::PoolBlocker busy;
      model().safePaste(Trigger::hotkey);
      ports.workspace.frontmost = during;
    }
    settle();
    ports.workspace.frontmost = before;
    EXPECT_EQ(!pasted.isEmpty(), goesOn);
    EXPECT_EQ(ports.panels.texts().contains("Paste cancelled"), !goesOn);
    if (!goesOn) {
      EXPECT_EQ(ports.clipboard.string(), oneEmail);
    }
  }
}

TEST_F(SafePasteTest, TheDecisionTable) {
  using When = AppSettings::WhenAutoMaskOff;
  struct Case {
    bool autoMask, ask;
    When whenOff;
    QString pasted;  // empty: the review opens
  };
  const Case cases[] = {
      {true, true, When::pasteOriginal, {}},
      {true, false, When::showReview, "Mail [EMAIL_1], card [removed], thanks"},
      {false, false, When::showReview, {}},
      {false, true, When::pasteOriginal, "Mail ada@example.com, card [removed], thanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.autoMask << c.ask << int(c.whenOff));
    changeSettings([&](AppSettings& s) {
      s.autoMask = c.autoMask;
      s.whenAutoMaskOff = c.whenOff;
      s.detection.kindActions.clear();
      if (c.ask) s.detection.kindActions[Kind::email] = PasteAction::review;
    });
    clipboardHolds(emailAndCard);
    pasted.clear();
    ports.panels.reviews.clear();
    safePaste();
    EXPECT_EQ(pasted, c.pasted.isEmpty() ? QStringList{} : QStringList{c.pasted});
    ASSERT_EQ(ports.panels.reviews.size(), c.pasted.isEmpty() ? 1u : 0u);
    if (ports.panels.reviews.empty()) continue;
    const ReviewSession& session = ports.panels.reviews[0];
    EXPECT_EQ(session.text, emailAndCard);
    ASSERT_EQ(session.found.size(), 2u);
    EXPECT_EQ(session.locked, std::set<int>{1});  // the card
    EXPECT_EQ(session.hotkey, "⌃⌘V");
    EXPECT_TRUE(session.tokens);
  }
}

TEST_F(SafePasteTest, TheReviewPastesWhatTheUserKeepsOnceAndNothingWhenClosed) {
  const ReviewSession session = openReview(emailAndCard);
  EXPECT_FALSE(model().safePasteWaiting());  // a new paste may start meanwhile

  // Closing the review sends no answer: nothing is pasted or recorded.
  settle();
  EXPECT_TRUE(pasted.isEmpty());
  EXPECT_TRUE(history(0).empty());

  // A keep set naming the locked card still removes it.
  session.paste({0, 1});
  settle();
  EXPECT_EQ(pasted, QStringList{"Mail ada@example.com, card [removed], thanks"});

  // The review answers once.
  session.paste({});
  settle();
  EXPECT_EQ(pasted.size(), 1);
  EXPECT_EQ(history(1).size(), 1u);
}

// The review shows the placeholders the paste writes: numbered on from the
// vault, the same value taking its placeholder again, whatever is kept.
TEST_F(SafePasteTest, TheReviewShowsThePlaceholdersThePasteWrites) {
  VaultStore::update(1e9, [&](Vault& v) {
    v.entries.push_back({u"[EMAIL_1]", u"carol@example.net", Kind::email, now, std::nullopt});
    v.entries.push_back({u"[EMAIL_4]", u"bob@example.org", Kind::email, now, std::nullopt});
  });
  const QString text = "ada@example.com, bob@example.org, cy@example.io";
  struct Case {
    std::set<int> keep;
    std::vector<QString> labels;
    QString pasted;
  };
  const Case cases[] = {
      {{}, {"[EMAIL_5]", "[EMAIL_4]", "[EMAIL_6]"}, "[EMAIL_5], [EMAIL_4], [EMAIL_6]"},
      // Kept: ada stays; cy takes again what the first paste gave it.
      {{0}, {"", "[EMAIL_4]", "[EMAIL_6]"}, "ada@example.com, [EMAIL_4], [EMAIL_6]"},
  };
  for (const Case& c : cases) {
    const ReviewSession session = openReview(text);
    ASSERT_TRUE(session.labels);
    EXPECT_EQ(session.labels(c.keep), c.labels);
    pasted.clear();
    session.paste(c.keep);
    settle();
    EXPECT_EQ(pasted, QStringList{c.pasted});
    testing::waitUntil([&] { return !model().safePasteWaiting(); });
  }
}

TEST_F(SafePasteTest, ANewPasteClosesAnOpenReviewFirstAndItCannotPasteAnyMore) {
  const ReviewSession closed = openReview(emailAndCard);
  fakes::journal().clear();
  clipboardHolds(oneEmail);
  safePaste();
  ASSERT_GE(fakes::journal().size(), 2);
  EXPECT_EQ(fakes::journal().front(), "dismissAll");
  EXPECT_EQ(fakes::journal().back(), "review");
  closed.paste({});
  settle();
  EXPECT_TRUE(pasted.isEmpty());
  EXPECT_TRUE(history(0).empty());
}

TEST_F(SafePasteTest, OnlyThePasteKeyAppliesTheDestinationsOwnAction) {
  AppSettings::ProtectedApp app;
  app.name = u"Code";
  app.bundleID = u"code";
  app.scope = AppSettings::ProtectedApp::Scope::allPastes;
  app.action = AppSettings::AppAction::blockKeys;
  set(&AppSettings::protectedApps, std::vector{app});
  for (const Trigger trigger : {Trigger::hotkey, Trigger::menu, Trigger::smartPaste}) {
    clipboardHolds("db postgres://admin:hunter2@db.example.com:5432/app ok");
    pasted.clear();
    safePaste(trigger);
    EXPECT_EQ(pasted,
              QStringList{trigger == Trigger::smartPaste ? "db [removed] ok" : "db [DB_URL_1] ok"});
  }
}

// A copy that a safe paste takes before the auto-mask is done with it (a
// copy pasted at once) comes back as the auto-mask would have left it:
// masked, its one recent entry marked so, its Undo giving the original. A
// copy whose mask the user undid comes back as the user left it.
TEST_F(SafePasteTest, TheClipboardComesBackAsTheAutoMaskLeftIt) {
  struct Case {
    const char* name;
    std::function<void()> copy;  // up to the safe paste
    bool masked;                 // what comes back
  };
  const Case cases[] = {
      {"copied, not yet seen", [&] { clipboardHolds(oneEmail); }, true},
      {"seen, its scan and mask under way",
       [&] {
         testing::PoolBlocker busy;
         clipboardHolds(oneEmail);
         model().monitor().poll();
         model().safePaste(Trigger::hotkey);
       },
       true},
      {"masked, then undone",
       [&] {
         copy(oneEmail);
         ASSERT_EQ(ports.panels.lastText(), "Email masked");
         ports.panels.pressAction();
         settle();
         ASSERT_EQ(ports.clipboard.string(), oneEmail);
       },
       false},
  };
  set(&AppSettings::autoMask, true);
  model().start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto copies = model().recentCopies().size();
    pasted.clear();
    ports.panels.toasts.clear();
    c.copy();
    safePaste();  // ignored while the one of the case is under way
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_FALSE(pasted[0].contains("ada@")) << pasted[0].toStdString();
    ASSERT_TRUE(testing::waitUntil([&] { return !Pasteboard::pendingRestore(); }, 5000));
    const QString back = ports.clipboard.string().value_or("");
    if (!c.masked) {
      EXPECT_EQ(back, oneEmail);
      continue;
    }
    EXPECT_EQ(back, "Write to [EMAIL_1] today");
    EXPECT_EQ(model().recentCopies().size(), copies + 1);
    if (back != "Write to [EMAIL_1] today" || model().recentCopies().empty()) continue;
    EXPECT_TRUE(model().recentCopies().front().masked);
    // The monitor leaves what came back alone, and the auto-mask's Undo
    // gives the original.
    model().monitor().poll();
    settle();
    EXPECT_EQ(ports.clipboard.string(), back);
    ASSERT_TRUE(ports.panels.texts().contains("Email masked"));
    while (ports.panels.lastText() != "Email masked") ports.panels.toasts.pop_back();
    ports.panels.pressAction();
    settle();
    EXPECT_EQ(ports.clipboard.string(), oneEmail);
  }
}

}  // namespace
}  // namespace clipvane

namespace clipvane {
namespace {

// A safe paste that gave the user's copy back before the auto-mask was done
// with it: the mask, once done, still replaces the original that came back.
TEST_F(SafePasteTest, AMaskDoneAfterThePasteGaveTheCopyBackStillReplacesIt) {
  set(&AppSettings::autoMask, true);
  model().start();
  std::optional<FileLock> vaultBusy(std::in_place);  // the mask's record waits for the vault
  clipboardHolds(oneEmail);
  const qint64 copied = ports.clipboard.count;
  model().monitor().poll();
  ASSERT_TRUE(testing::waitUntil([&] { return !model().recentCopies().empty(); }, 5000));
  Pasteboard::paste("Write to [EMAIL_1] today", false, [](Pasteboard::PasteResult) {});
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        const auto& back = Pasteboard::lastReturn();
        return !Pasteboard::pendingRestore() && back && back->from == copied;
      },
      5000));
  ASSERT_EQ(ports.clipboard.string(), oneEmail);
  vaultBusy.reset();
  EXPECT_TRUE(testing::waitUntil(
      [&] { return ports.clipboard.string() == "Write to [EMAIL_1] today"; }, 5000));
  settle();
  EXPECT_EQ(ports.clipboard.string(), "Write to [EMAIL_1] today");
  ASSERT_EQ(model().recentCopies().size(), 1u);
  EXPECT_TRUE(model().recentCopies().front().masked);
}

}  // namespace
}  // namespace clipvane
