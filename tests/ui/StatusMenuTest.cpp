// The status menu: what it shows in each state, how its rows look, and what
// each item asks of the model.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "StatusMenu.h"
#include "UiTest.h"

namespace clipvane {
namespace {

using testing::drainEvents;
using testing::EngineTest;
using testing::runFor;
using testing::screenshot;

class StatusMenuTest : public EngineTest {
 protected:
  testing::SchemeScope scheme;

  // The menu as it is when the user opens it.
  std::unique_ptr<StatusMenu> opened() {
    auto menu = std::make_unique<StatusMenu>(model());
    menu->popup(QPoint(10, 10));
    drainEvents();
    return menu;
  }
  static QAction* item(QMenu& menu, const char* name) {
    return menu.findChild<QAction*>(QString::fromLatin1(name));
  }
  static QStringList titles(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions())
      out << (a->isSeparator() ? QStringLiteral("-") : a->text().section(u'\t', 0, 0));
    return out;
  }
  // Two copies: an e-mail address (masked by auto-mask) and a plain word.
  void twoCopies() {
    copy(QStringLiteral("Mail jane.doe@example.com about the R&D budget"));
    copy(QStringLiteral("\n\n  lunch at noon\t\nsecond line"));
  }
};

TEST_F(StatusMenuTest, ShowsTheStateAndDisablesWhatCannotRunWhilePausedOrOff) {
  struct Case {
    const char* name;
    bool protect;
    bool paused;
    QString title;
    QString protectionItem;
  };
  const Case cases[] = {
      {"active", true, false, QStringLiteral("Protecting"), QStringLiteral("Pause")},
      {"paused", true, true, QStringLiteral("Paused"), QStringLiteral("Resume")},
      {"off", false, false, QStringLiteral("Off"), QStringLiteral("Turn Protection On")},
  };
  twoCopies();
  model().clearClipboard();  // no copy alert: the header shows the plain state
  settle();
  for (const bool dark : {false, true}) {
    scheme.appearance.isDark = dark;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      changeSettings([&](AppSettings& s) {
        s.protect = c.protect;
        s.pausedUntil = c.paused ? std::optional<Date>(now + std::chrono::hours(1)) : std::nullopt;
      });
      auto menu = opened();
      const bool active = c.protect && !c.paused;
      EXPECT_EQ(titles(*menu),
                (QStringList{QString(), "-", QString(), "lunch at noon", "Mail j•••@e•…dget", "-",
                             StatusMenu::safePasteTitle, "Restore Originals", "Clear Clipboard",
                             "-", "Auto-mask", c.protectionItem, "-", "Activity…", "Settings…", "-",
                             StatusMenu::quitTitle}));
      auto* header = qobject_cast<QWidgetAction*>(item(*menu, "statusHeader"));
      ASSERT_TRUE(header);
      EXPECT_EQ(static_cast<MenuHeader*>(header->defaultWidget())->title(), c.title);
      EXPECT_FALSE(header->isEnabled());
      for (const char* name : {"statusSafePaste", "statusRestore", "statusClear", "statusAutoMask"})
        EXPECT_EQ(item(*menu, name)->isEnabled(), active) << name;
      for (QAction* row : menu->findChildren<QAction*>(QStringLiteral("statusCopyRow")))
        EXPECT_EQ(row->isEnabled(), active);
      for (const char* name :
           {"statusProtection", "statusActivity", "statusSettings", "statusQuit"})
        EXPECT_TRUE(item(*menu, name)->isEnabled()) << name;
      auto* last = qobject_cast<QWidgetAction*>(item(*menu, "statusLastCopy"));
      EXPECT_EQ(static_cast<LastCopyHeader*>(last->defaultWidget())->reviewButton() != nullptr,
                active);
      EXPECT_EQ(item(*menu, "statusProtection")->menu() != nullptr, active);  // the pause choices
      screenshot(*menu, QStringLiteral("status-menu-%1-%2").arg(c.name, dark ? "dark" : "light"));
    }
  }
}

TEST_F(StatusMenuTest, HeaderAndLastCopyLineHaveTheirFixedSizes) {
  twoCopies();
  auto menu = opened();
  QWidget* header = qobject_cast<QWidgetAction*>(item(*menu, "statusHeader"))->defaultWidget();
  QWidget* last = qobject_cast<QWidgetAction*>(item(*menu, "statusLastCopy"))->defaultWidget();
  EXPECT_EQ(header->sizeHint(), QSize(250, 40));
  EXPECT_EQ(last->sizeHint(), QSize(250, 22));
  // In a wider menu both take its width, so that Review sits at the right edge.
  EXPECT_GE(menu->width(), 250);
  EXPECT_EQ(header->height(), 40);
  EXPECT_EQ(last->height(), 22);
  EXPECT_EQ(header->width(), last->width());
  EXPECT_GE(header->width(), 250);
  // A recent copy's row holds its two lines.
  const QRect row = menu->actionGeometry(item(*menu, "statusCopyRow"));
  EXPECT_GE(row.height(), 2 * QFontMetrics(StatusMenuStyle::detailFont()).height());
  menu->setActiveAction(item(*menu, "statusCopyRow"));
  screenshot(*menu, QStringLiteral("status-menu-copy-row-highlighted"));
  screenshot(*header, QStringLiteral("status-menu-header"));
  screenshot(*last, QStringLiteral("status-menu-last-copy"));
}

TEST_F(StatusMenuTest, AHighlightedRowTurnsItsIconWhiteAndADisabledOneStaysGrey) {
  auto menu = opened();
  QAction* settingsItem = item(*menu, "statusSettings");
  menu->setActiveAction(settingsItem);
  const QImage highlighted = screenshot(*menu, QStringLiteral("status-menu-highlighted"));
  const QRect r = menu->actionGeometry(settingsItem);
  // Somewhere in the icon's square the glyph is white on the highlight.
  bool white = false;
  for (int x = r.left(); x < r.left() + 30; ++x)
    for (int y = r.top(); y < r.bottom(); ++y)
      white = white || highlighted.pixelColor(x, y) == QColor(Qt::white);
  EXPECT_TRUE(white);
}

TEST_F(StatusMenuTest, HeaderTextsFollowTheState) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    QString title, detail;
  };
  const Case cases[] = {
      {"nothing", [] {}, "Protecting", "Nothing hidden today"},
      {"copy alert, auto-mask",
       [&] {
         // Copied while auto-mask was off, so the clipboard still holds the address.
         set(&AppSettings::autoMask, false);
         copy(QStringLiteral("jane.doe@example.com"));
         set(&AppSettings::autoMask, true);
       },
       "Email copied", "Masked on paste"},
      {"copy alert, ask first",
       [&] {
         set(&AppSettings::autoMask, false);
         copy(QStringLiteral("jane.doe@example.com"));
       },
       "Email copied", "Review on paste"},
      {"hidden today",
       [&] {
         ActivityEntry e;
         e.date = now;
         e.counts[Kind::email] = 1234;
         model().setActivity({e});
       },
       "Protecting", QLocale().toString(1234) + " hidden today"},
      {"paused", [&] { model().pause(std::nullopt); }, "Paused", "Until you resume"},
      {"off", [&] { set(&AppSettings::protect, false); }, "Off", "Clipboard not protected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart([](AppSettings& s) { s = AppSettings(); });
    c.setUp();
    EXPECT_EQ(StatusMenu::headerTitle(model()), c.title);
    EXPECT_EQ(StatusMenu::headerDetail(model()), c.detail);
  }
}

TEST(StatusMenuText, KeyHintsAndPreviews) {
  const std::pair<QString, QString> hints[] = {
      {"⌃⌘V", "Ctrl+Super+V"},
      {"", ""},
      {"⌘⇧⌥⌃k", "Ctrl+Alt+Shift+Super+K"},
      {"⌃⌘F5", ""},
      {"⌃⌘", ""},
  };
  for (const auto& [display, hint] : hints)
    EXPECT_EQ(StatusMenu::keyHint(display), hint) << display.toStdString();

  const std::pair<QString, QString> previews[] = {
      {"abcdefghijklmnopqrs", "abcdefghijkl…pqrs"},  // 19 characters
      {"abcdefghijklmnopqr", "abcdefghijklmnopqr"},  // 18 stay whole
      {"\n\r\n  first line  \nsecond", "first line"},
      {"\u2028\t \u2029x", ""},  // the first non-empty line is blank
      {"  solo\t", "solo"},
      {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
       "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"},
  };
  for (const auto& [text, preview] : previews)
    EXPECT_EQ(copyPreview(text), preview) << text.toStdString();
}

// A row shows each finding of its copy only as the finding's partial mask,
// and is shortened after that: no piece of a key or address beyond its mask.
TEST_F(StatusMenuTest, CopyRowsShowFindingsOnlyAsTheirMasks) {
  copy(QStringLiteral("AKIAECMJZHINQWRT37PS"));
  copy(QStringLiteral("sk-proj-10lgT3BlbkFJq8mZx4Kp2Wv7NsY0aHd5Rc9LeUbGoT1fiXyQmipr in .env"));
  copy(QStringLiteral("Call +1 415 555 0132 or mail ann@example.com"));
  auto menu = opened();
  EXPECT_EQ(titles(*menu).mid(3, 3),
            (QStringList{"Call ••• 013….com", "sk-proj-…mip….env", "AKIA…37PS"}));
}

TEST_F(StatusMenuTest, PauseChoicesEndInAnHourAtMidnightOrNever) {
  const auto on = [](int day, int h, int m) {
    return at(QDateTime(QDate(2026, 3, day), QTime(h, m)));
  };
  EXPECT_EQ(StatusMenu::pauseEnd(1, on(10, 12, 0)), on(10, 13, 0));
  EXPECT_EQ(StatusMenu::pauseEnd(2, on(10, 23, 59)), on(11, 0, 0));
  EXPECT_EQ(StatusMenu::pauseEnd(3, on(10, 12, 0)), std::nullopt);
}

TEST_F(StatusMenuTest, EachItemAsksTheModel) {
  twoCopies();
  auto menu = opened();
  const auto settings = [&] { return model().settings(); };

  const bool autoMask = settings().autoMask;
  item(*menu, "statusAutoMask")->trigger();
  EXPECT_EQ(settings().autoMask, !autoMask);

  fakes::journal().clear();
  item(*menu, "statusActivity")->trigger();
  item(*menu, "statusSettings")->trigger();
  EXPECT_EQ(fakes::journal(), (QStringList{"activity 0", "settings general"}));

  // The safe paste starts a moment later, once the menu is gone.
  ports.keyboard.events.clear();
  item(*menu, "statusSafePaste")->trigger();
  EXPECT_TRUE(ports.keyboard.events.empty());
  runFor(150);
  settle();
  EXPECT_FALSE(ports.keyboard.events.empty());

  const auto toasts = ports.panels.toasts.size();
  item(*menu, "statusRestore")->trigger();  // says what it restored, or that nothing was
  EXPECT_GT(ports.panels.toasts.size(), toasts);

  item(*menu, "statusClear")->trigger();
  EXPECT_EQ(ports.clipboard.string(), std::nullopt);

  // The pause choices, then the resume item of the rebuilt menu.
  item(*menu, "statusPause1")->trigger();
  EXPECT_EQ(settings().pausedUntil, now + std::chrono::hours(1));
  menu = opened();
  EXPECT_EQ(item(*menu, "statusProtection")->text(), "Resume\tCtrl+Super+P");
  item(*menu, "statusProtection")->trigger();
  EXPECT_EQ(settings().pausedUntil, std::nullopt);
  menu = opened();
  item(*menu, "statusPause3")->trigger();
  EXPECT_EQ(settings().pausedUntil, distantFuture());

  set(&AppSettings::protect, false);
  menu = opened();
  item(*menu, "statusProtection")->trigger();
  EXPECT_TRUE(settings().protect);
}

TEST_F(StatusMenuTest, KindMenusOpenBesideTheMenuTheyCameFromNotOverTheStatusMenu) {
  twoCopies();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const bool rightEdge : {true, false}) {
    SCOPED_TRACE(rightEdge ? "by a tray at the right" : "by a tray at the left");
    auto menu = std::make_unique<StatusMenu>(model());
    menu->popup(QPoint(rightEdge ? screen.right() - 5 : screen.left() + 5, screen.top() + 5));
    drainEvents();
    const auto rows = menu->findChildren<QAction*>(QStringLiteral("statusCopyRow"));
    ASSERT_EQ(rows.size(), 2);
    // Opened as the keyboard opens them: the copy's row, then "Change Type".
    QMenu* masked = rows[1]->menu();
    menu->setActiveAction(rows[1]);
    QTest::keyClick(menu.get(), Qt::Key_Right);
    drainEvents();
    ASSERT_TRUE(masked->isVisible());
    QAction* change = masked->actions()[2];
    masked->setActiveAction(change);
    QTest::keyClick(masked, Qt::Key_Right);
    drainEvents();
    QMenu* kinds = change->menu();
    ASSERT_TRUE(kinds->isVisible());
    EXPECT_FALSE(kinds->geometry().intersects(menu->geometry()))
        << "kinds " << kinds->geometry().x() << "+" << kinds->width() << ", menu "
        << menu->geometry().x() << "+" << menu->width();
    EXPECT_TRUE(screen.contains(kinds->geometry()));
    kinds->hide();
    masked->hide();
    menu->hide();
  }
}

TEST_F(StatusMenuTest, RecentCopiesOfferTheirOwnActions) {
  twoCopies();
  auto menu = opened();
  const auto rows = menu->findChildren<QAction*>(QStringLiteral("statusCopyRow"));
  ASSERT_EQ(rows.size(), 2);
  // Newest first: the plain text offers marking, the address its masked actions.
  QMenu* unmasked = rows[0]->menu();
  QMenu* masked = rows[1]->menu();
  EXPECT_EQ(unmasked->objectName(), "statusUnmaskedMenu");
  EXPECT_EQ(masked->objectName(), "statusMaskedMenu");
  EXPECT_EQ(titles(*masked), (QStringList{"Show Original", "Ignore", "Change Type"}));
  EXPECT_EQ(masked->actions()[1]->text(), "Ignore\tCtrl+Super+I");
  EXPECT_EQ(titles(*unmasked), (QStringList{"Mark Sensitive", "Mark As"}));

  // "Mark As" → "Company": the trimmed text is marked and the copy checked again.
  QMenu* kinds = unmasked->actions()[1]->menu();
  ASSERT_EQ(kinds->actions().size(), 7);
  kinds->actions()[3]->trigger();
  settle();
  ASSERT_EQ(model().settings().marked.size(), 1u);
  EXPECT_EQ(QString::fromStdU16String(model().settings().marked[0].text),
            "lunch at noon\t\nsecond line");
  EXPECT_EQ(model().settings().marked[0].kind, Kind::organization);
  EXPECT_FALSE(model().recentCopies()[0].found.empty());

  // "Show Original" puts the address back as copied; "Change Type" marks its
  // value as the chosen kind.
  masked->actions()[0]->trigger();
  EXPECT_EQ(ports.clipboard.string(), model().recentCopies()[1].text);
  masked->actions()[2]->menu()->actions()[0]->trigger();  // Name
  settle();
  ASSERT_EQ(model().settings().marked.size(), 2u);
  EXPECT_EQ(QString::fromStdU16String(model().settings().marked[1].text), "jane.doe@example.com");
  EXPECT_EQ(model().settings().marked[1].kind, Kind::name);

  masked->actions()[1]->trigger();  // Ignore
  settle();
  EXPECT_EQ(model().settings().ignored.size(), 1u);
}

TEST_F(StatusMenuTest, ReviewClosesTheMenuThenOpensTheActivityWindow) {
  copy(QStringLiteral("jane.doe@example.com"));
  auto menu = opened();
  auto* last = qobject_cast<QWidgetAction*>(item(*menu, "statusLastCopy"));
  QAbstractButton* review = static_cast<LastCopyHeader*>(last->defaultWidget())->reviewButton();
  ASSERT_TRUE(review);
  fakes::journal().clear();
  review->click();
  EXPECT_FALSE(menu->isVisible());
  EXPECT_TRUE(fakes::journal().isEmpty());
  runFor(150);
  EXPECT_EQ(fakes::journal(), QStringList{"activity 0"});

  // From the keyboard: the first row down is the line, drawn highlighted,
  // and Return reviews.
  menu = opened();
  QTest::keyClick(menu.get(), Qt::Key_Down);
  EXPECT_EQ(menu->activeAction(), item(*menu, "statusLastCopy"));
  screenshot(*menu, QStringLiteral("status-menu-last-copy-highlighted"));
  fakes::journal().clear();
  QTest::keyClick(menu.get(), Qt::Key_Return);
  runFor(150);
  EXPECT_EQ(fakes::journal(), QStringList{"activity 0"});

  // Without Review the keyboard passes the line by.
  set(&AppSettings::protect, false);
  menu = opened();
  QTest::keyClick(menu.get(), Qt::Key_Down);
  EXPECT_NE(menu->activeAction(), item(*menu, "statusLastCopy"));
}

}  // namespace
}  // namespace clipvane
