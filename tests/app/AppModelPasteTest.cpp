// The safe paste from its trigger to the choice between a plain paste, the
// review and a commit.
#include <QJsonDocument>

#include "AICheck.h"
#include "PasteFixture.h"

namespace clipvane {
namespace {

using testing::PasteFixture;
using Trigger = AppModel::Trigger;

const QString oneEmail = QStringLiteral("Write to ada@example.com today");
const QString emailAndCard =
    QStringLiteral("Mail ada@example.com, card 4111 1111 1111 1111, thanks");
const QString privateKey = QStringLiteral(
    "-----BEGIN OPENSSH PRIVATE KEY-----\n"
    "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\n"
    "-----END OPENSSH PRIVATE KEY-----");

class SafePasteTest : public PasteFixture {};

TEST_F(SafePasteTest, UnprotectedOrConcealedClipboardsPasteUnchanged) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool concealed;  // the clipboard keeps its mark: it is not written again
  };
  const Case cases[] = {
      {"protection off", [this] { changeSettings([](AppSettings& s) { s.protect = false; }); },
       false},
      {"paused",
       [this] {
         changeSettings([this](AppSettings& s) { s.pausedUntil = now + std::chrono::hours(1); });
       },
       false},
      {"concealed",
       [this] {
         ports.clipboard.userCopiesItems(
             {{{fakes::plainText, privateKey.toUtf8()}, {Pasteboard::concealedType, "1"}}});
       },
       true},
      {"password manager",
       [this] {
         ports.clipboard.userCopiesItems(
             {{{fakes::plainText, privateKey.toUtf8()}, {Pasteboard::passwordHintType, "secret"}}});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeSettings([](AppSettings& s) {
      s.protect = true;
      s.pausedUntil.reset();
    });
    clipboardHolds(privateKey);
    c.arrange();
    keyboard.pasted.clear();
    ports.panels.toasts.clear();
    const int writes = ports.clipboard.writes;
    safePaste();
    EXPECT_EQ(keyboard.pasted, QStringList{privateKey});
    EXPECT_TRUE(ports.panels.toasts.empty());
    EXPECT_TRUE(ports.panels.reviews.empty());
    if (c.concealed) {
      EXPECT_EQ(ports.clipboard.writes, writes);
      EXPECT_TRUE(Pasteboard::isConcealed());
    }
  }
  EXPECT_TRUE(history(0).empty());
}

TEST_F(SafePasteTest, NothingToMaskPastesAsItIsOrBeeps) {
  ports.clipboard.userCopiesItems({{{QStringLiteral("image/png"), "png"}}});
  safePaste();
  EXPECT_EQ(ports.workspace.beeps, 1);
  clipboardHolds(QString());
  safePaste();
  EXPECT_EQ(ports.workspace.beeps, 1);
  EXPECT_TRUE(keyboard.pasted.isEmpty());
  clipboardHolds(QStringLiteral("Nothing to see here, just words."));
  safePaste();
  EXPECT_EQ(keyboard.pasted, QStringList{QStringLiteral("Nothing to see here, just words.")});
  EXPECT_TRUE(ports.panels.toasts.empty());
  EXPECT_TRUE(history(0).empty());
}

TEST_F(SafePasteTest, ASecondTriggerWhileOneIsInFlightIsIgnored) {
  changeSettings([](AppSettings& s) { s.aiCheck = true; });
  systemPorts.model.close();  // the model keeps the first paste waiting
  clipboardHolds(oneEmail);
  model().safePaste(Trigger::hotkey);
  ASSERT_TRUE(model().safePasteWaiting());
  const int dismissals = ports.panels.dismissAlls;
  model().safePaste(Trigger::menu);
  EXPECT_EQ(ports.panels.dismissAlls, dismissals);  // not even the popups were touched
  EXPECT_EQ(ports.panels.texts(), QStringList{QStringLiteral("Checking on device")});
  EXPECT_TRUE(ports.panels.toasts.back().sticky);

  systemPorts.model.open();
  ASSERT_TRUE(testing::waitUntil([&] { return !keyboard.pasted.isEmpty(); }));
  settle();
  EXPECT_EQ(keyboard.pasted.size(), 1);
  EXPECT_FALSE(model().safePasteWaiting());
}

TEST_F(SafePasteTest, AFinishedModelCheckOfTheSameTextIsUsedWithoutWaiting) {
  changeSettings([](AppSettings& s) { s.aiCheck = true; });
  const QString text = QStringLiteral("Please call Zebediah Thistlewood about it.");
  systemPorts.model.answer = [](const LocalModelPort::ChatRequest&) {
    return QByteArray(R"({"items":[{"kind":"personName","value":"Zebediah Thistlewood"}]})");
  };
  AICheck::shared().check(text);
  ASSERT_TRUE(
      testing::waitUntil([&] { return AICheck::shared().finishedSpans(text).has_value(); }));
  const int chats = systemPorts.model.chats;
  clipboardHolds(text);
  safePaste();
  EXPECT_FALSE(ports.panels.texts().contains(QStringLiteral("Checking on device")));
  EXPECT_EQ(systemPorts.model.chats, chats);
  ASSERT_EQ(keyboard.pasted.size(), 1);
  EXPECT_FALSE(keyboard.pasted[0].contains(QStringLiteral("Zebediah Thistlewood")));
}

TEST_F(SafePasteTest, TheModelsAnswerCountsOnlyWhileTheCheckStaysOn) {
  systemPorts.model.answer = [](const LocalModelPort::ChatRequest&) {
    return QByteArray(R"({"items":[{"kind":"personName","value":"Zebediah Thistlewood"}]})");
  };
  struct Case {
    const char* name;
    bool switchedOff;  // while the paste waits for the answer
    bool masked;
  };
  const Case cases[] = {
      {"still on", false, true},
      {"switched off", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeSettings([](AppSettings& s) { s.aiCheck = true; });
    const QString text = QStringLiteral("Ask Zebediah Thistlewood (%1).").arg(c.name);
    systemPorts.model.close();
    clipboardHolds(text);
    keyboard.pasted.clear();
    model().safePaste(Trigger::hotkey);
    ASSERT_EQ(ports.panels.lastText(), QStringLiteral("Checking on device"));
    if (c.switchedOff) changeSettings([](AppSettings& s) { s.aiCheck = false; });
    systemPorts.model.open();
    ASSERT_TRUE(testing::waitUntil([&] { return !keyboard.pasted.isEmpty(); }));
    settle();
    EXPECT_EQ(!keyboard.pasted[0].contains(QStringLiteral("Zebediah")), c.masked);
  }
}

TEST_F(SafePasteTest, CheckingShowsWhileDetectionWaitsAndGoesWhenItEnds) {
  clipboardHolds(oneEmail);
  {
    testing::PoolBlocker busy;  // detection cannot start
    model().safePaste(Trigger::hotkey);
    EXPECT_TRUE(ports.panels.texts().isEmpty());  // not at once
    ASSERT_TRUE(testing::waitUntil([&] { return !ports.panels.texts().isEmpty(); }));
    EXPECT_EQ(ports.panels.texts(), QStringList{QStringLiteral("Checking")});
    EXPECT_TRUE(ports.panels.toasts.back().sticky);
  }
  const int dismissals = ports.panels.dismissals;
  settle();
  EXPECT_GT(ports.panels.dismissals, dismissals);
  EXPECT_EQ(keyboard.pasted.size(), 1);
}

TEST_F(SafePasteTest, ADestinationChangeDuringDetectionCancelsThePaste) {
  struct Case {
    const char* name;
    std::optional<RunningApp> during;
    bool pasted;
  };
  const Case cases[] = {
      {"another application", terminal, false},
      {"no application", std::nullopt, false},
      {"switched back", editor, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clipboardHolds(oneEmail);
    keyboard.pasted.clear();
    ports.panels.toasts.clear();
    ports.workspace.frontmost = editor;
    {
      testing::PoolBlocker busy;
      model().safePaste(Trigger::hotkey);
      ports.workspace.frontmost = c.during;
    }
    settle();
    ports.workspace.frontmost = editor;
    EXPECT_EQ(!keyboard.pasted.isEmpty(), c.pasted);
    EXPECT_EQ(ports.panels.texts().contains(QStringLiteral("Paste cancelled")), !c.pasted);
    if (!c.pasted) {
      EXPECT_EQ(ports.clipboard.string(), oneEmail);
    }
  }
}

TEST_F(SafePasteTest, TheDecisionTable) {
  struct Case {
    const char* name;
    bool autoMask;
    bool ask;
    AppSettings::WhenAutoMaskOff whenOff;
    bool review;
    QString pasted;  // when committed at once
  };
  const Case cases[] = {
      {"auto-mask, ask", true, true, AppSettings::WhenAutoMaskOff::pasteOriginal, true, {}},
      {"auto-mask, no ask", true, false, AppSettings::WhenAutoMaskOff::showReview, false,
       QStringLiteral("Mail [EMAIL_1], card [removed], thanks")},
      {"off, review", false, false, AppSettings::WhenAutoMaskOff::showReview, true, {}},
      {"off, originals", false, true, AppSettings::WhenAutoMaskOff::pasteOriginal, false,
       QStringLiteral("Mail ada@example.com, card [removed], thanks")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changeSettings([&](AppSettings& s) {
      s.autoMask = c.autoMask;
      s.whenAutoMaskOff = c.whenOff;
      s.detection.kindActions.clear();
      if (c.ask) s.detection.kindActions[Kind::email] = PasteAction::review;
    });
    clipboardHolds(emailAndCard);
    keyboard.pasted.clear();
    ports.panels.reviews.clear();
    safePaste();
    if (c.review) {
      ASSERT_EQ(ports.panels.reviews.size(), 1u);
      const ReviewSession& session = ports.panels.reviews[0];
      EXPECT_EQ(session.text, emailAndCard);
      ASSERT_EQ(session.found.size(), 2u);
      EXPECT_EQ(session.locked, std::set<int>{1});  // the card
      EXPECT_EQ(session.hotkey, QStringLiteral("⌃⌘V"));
      EXPECT_TRUE(session.tokens);
      EXPECT_TRUE(keyboard.pasted.isEmpty());
    } else {
      EXPECT_TRUE(ports.panels.reviews.empty());
      EXPECT_EQ(keyboard.pasted, QStringList{c.pasted});
    }
  }
}

TEST_F(SafePasteTest, TheReviewPastesWhatTheUserKeepsAndNothingWhenClosed) {
  const ReviewSession session = openReview(emailAndCard);
  EXPECT_FALSE(model().safePasteWaiting());  // a new paste may start meanwhile

  // Closing the review sends no answer: nothing is pasted or recorded.
  settle();
  EXPECT_TRUE(keyboard.pasted.isEmpty());
  EXPECT_TRUE(history(0).empty());

  // A keep set naming the locked card still removes it.
  session.paste({0, 1});
  settle();
  EXPECT_EQ(keyboard.pasted,
            QStringList{QStringLiteral("Mail ada@example.com, card [removed], thanks")});

  // The review answers once.
  session.paste({});
  settle();
  EXPECT_EQ(keyboard.pasted.size(), 1);
  EXPECT_EQ(history(1).size(), 1u);
}

TEST_F(SafePasteTest, ANewPasteClosesAnOpenReviewFirstAndItCannotPasteAnyMore) {
  const ReviewSession closed = openReview(emailAndCard);
  fakes::journal().clear();
  clipboardHolds(oneEmail);
  safePaste();
  ASSERT_GE(fakes::journal().size(), 2);
  EXPECT_EQ(fakes::journal().front(), QStringLiteral("dismissAll"));
  EXPECT_EQ(fakes::journal().back(), QStringLiteral("review"));
  closed.paste({});
  settle();
  EXPECT_TRUE(keyboard.pasted.isEmpty());
  EXPECT_TRUE(history(0).empty());
}

TEST_F(SafePasteTest, OnlyThePasteKeyAppliesTheDestinationsOwnAction) {
  changeSettings([&](AppSettings& s) {
    AppSettings::ProtectedApp app;
    app.name = u"Code";
    app.bundleID = u"code";
    app.scope = AppSettings::ProtectedApp::Scope::allPastes;
    app.action = AppSettings::AppAction::blockKeys;
    s.protectedApps = {app};
  });
  const QString text = QStringLiteral("db postgres://admin:hunter2@db.example.com:5432/app ok");
  struct Case {
    Trigger trigger;
    QString pasted;
  };
  const Case cases[] = {
      {Trigger::hotkey, QStringLiteral("db [DB_URL_1] ok")},
      {Trigger::menu, QStringLiteral("db [DB_URL_1] ok")},
      {Trigger::smartPaste, QStringLiteral("db [removed] ok")},
  };
  for (const Case& c : cases) {
    clipboardHolds(text);
    keyboard.pasted.clear();
    safePaste(c.trigger);
    EXPECT_EQ(keyboard.pasted, QStringList{c.pasted});
  }
}

}  // namespace
}  // namespace clipvane
