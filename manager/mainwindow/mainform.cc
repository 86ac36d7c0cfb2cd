// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/mainwindow/mainform.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "manager/dialogs/about.h"
#include "manager/dialogs/preview.h"
#include "platform/autostart.h"
#include "ui/sortheader.h"
#include "ui/dialoglook.h"
#include "ui/messages.h"
#include "ui/pictures.h"
#include "platform/program.h"
#include "manager/panes/quotegrid.h"
#include "platform/registry.h"

namespace aphora {

namespace {

// " no quotes", " 1 quote", " 2 quotes": the counts of the status bar; `many` holds "%1".
QString CountText(int count, const QString& none, const QString& one, const QString& many) {
  // Zero and one have texts of their own, so a translation can word each of them freely. From 2 on
  // the number replaces "%1": 12 with " %1 quotes" gives " 12 quotes".
  if (count == 0) return none;
  if (count == 1) return one;
  return many.arg(count);
}

// Builds a command that `owner` deletes with itself. A hint is stored twice: as the tool tip and
// as the status tip, which Qt sends back to the window as a StatusTip event for TMainForm::event
// to show in the status bar.
QAction* MakeAction(QObject* owner, const QString& text, TPicture picture, const QString& hint = {},
                    const QKeySequence& shortcut = {}) {
  auto* action = new QAction(Picture(picture), text, owner);
  if (!hint.isEmpty()) {
    action->setToolTip(hint);
    action->setStatusTip(hint);
  }
  // A key belongs to one action. Commands that exist twice (menu and toolbar, or menu and popup)
  // pass a shortcut for just one of the pair, because Qt treats a key shared by two enabled
  // actions of a window as ambiguous and triggers neither.
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

// Ticks start in the given state and carry no picture. Their handlers are connected to
// triggered(), which a user's click emits and setChecked() does not, so code may set a tick at
// will without running the command behind it.
QAction* MakeTick(QObject* owner, const QString& text, bool checked) {
  auto* action = new QAction(text, owner);
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

// A pane heading: the caption on a tinted band with the pane's small toolbar at its right.
QWidget* Heading(const QString& caption, QToolBar* toolbar) {
  // The layout is filled in a fixed order: caption at index 0, stretch at 1, toolbar at 2.
  // CreateQuotesPane inserts its button at index 2 and relies on this order and on the layout
  // being a QHBoxLayout.
  auto* band = new QWidget;
  band->setObjectName("heading");
  band->setAutoFillBackground(true);
  // The band takes its tint from the button colour of the current palette, made slightly darker,
  // so it follows the desktop's colours. A widget paints its Window colour by itself only with
  // autoFillBackground set, as above.
  QPalette palette = band->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button).darker(104));
  band->setPalette(palette);
  auto* layout = new QHBoxLayout(band);
  layout->setContentsMargins(8, 2, 2, 2);
  auto* label = new QLabel(caption);
  QFont font = label->font();
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  label->setFont(font);
  layout->addWidget(label);
  layout->addStretch();
  // A null toolbar is allowed and leaves a band with the caption alone.
  if (toolbar != nullptr) {
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setStyleSheet("QToolBar { border: 0; background: transparent; }");
    layout->addWidget(toolbar);
  }
  return band;
}

// Stacks the heading and the widgets without gaps. Only the last widget gets a stretch factor, so
// it takes the spare height: with {Label4, vstQuotes} the banner keeps its own height and the grid
// grows. With an empty list the loop body never runs, so back() is not called on nothing.
QWidget* Pane(QWidget* heading, const QList<QWidget*>& widgets) {
  auto* pane = new QWidget;
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(heading);
  for (QWidget* widget : widgets) layout->addWidget(widget, widget == widgets.back() ? 1 : 0);
  return pane;
}

}  // namespace

// A registry or autostart passed in stays the caller's and must outlive the window, because
// closeEvent still uses both. For a null one the window makes its own and keeps it in the matching
// unique_ptr; the plain pointer is what the other code uses in either case.
TMainForm::TMainForm(TRegistry* registry, TAutostart* autostart) : registry_(registry), autostart_(autostart) {
  if (registry_ == nullptr) {
    ownRegistry_ = std::make_unique<TRegistry>();
    registry_ = ownRegistry_.get();
  }
  if (autostart_ == nullptr) {
    ownAutostart_ = std::make_unique<TAutostart>();
    autostart_ = ownAutostart_.get();
  }
  setWindowTitle(tr("Kivo - Aphora"));
  setWindowIcon(Picture(TPicture::Program));
  // The window's font is the dialogs' one: Verdana, 11 pixels high.
  setFont(DialogFont());

  // Inside the class the bare name means the member, so the namespace must be written out to reach
  // the function of the same name.
  ProgramFolder = aphora::ProgramFolder();
  HelpFile = HelpFolder();

  // The order matters. Menus and toolbars are filled from the actions; the quotes pane hangs
  // PopupMenu3 on its button and the tray icon takes TrayMenu, so both menus must exist by then.
  // ApplySettings and ShowHint at the end need the panes, the splitters and the status bar panels.
  CreateActions();
  CreateMenus();
  CreateToolbars();

  // Splitter1 puts the left pane beside the quotes; Splitter2 is that left pane, with categories
  // above authors. Panel2 is a second pointer to Splitter2, so hiding Panel2 hides both sections
  // at once.
  Splitter1 = new QSplitter(Qt::Horizontal);
  Splitter2 = new QSplitter(Qt::Vertical);
  Panel2 = Splitter2;
  Panel4 = CreateCategoriesPane();
  Panel5 = CreateAuthorsPane();
  Splitter2->addWidget(Panel4);
  Splitter2->addWidget(Panel5);
  Panel3 = CreateQuotesPane();
  Splitter1->addWidget(Panel2);
  Splitter1->addWidget(Panel3);
  // Panes cannot be dragged down to nothing. Hiding them is left to the Show commands, which keep
  // their ticks in step with it.
  for (QSplitter* splitter : {Splitter1, Splitter2}) {
    splitter->setChildrenCollapsible(false);
    splitter->setOpaqueResize(true);
    splitter->setHandleWidth(5);
  }
  // When the window grows, the part at index 1 takes the extra room: the quotes in Splitter1, the
  // authors in Splitter2. The parts at index 0 keep their size.
  Splitter1->setStretchFactor(1, 1);
  Splitter2->setStretchFactor(1, 1);
  setCentralWidget(Splitter1);
  CreateStatusBar();
  CreateTray();

  // The timer is only prepared here; FormShow starts it and closeEvent stops it. Its parent is the
  // window, which deletes it.
  tTime = new QTimer(this);
  tTime->setInterval(1000);
  connect(tTime, &QTimer::timeout, this,
          [this] { sb[3]->setText(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat)); });

  // The designed bounds stay the window's normal bounds when it opens maximised.
  resize(Settings.Width, Settings.Height);
  move(Settings.Left, Settings.Top);
  // The resize and move above ran before loading, so they used the values Settings holds from its
  // construction. ApplySettings replaces these bounds with the loaded ones unless the window is to
  // open maximised.
  LoadSettings(Settings, ProgramFolder, *registry_);
  ApplySettings();

  // Without its folders the library cannot work; saying which folder and why lets the user mend it
  // (or point APHORA_HOME elsewhere).
  std::string failedFolder, reason;
  // A failure is reported but does not stop construction: the tree is still built and the window
  // still opens. The reason is appended after a carriage return, as a line of its own under the
  // translated sentence.
  if (!CreateLibraryFolders(ProgramFolder, &failedFolder, &reason))
    ShowAppMessage(mkError, tr("The library folder \"%1\" could not be made.").arg(QString::fromStdString(failedFolder)).toStdString() + "\r" + reason, HelpFile,
                   "Application Dialog Messages\\Library folder missing.htm", this);
  RebuildCategoryTree();
  // An empty hint puts the program's name into the hint panel, which would otherwise stay blank
  // until the first status tip.
  ShowHint({});
}

// closeEvent closes the author's table on the normal way out. A window destroyed without having
// been closed can still have it open, so it is closed here while the other members still exist.
TMainForm::~TMainForm() {
  if (tt.Active()) tt.Close();
}

// Works in two passes: first the actions are made, then they are connected to their handlers.
// Several commands have two or three actions, since an action has one text and one hint while
// menu, toolbar and popup word them differently. Such twins share a handler, and
// UpdateCommandState has to enable or disable each of them by itself.
void TMainForm::CreateActions() {
  TActions& a = Actions;
  // The text after the tab is what a menu shows in its shortcut column. It merely displays F11;
  // the key itself is bound to AddQuote, which runs the same handler.
  a.AddQuoteFile = MakeAction(this, tr("Add new quote\tF11"), TPicture::NewQuote);
  a.Import = MakeAction(this, tr("Import quotations…"), TPicture::NewQuote, tr("Import quotations from other programs' files into the selected category"));
  a.Export = MakeAction(this, tr("Export selected author"), TPicture::Export, {}, QKeySequence("Ctrl+E"));
  a.SetupPrinter = MakeAction(this, tr("Setup printer"), TPicture::SetupPrinter, tr("Setup printer"));
  a.PrintPreview = MakeAction(this, tr("Print Preview"), TPicture::PrintPreview, {}, QKeySequence("Ctrl+P"));
  a.Print = MakeAction(this, tr("Print"), TPicture::Print);
  a.Exit = MakeAction(this, tr("Exit Aphora"), TPicture::Exit, {}, QKeySequence("Ctrl+Q"));
  a.CopyQuote = MakeAction(this, tr("Copy quote to clipboard"), TPicture::Copy, tr("Copy this quote text to clipboard"));
  a.SelectAllQuotes = MakeAction(this, tr("Select all quotes"), TPicture::SelectAll, {}, QKeySequence("Ctrl+A"));
  a.EmptyBin = MakeAction(this, tr("Empty the Deleted items bin"), TPicture::EmptyBin);
  // Three actions with one text, because the target differs: MoveTo in the Edit menu decides by
  // keyboard focus when triggered, while MoveCategory and MoveAuthors sit in the popup of their
  // own pane and are fixed to it.
  a.MoveTo = MakeAction(this, tr("Move to…"), TPicture::FolderOpen);
  a.MoveCategory = MakeAction(this, tr("Move to…"), TPicture::FolderOpen);
  a.MoveAuthors = MakeAction(this, tr("Move to…"), TPicture::FolderOpen);
  a.RestoreCategory = MakeAction(this, tr("Restore"), TPicture::CategoriesRoot);
  a.RestoreAuthors = MakeAction(this, tr("Restore"), TPicture::CategoriesRoot);
  a.ShowMainToolbar = MakeTick(this, tr("Show main toolbar"), true);
  a.ShowCategories = MakeTick(this, tr("Show Categories"), true);
  a.ShowAuthors = MakeTick(this, tr("Show Authors"), true);
  // An action group is exclusive by default, so ticking one entry clears the one ticked before.
  // Index 0 stands for "Best fit" and 1 to 10 for that many lines. The lambda copies n, since the
  // loop variable is gone by the time a click arrives.
  auto* lines = new QActionGroup(this);
  for (int n = 0; n <= 10; ++n) {
    a.LinesPerRow[n] = MakeTick(this, n == 0 ? tr("Best fit") : QString::number(n), n == 0);
    lines->addAction(a.LinesPerRow[n]);
    connect(a.LinesPerRow[n], &QAction::triggered, this, [this, n] { N11Click(n); });
  }
  a.AddCategory = MakeAction(this, tr("Add a new category"), TPicture::NewFolder, tr("Add category"), Qt::Key_F9);
  a.RenameCategory = MakeAction(this, tr("Rename the selected category"), TPicture::Edit, tr("Rename category"));
  a.DeleteCategory = MakeAction(this, tr("Delete the selected category"), TPicture::Delete, tr("Delete category"));
  a.Refresh = MakeAction(this, tr("Refresh"), TPicture::Refresh, {}, Qt::Key_F5);
  a.ExpandAll = MakeAction(this, tr("Expand all categories"), TPicture::ExpandAll);
  a.CollapseAll = MakeAction(this, tr("Collapse all categories"), TPicture::CollapseAll);
  a.AddAuthor = MakeAction(this, tr("Add a new author"), TPicture::NewAuthor, tr("Add a new author"), Qt::Key_F10);
  a.EditAuthor = MakeAction(this, tr("Edit the selected author"), TPicture::Edit, tr("Edit selected author"));
  a.DeleteThisAuthor = MakeAction(this, tr("Delete this author"), TPicture::Delete);
  a.DeleteAuthors = MakeAction(this, tr("Delete selected author"), TPicture::Delete, tr("Delete author"));
  a.SelectAllAuthors = MakeAction(this, tr("Select all authors"), TPicture::SelectAll);
  a.AddQuote = MakeAction(this, tr("Add a new quote"), TPicture::NewQuote, tr("Add a new quote"), Qt::Key_F11);
  a.EditQuote = MakeAction(this, tr("Edit the selected quote"), TPicture::Edit, tr("Edit quote"));
  a.DeleteQuote = MakeAction(this, tr("Delete the selected quote"), TPicture::Delete, tr("Delete quote"));
  a.SearchQuote = MakeAction(this, tr("Search for a quote"), TPicture::Search);
  // The sort ticks belong to no action group. A click flips the clicked tick and leaves the others
  // as they were, so the ticks have to be set explicitly to agree with the sorting. The initial
  // ones say: by text, ascending.
  a.SortAscending = MakeTick(this, tr("Sort in ascending order"), true);
  a.SortDescending = MakeTick(this, tr("Sort in descending order"), false);
  a.SortByText = MakeTick(this, tr("Sort quotes by quote text"), true);
  a.SortByRating = MakeTick(this, tr("Sort quotes by rating"), false);
  a.SortByYear = MakeTick(this, tr("Sort quotes by year"), false);
  a.ShowYear = MakeTick(this, tr("Year of quote"), true);
  a.ShowRating = MakeTick(this, tr("Rating"), true);
  a.ShowScrSaverMark = MakeTick(this, tr("ScreenSaver indicator"), true);
  a.QuoteFont = MakeAction(this, tr("Font style and colour"), TPicture::Font, tr("Font style and colour"));
  a.QuoteFontPopup = MakeAction(this, tr("Font style and colour"), TPicture::Font);
  a.LightRowColor = MakeAction(this, tr("Background colour of light rows"), TPicture::LightRowColor, tr("Light row back colour"));
  a.DarkRowColor = MakeAction(this, tr("Background colour of dark rows"), TPicture::DarkRowColor, tr("Dark row back colour"));
  a.RandomQuote = MakeAction(this, tr("Display a random quote"), TPicture::RandomQuote, tr("Random quote"), Qt::Key_F12);
  a.Search = MakeAction(this, tr("Search"), TPicture::Search, tr("Search"), QKeySequence("Ctrl+F"));
  a.ScrSaverSettings = MakeAction(this, tr("Screensaver display settings"), TPicture::ScreenSaverSettings,
                                  tr("Screensaver display settings"), Qt::Key_F4);
  a.ScrSaverManager = MakeAction(this, tr("Screen saver manager"), TPicture::ScreenSaverManager,
                                 tr("Screensaver manager"), Qt::Key_F6);
  a.LaunchScrSaver = MakeAction(this, tr("Launch screen saver"), TPicture::ScreenSaver, tr("Launch screensaver"), Qt::Key_F7);
  a.ScrSaverOrganizer = MakeAction(this, tr("Screen saver organizer"), TPicture::ScreenSaverOrganizer,
                                   tr("Screensaver organizer"), Qt::Key_F8);
  a.SettingsDialog = MakeAction(this, tr("Settings"), TPicture::Settings, tr("Settings"), QKeySequence("Ctrl+T"));
  a.GettingStarted = MakeAction(this, tr("Getting started with Aphora"), TPicture::Help);
  a.HelpOnAphora = MakeAction(this, tr("Help on Aphora"), TPicture::Help, {}, Qt::Key_F1);
  a.MakeADifference = MakeAction(this, tr("Make a difference"), TPicture::Help);
  a.CustomerSupport = MakeAction(this, tr("Customer Support"), TPicture::Support);
  a.OtherProducts = MakeAction(this, tr("Other Kivo Products"), TPicture::OtherProducts);
  a.About = MakeAction(this, tr("About Aphora"), TPicture::About);
  a.NewFolder = MakeAction(this, tr("New folder"), TPicture::NewFolder, tr("Add a new category folder"));
  a.NewAuthor = MakeAction(this, tr("New author"), TPicture::NewAuthor, tr("Add a new author"));
  a.NewQuote = MakeAction(this, tr("New quote"), TPicture::NewQuote, tr("Add a new quote"));
  a.ToolbarPrintPreview = MakeAction(this, tr("Print preview"), TPicture::PrintPreview, tr("Print Preview"));
  a.ToolbarPrint = MakeAction(this, tr("Print quote"), TPicture::Print, tr("Print selected quotes"));
  a.ShowPanes = MakeAction(this, tr("Show categories/authors"), TPicture::ShowPanes, tr("Show/Hide categories and authors"));
  // MakeTick gives no picture, so this toolbar button is made with MakeAction and turned into a
  // tick by hand. It starts checked because the left pane starts visible.
  a.ShowPanes->setCheckable(true);
  a.ShowPanes->setChecked(true);
  a.ToolbarHelp = MakeAction(this, tr("Aphora Help"), TPicture::Help, tr("Aphora Help"));
  a.ToolbarOtherProducts = MakeAction(this, tr("Other Kivo Products"), TPicture::OtherProducts, tr("Other Kivo Products"));
  a.ToolbarSupport = MakeAction(this, tr("Customer Support"), TPicture::Support, tr("Customer Support"));
  a.CategHelp = MakeAction(this, tr("Help"), TPicture::Help, tr("Help"));
  a.AuthorsHelp = MakeAction(this, tr("Help"), TPicture::Help, tr("Help"));
  a.QuotesHelp = MakeAction(this, tr("Help"), TPicture::Help, tr("Help"));
  a.PopupRenameCategory = MakeAction(this, tr("Rename category"), TPicture::Edit);
  a.PopupDeleteCategory = MakeAction(this, tr("Delete category"), TPicture::Delete);
  a.PopupAddAuthor = MakeAction(this, tr("Add new author"), TPicture::NewAuthor);
  a.PopupEditAuthor = MakeAction(this, tr("Edit selected author"), TPicture::Edit);
  a.PopupEditQuote = MakeAction(this, tr("Edit the quote"), TPicture::Edit);
  a.PopupDeleteQuote = MakeAction(this, tr("Delete selected quote"), TPicture::Delete);
  a.PopupLightRowColor = MakeAction(this, tr("Grid background light row colour"), TPicture::LightRowColor);
  a.PopupDarkRowColor = MakeAction(this, tr("Grid background dark row colour"), TPicture::DarkRowColor);
  a.TrayShow = new QAction(tr("Show Aphora"), this);
  // Bold marks the entry that does the same as a plain click on the tray icon.
  QFont bold = a.TrayShow->font();
  bold.setBold(true);
  a.TrayShow->setFont(bold);
  a.TrayMinimize = new QAction(tr("Minimize Aphora"), this);
  a.TrayHelp = new QAction(Picture(TPicture::Help), tr("Help"), this);
  a.TrayExit = new QAction(Picture(TPicture::Exit), tr("Close and Exit Aphora"), this);

  // Connects an action to a handler without arguments; the lambda drops the checked flag that
  // triggered() carries. The handler is copied as a member pointer, so the loops below can wire
  // several actions to one method.
  auto on = [this](QAction* action, void (TMainForm::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  // The lambda keeps the pointer, not the characters, so a topic must live as long as the
  // connection. String literals and constants do; the c_str() of a temporary string would not.
  auto help = [this](QAction* action, const char* topic) {
    connect(action, &QAction::triggered, this, [this, topic] { ShowHelpTopic(topic); });
  };
  for (QAction* action : {a.AddQuoteFile, a.AddQuote, a.NewQuote}) on(action, &TMainForm::TBItem57Click);
  on(a.Import, &TMainForm::Import1Click);
  on(a.Export, &TMainForm::Export1Click);
  on(a.SetupPrinter, &TMainForm::TBItem60Click);
  // Leaving the program goes through close(), so closeEvent gets to make the backup and save the
  // settings. Qt delivers the close event to a hidden window too, which lets the tray's entry work
  // while only the icon is there.
  for (QAction* action : {a.Exit, a.TrayExit}) connect(action, &QAction::triggered, this, &QWidget::close);
  on(a.CopyQuote, &TMainForm::Copy1Click);
  on(a.SelectAllQuotes, &TMainForm::SelectAll1Click);
  on(a.EmptyBin, &TMainForm::Em2Click);
  // Authors are moved only if their list has the keyboard focus and MoveAuthors is enabled, which
  // UpdateCommandState grants with at least one author selected. In all other cases the category
  // is moved: with the focus in the author list but no author selected, for example.
  connect(a.MoveTo, &QAction::triggered, this, [this] {
    MoveTo1Click(vstAuthors->hasFocus() && Actions.MoveAuthors->isEnabled());
  });
  connect(a.MoveCategory, &QAction::triggered, this, [this] { MoveTo1Click(false); });
  connect(a.MoveAuthors, &QAction::triggered, this, [this] { MoveTo1Click(true); });
  on(a.RestoreCategory, &TMainForm::Restore1Click);
  // Restoring authors is the same call as moving them; just the text and the visibility of the two
  // actions differ. A category, in contrast, has a restore handler of its own.
  connect(a.RestoreAuthors, &QAction::triggered, this, [this] { MoveTo1Click(true); });
  on(a.ShowMainToolbar, &TMainForm::ShowMainToolbarClick);
  on(a.ShowCategories, &TMainForm::ShowCategoriesClick);
  on(a.ShowAuthors, &TMainForm::ShowAuthorsClick);
  on(a.ShowPanes, &TMainForm::ShowPanesClick);
  for (QAction* action : {a.AddCategory, a.NewFolder}) on(action, &TMainForm::TBItem2Click);
  for (QAction* action : {a.RenameCategory, a.PopupRenameCategory}) on(action, &TMainForm::TBItem4Click);
  for (QAction* action : {a.DeleteCategory, a.PopupDeleteCategory}) on(action, &TMainForm::TBItem5Click);
  on(a.Refresh, &TMainForm::TBItem84Click);
  on(a.ExpandAll, &TMainForm::TBItem6Click);
  on(a.CollapseAll, &TMainForm::TBItem7Click);
  for (QAction* action : {a.AddAuthor, a.NewAuthor, a.PopupAddAuthor}) on(action, &TMainForm::TBItem9Click);
  for (QAction* action : {a.EditAuthor, a.PopupEditAuthor}) on(action, &TMainForm::TBItem10Click);
  for (QAction* action : {a.DeleteThisAuthor, a.DeleteAuthors}) on(action, &TMainForm::deleteselectedauthor1Click);
  on(a.SelectAllAuthors, &TMainForm::Selectallauthors1Click);
  for (QAction* action : {a.EditQuote, a.PopupEditQuote}) on(action, &TMainForm::TBItem58Click);
  for (QAction* action : {a.DeleteQuote, a.PopupDeleteQuote}) on(action, &TMainForm::TBItem59Click);
  on(a.SortAscending, &TMainForm::Sortbyascending1Click);
  on(a.SortDescending, &TMainForm::Sortbydescending1Click);
  // The menu's sort commands take the path of a click on the column's header, so that both ways of
  // sorting end in one method.
  connect(a.SortByText, &QAction::triggered, this, [this] { vstQuotesHeaderClick(qcText); });
  connect(a.SortByYear, &QAction::triggered, this, [this] { vstQuotesHeaderClick(qcYear); });
  connect(a.SortByRating, &QAction::triggered, this, [this] { vstQuotesHeaderClick(qcRating); });
  on(a.ShowYear, &TMainForm::TBItem18Click);
  on(a.ShowRating, &TMainForm::TBItem19Click);
  on(a.ShowScrSaverMark, &TMainForm::TBItem78Click);
  for (QAction* action : {a.QuoteFont, a.QuoteFontPopup}) on(action, &TMainForm::TBItem38Click);
  for (QAction* action : {a.LightRowColor, a.PopupLightRowColor}) on(action, &TMainForm::TBItem37Click);
  for (QAction* action : {a.DarkRowColor, a.PopupDarkRowColor}) on(action, &TMainForm::TBItem39Click);
  on(a.LaunchScrSaver, &TMainForm::LaunchQAscreensaver1Click);
  on(a.ScrSaverManager, &TMainForm::Screensavermanager1Click);
  on(a.ScrSaverSettings, &TMainForm::TBItem90Click);
  on(a.ScrSaverOrganizer, &TMainForm::Screensaversettings1Click);
  on(a.ToolbarOtherProducts, &TMainForm::TBItem52Click);
  on(a.ToolbarSupport, &TMainForm::TBItem46Click);
  for (QAction* action : {a.SearchQuote, a.Search}) on(action, &TMainForm::TBItem45Click);
  on(a.RandomQuote, &TMainForm::TBItem16Click);
  on(a.SettingsDialog, &TMainForm::Settings1Click);
  on(a.About, &TMainForm::About1Click);
  for (QAction* action : {a.PrintPreview, a.ToolbarPrintPreview}) on(action, &TMainForm::PrintPrev1Click);
  for (QAction* action : {a.Print, a.ToolbarPrint}) on(action, &TMainForm::Print1Click);
  on(a.TrayShow, &TMainForm::RestoreFromTray);
  // Minimising from here raises the same window state change as the title bar's button, so
  // changeEvent may then hide the window to the tray.
  connect(a.TrayMinimize, &QAction::triggered, this, [this] { showMinimized(); });
  for (QAction* action : {a.HelpOnAphora, a.ToolbarHelp, a.MakeADifference, a.TrayHelp}) help(action, "Welcome.htm");
  help(a.GettingStarted, "Using Aphora\\Getting Started.htm");
  help(a.CustomerSupport, kSupportTopic);
  help(a.OtherProducts, "Other Kivo Applications\\Kivo Products.htm");
  help(a.CategHelp, "Using Aphora\\Working with categories.htm");
  help(a.AuthorsHelp, "Using Aphora\\Working with authors.htm");
  help(a.QuotesHelp, "Using Aphora\\Adding, editing and deleting quotes.htm");
}

// Must run after CreateActions, whose actions it places, and before the panes and the tray icon,
// which use the popup menus. An action may sit in several menus at once: its text, tick and
// enabled state then change everywhere together, as with AddCategory in the menu bar and in the
// tree's popup.
void TMainForm::CreateMenus() {
  TActions& a = Actions;
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(tr("&File"));
  file->addAction(a.AddQuoteFile);
  file->addSeparator();
  file->addActions({a.Import, a.Export});
  file->addSeparator();
  file->addActions({a.SetupPrinter, a.PrintPreview, a.Print});
  file->addSeparator();
  file->addAction(a.Exit);
  QMenu* edit = bar->addMenu(tr("&Edit"));
  edit->addActions({a.CopyQuote, a.SelectAllQuotes});
  edit->addSeparator();
  edit->addAction(a.MoveTo);
  edit->addAction(a.EmptyBin);
  QMenu* view = bar->addMenu(tr("&View"));
  view->addActions({a.ShowMainToolbar, a.ShowCategories, a.ShowAuthors});
  view->addSeparator();
  QMenu* lines = view->addMenu(tr("View quote lines at a time"));
  for (QAction* action : a.LinesPerRow) lines->addAction(action);
  QMenu* categories = bar->addMenu(tr("&Categories"));
  categories->addActions({a.AddCategory, a.RenameCategory, a.DeleteCategory});
  categories->addSeparator();
  categories->addAction(a.Refresh);
  categories->addSeparator();
  categories->addActions({a.ExpandAll, a.CollapseAll});
  QMenu* authors = bar->addMenu(tr("&Authors"));
  authors->addActions({a.AddAuthor, a.EditAuthor, a.DeleteThisAuthor});
  QMenu* quotes = bar->addMenu(tr("&Quotes"));
  quotes->addActions({a.AddQuote, a.EditQuote, a.DeleteQuote});
  quotes->addSeparator();
  quotes->addAction(a.SearchQuote);
  quotes->addSeparator();
  quotes->addActions({a.SortAscending, a.SortDescending});
  quotes->addSeparator();
  quotes->addActions({a.SortByText, a.SortByRating, a.SortByYear});
  quotes->addSeparator();
  QMenu* columns = quotes->addMenu(tr("Show columns"));
  columns->addActions({a.ShowYear, a.ShowRating, a.ShowScrSaverMark});
  QMenu* display = quotes->addMenu(tr("Change quote display"));
  display->addActions({a.QuoteFont, a.LightRowColor, a.DarkRowColor});
  QMenu* tools = bar->addMenu(tr("&Tools"));
  tools->addActions({a.RandomQuote, a.Search});
  tools->addSeparator();
  tools->addActions({a.ScrSaverSettings, a.ScrSaverManager, a.LaunchScrSaver, a.ScrSaverOrganizer});
  tools->addSeparator();
  tools->addAction(a.SettingsDialog);
  QMenu* help = bar->addMenu(tr("&Help"));
  help->addActions({a.GettingStarted, a.HelpOnAphora});
  help->addSeparator();
  help->addActions({a.MakeADifference, a.CustomerSupport, a.OtherProducts});
  help->addSeparator();
  help->addAction(a.About);

  // The logo at the right end of the menu row opens the about box.
  auto* logo = new QToolButton(bar);
  logo->setIcon(Picture(TPicture::Logo));
  logo->setIconSize(QSize(48, 16));
  logo->setAutoRaise(true);
  logo->setToolTip(tr("About Aphora"));
  logo->setAccessibleName(tr("About Aphora"));
  connect(logo, &QToolButton::clicked, a.About, &QAction::trigger);
  bar->setCornerWidget(logo, Qt::TopRightCorner);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction(a.AddCategory);
  // Move and Restore are both added here, but UpdateCommandState shows one of them at a time,
  // depending on whether the focused category lies in the bin. That is why the tree's menu handler
  // calls it before opening the popup.
  PopupMenu1->addActions({a.PopupRenameCategory, a.PopupDeleteCategory, a.MoveCategory, a.RestoreCategory});
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(a.CategHelp);
  PopupMenu4 = new QMenu(this);
  PopupMenu4->addAction(a.EmptyBin);
  PopupMenu4->addSeparator();
  PopupMenu4->addAction(a.CategHelp);
  pumAuthors = new QMenu(this);
  pumAuthors->addAction(a.PopupAddAuthor);
  pumAuthors->addAction(a.PopupEditAuthor);
  pumAuthors->addAction(a.DeleteAuthors);
  // As in the category popup, one of these two is visible at a time; here the deciding point is
  // whether the focused node is the bin or lies below it.
  pumAuthors->addActions({a.MoveAuthors, a.RestoreAuthors});
  pumAuthors->addSeparator();
  pumAuthors->addAction(a.SelectAllAuthors);
  pumAuthors->addSeparator();
  pumAuthors->addAction(a.AuthorsHelp);
  pumQuote = new QMenu(this);
  pumQuote->addAction(a.AddQuote);
  pumQuote->addActions({a.PopupEditQuote, a.PopupDeleteQuote});
  pumQuote->addSeparator();
  pumQuote->addAction(a.CopyQuote);
  pumQuote->addSeparator();
  pumQuote->addAction(a.QuoteFontPopup);
  pumQuote->addActions({a.PopupLightRowColor, a.PopupDarkRowColor});
  pumQuote->addSeparator();
  pumQuote->addAction(a.QuotesHelp);
  PopupMenu3 = new QMenu(this);
  // These entries are separate from the LinesPerRow ticks because they are worded for a button's
  // menu: n = 0 gives "Best fit", 1 gives "1 line" and 4 gives "4 lines". Both sets call N11Click
  // with the same number.
  for (int n = 0; n <= 10; ++n) {
    const QString text = n == 0 ? tr("Best fit") : n == 1 ? tr("1 line") : QString::number(n) + tr(" lines");
    PopupMenu3->addAction(text, this, [this, n] { N11Click(n); });
  }

  TrayMenu = new QMenu(this);
  TrayMenu->addActions({a.TrayShow, a.TrayMinimize, a.TrayHelp});
  TrayMenu->addSeparator();
  TrayMenu->addAction(a.TrayExit);
}

// Two toolbars share one row: both are laid into Panel1 with a stretch between them, which keeps
// the help buttons at the right edge. Panel1 in turn sits in a single fixed toolbar, the holder,
// which is what the main window manages and what is hidden or shown as a whole.
void TMainForm::CreateToolbars() {
  TActions& a = Actions;
  TBToolbar5 = new QToolBar(tr("Main toolbar"));
  TBToolbar5->addActions({a.NewFolder, a.NewAuthor, a.NewQuote, a.Search});
  TBToolbar5->addSeparator();
  TBToolbar5->addActions({a.SetupPrinter, a.ToolbarPrintPreview, a.ToolbarPrint});
  TBToolbar5->addSeparator();
  TBToolbar5->addAction(a.SettingsDialog);
  TBToolbar5->addSeparator();
  TBToolbar5->addActions({a.LaunchScrSaver, a.ScrSaverManager, a.ScrSaverOrganizer, a.ScrSaverSettings});
  TBToolbar5->addSeparator();
  TBToolbar5->addAction(a.ShowPanes);
  TBToolbar6 = new QToolBar(tr("Help toolbar"));
  TBToolbar5->setAccessibleName(TBToolbar5->windowTitle());
  TBToolbar6->setAccessibleName(TBToolbar6->windowTitle());
  TBToolbar6->addActions({a.ToolbarHelp, a.ToolbarOtherProducts, a.ToolbarSupport});
  for (QToolBar* toolbar : {TBToolbar5, TBToolbar6}) {
    toolbar->setIconSize(QSize(22, 22));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setStyleSheet("QToolBar { border: 0; background: transparent; }");
  }
  Panel1 = new QWidget;
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(TBToolbar5);
  row->addStretch();
  row->addWidget(TBToolbar6);
  auto* holder = new QToolBar(tr("Toolbar row"));
  holder->setMovable(false);
  holder->setFloatable(false);
  // The main window's own toolbar menu would offer to hide the holder under its internal title.
  // Hiding the toggle action and suppressing the context menu leaves the View menu's tick as the
  // way to do it.
  holder->toggleViewAction()->setVisible(false);
  // addWidget makes the holder the parent of Panel1. ShowMainToolbarClick depends on that: it
  // finds the holder through Panel1's parent.
  holder->addWidget(Panel1);
  holder->setContextMenuPolicy(Qt::PreventContextMenu);
  addToolBar(Qt::TopToolBarArea, holder);
  // The tick follows the row's real visibility. This cannot loop back, because setChecked emits
  // toggled() and the command listens to triggered().
  connect(holder, &QToolBar::visibilityChanged, Actions.ShowMainToolbar, &QAction::setChecked);
}

QWidget* TMainForm::CreateCategoriesPane() {
  auto* toolbar = new QToolBar;
  toolbar->setAccessibleName(tr("Categories toolbar"));
  toolbar->addActions({Actions.CategHelp, Actions.AddCategory, Actions.RenameCategory, Actions.DeleteCategory});
  vstCateg = new TCategPane(ProgramFolder, TCategPane::TUse::Library);
  vstCateg->setAccessibleName(tr("Categories"));
  vstCateg->setAccessibleDescription(tr("The library's categories, the bin of deleted items below them"));
  connect(vstCateg, &TCategPane::CategoryChosen, this, [this](QStandardItem* node) { vstCategChange(node); });
  // When the focus leaves a category, the author open in it is noted on that category's node. This
  // works only while CurrentAuthorName still holds that author, so the signal has to come before
  // the name is replaced. The cut at 80 counts bytes; a shorter or empty name is passed on whole.
  connect(vstCateg, &TCategPane::FocusLeaving, this,
          [this](QStandardItem* node) { vstCateg->SetLastAuthor(node, CurrentAuthorName.substr(0, 80)); });
  connect(vstCateg, &TCategPane::RenameRequested, this,
          [this](QStandardItem* node, const QString& text) { vstCategNewText(node, text); });
  // Both kinds of drop end in one handler, and the flag tells it what was dragged: false for a
  // category of the tree, true for authors from the list below.
  connect(vstCateg, &TCategPane::CategoryDropped, this, [this](QStandardItem* target) { vstCategDragDrop(target, false); });
  connect(vstCateg, &TCategPane::AuthorsDropped, this, [this](QStandardItem* target) { vstCategDragDrop(target, true); });
  // The command state is brought up to date first, since it decides which entries are visible and
  // enabled. The root of the categories shares the menu of a category, the bin has its own with
  // the emptying command, and the data root has none.
  connect(vstCateg, &TCategPane::MenuRequested, this, [this](QStandardItem* node, const QPoint& at) {
    UpdateCommandState();
    switch (TCategPane::NodeKind(node)) {
      case ckCategoriesRoot:
      case ckCategory: PopupMenu1->popup(at); break;
      case ckDeletedBin: PopupMenu4->popup(at); break;
      case ckDataRoot: break;
    }
  });
  // A click on the node that is already selected changes no selection, yet it must make that
  // node current when it is not (after a delete, nothing is current).
  connect(vstCateg, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    // The choice is reported by hand only if the click hit a real node other than the data root,
    // that node already has the focus, and its folder is not the current one. After a delete
    // CurrentCategPath is empty, so the last test holds and the category is opened again. A click
    // on the category already shown fails that test and reloads nothing.
    QStandardItem* node = vstCateg->NodeAt(index);
    if (node != nullptr && TCategPane::NodeKind(node) != ckDataRoot && node == vstCateg->FocusedNode() &&
        vstCateg->NodeFolder(node) != CurrentCategPath)
      vstCateg->ReportChoiceLater();
  });
  Panel4 = Pane(Heading(tr("CATEGORIES"), toolbar), {vstCateg});
  return Panel4;
}

QWidget* TMainForm::CreateAuthorsPane() {
  auto* toolbar = new QToolBar;
  toolbar->setAccessibleName(tr("Authors toolbar"));
  toolbar->addAction(Actions.AuthorsHelp);
  toolbar->addAction(Actions.AddAuthor);
  toolbar->addAction(Actions.EditAuthor);
  toolbar->addAction(Actions.DeleteAuthors);
  vstAuthors = new TAuthorPane;
  vstAuthors->setAccessibleName(tr("Authors"));
  vstAuthors->setAccessibleDescription(tr("The authors of the selected category"));
  // Choosing an author and changing the selection are separate signals. The first leads to
  // vstAuthorsChange; the second merely refreshes the commands, because selecting several authors
  // changes what may be done without another author being opened.
  connect(vstAuthors, &TAuthorPane::AuthorChosen, this, [this](QStandardItem* row) { vstAuthorsChange(row); });
  connect(vstAuthors, &TAuthorPane::SelectionChanged, this, [this] { UpdateCommandState(); });
  connect(vstAuthors, &TAuthorPane::EditRequested, this, [this] { TBItem10Click(); });
  // The selection decides which entries are visible and enabled, so the state is refreshed before
  // the popup opens.
  connect(vstAuthors, &TAuthorPane::MenuRequested, this, [this](const QPoint& at) {
    UpdateCommandState();
    pumAuthors->popup(at);
  });
  Panel5 = Pane(Heading(tr("AUTHORS"), toolbar), {vstAuthors});
  return Panel5;
}

QWidget* TMainForm::CreateQuotesPane() {
  auto* toolbar = new QToolBar;
  toolbar->setAccessibleName(tr("Quotes toolbar"));
  toolbar->addActions({Actions.CopyQuote, Actions.AddQuote, Actions.EditQuote, Actions.DeleteQuote, Actions.QuoteFont,
                       Actions.LightRowColor, Actions.DarkRowColor, Actions.RandomQuote, Actions.QuotesHelp});
  QWidget* heading = Heading(tr("QUOTES"), toolbar);
  RowCombo = new QToolButton;
  RowCombo->setObjectName("RowCombo");
  RowCombo->setCursor(Qt::PointingHandCursor);
  RowCombo->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // With InstantPopup a press opens the menu at once; the button has no action of its own to run.
  RowCombo->setPopupMode(QToolButton::InstantPopup);
  RowCombo->setMenu(PopupMenu3);
  RowCombo->setMinimumWidth(80);
  RowCombo->setToolTip(tr("Text lines shown per quotation"));
  RowCombo->setAccessibleDescription(RowCombo->toolTip());
  // Index 2 lies between the stretch and the toolbar, so the button lands at the right, just
  // before the pane's icons. The cast is valid because Heading builds a QHBoxLayout.
  static_cast<QHBoxLayout*>(heading->layout())->insertWidget(2, RowCombo);

  Label4 = new QLabel;
  Label4->setAutoFillBackground(true);
  // The banner reverses the usual contrast, with the palette's dark colour behind its light one.
  QPalette palette = Label4->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Light));
  Label4->setPalette(palette);
  Label4->setContentsMargins(6, 4, 6, 4);
  QFont banner = Label4->font();
  banner.setPixelSize(13);
  Label4->setFont(banner);

  vstQuotes = new TQuoteGrid;
  vstQuotes->setAccessibleName(tr("Quotes"));
  vstQuotes->setAccessibleDescription(tr("The quotes of the selected author, with their year and rating"));
  // The model gets the address of the window's single table, not a table per author. The same tt
  // is closed and opened again for another author, so code doing that has to have the grid
  // reloaded.
  vstQuotes->Model()->SetTable(&tt);
  vstQuotes->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position relative to its viewport, so the viewport has to map it.
  // Mapping through the grid itself would shift the popup by the height of the header.
  connect(vstQuotes, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pumQuote->popup(vstQuotes->viewport()->mapToGlobal(pos)); });
  // Both signals are needed, since the current row can move without the selection changing and the
  // other way round. The connections belong to the selection model the grid has now; giving the
  // view another model later would replace that object, and these calls would stop.
  connect(vstQuotes->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateCommandState(); });
  connect(vstQuotes->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCommandState(); });
  connect(vstQuotes, &QTableView::doubleClicked, this, [this] { TBItem58Click(); });
  // The header passes the logical column number, which stays the same when the user drags columns
  // into another order. It can therefore be compared with qcText, qcYear and qcRating, as used by
  // the sort menu.
  connect(vstQuotes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    vstQuotesHeaderClick(column);
  });
  return Pane(heading, {Label4, vstQuotes});
}

// The panels are addressed by their index in sb elsewhere: 0 to 2 hold the counts, 3 the clock and
// 5 the hint. Adding or reordering panels means changing those places too.
void TMainForm::CreateStatusBar() {
  static const int kWidths[] = {100, 100, 100, 75, 75, 50};
  for (int i = 0; i < 6; ++i) {
    auto* panel = new TStatusPanel;
    panel->setMinimumWidth(kWidths[i]);
    // The first five panels keep a fixed width, 450 pixels together; the last has just a minimum
    // of 50 and a stretch factor, so long hints get the rest of the bar.
    if (i < 5) panel->setFixedWidth(kWidths[i]);
    if (i == 3 || i == 4) panel->setAlignment(Qt::AlignCenter);
    sb.append(panel);
    statusBar()->addWidget(panel, i == 5 ? 1 : 0);
  }
  statusBar()->setSizeGripEnabled(true);
}

void TMainForm::CreateTray() {
  CoolTrayIcon1 = new QSystemTrayIcon(Picture(TPicture::Tray), this);
  CoolTrayIcon1->setContextMenu(TrayMenu);
  // Trigger is the plain click. Other reasons are ignored here, among them the request for the
  // context menu, which Qt opens by itself from the menu set above.
  connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) RestoreFromTray();
  });
  CoolTrayIcon1->show();
}

// Carries the loaded settings over to the widgets; StoreWindowState is the way back. The current
// category and author are taken over as names only at this point, and FormShow opens them once the
// window is on screen.
void TMainForm::ApplySettings() {
  TMainSettings& s = Settings;
  CurrentCateg = s.CurrentCateg;
  CurrentCategPath = s.CurrentCategPath;
  CurrentAuthorName = s.CurrentAuthorName;
  // A window that opens maximised is given just the state flag. Its normal bounds stay those the
  // constructor set, and they are what it returns to when it is no longer maximised.
  if (s.Maximized) {
    setWindowState(windowState() | Qt::WindowMaximized);
  } else {
    RestoreBounds(this, s.Left, s.Top, s.Width, s.Height);
  }
  SetApplicationShowHint(s.ShowHint);
  // The splitters are sized from a computed size rather than from their own, since before the
  // first show the layout has not yet given them their final one.
  const QSize room = FitSize(this, s.Width, s.Height);
  const int tree = FitLength(s.treewidth, room.width());
  const int categories = FitLength(s.treeheight, room.height());
  // The second part gets what the first leaves: 250 of 800 pixels for the tree leaves 550 for the
  // quotes. If the tree took the whole width, the quotes would still be passed 1 and not 0 or a
  // negative number.
  Splitter1->setSizes({tree, std::max(1, room.width() - tree)});
  Splitter2->setSizes({categories, std::max(1, room.height() - categories)});
  vstQuotes->SetRowColors(s.SGBkgColor, s.SGBkgColor1);
  // The fitting works on a copy, so the stored widths in Settings stay as loaded until
  // StoreWindowState overwrites them. A freshly constructed TMainSettings supplies the default
  // widths that are handed over beside the stored ones.
  std::array<int32_t, kQuoteColumns> widths = FitLengths(s.vstColWidth, AvailableArea(this).width());
  const std::array<int32_t, kQuoteColumns> defaults = TMainSettings().vstColWidth;
  for (int c = 0; c < kQuoteColumns; ++c)
    widths[size_t(c)] = DefaultWidthHoldingCaption(vstQuotes->horizontalHeader(), c, widths[size_t(c)], defaults[size_t(c)]);
  vstQuotes->SetColumnWidths(widths);
  vstQuotes->SetColumnPositions(s.vstColPosition);
  // The saved line count is applied through the handler that a click in the menus uses, so
  // start-up and click cannot drift apart.
  N11Click(s.VisibleQuoteLines);
}

// Puts the widgets' current sizes into the settings that SaveSettings writes.
void TMainForm::StoreWindowState() {
  TMainSettings& s = Settings;
  s.Maximized = isMaximized();
  // While maximised, the window's size is the screen's, so the bounds last stored are kept.
  // Otherwise the position is taken with the frame and the size without it, matching what move()
  // and resize() expect. With a title bar 30 pixels high, storing the inner top instead would let
  // the window creep down by 30 pixels at each start.
  if (!s.Maximized) {
    s.Left = frameGeometry().left();
    s.Top = frameGeometry().top();
    s.Width = width();
    s.Height = height();
  }
  // A hidden pane keeps the size it had when it was last shown.
  if (!Panel2->isHidden()) s.treewidth = Panel2->width();
  // Alone in the left pane, a section fills its whole height, which says nothing about the
  // division. The height is therefore stored only when neither section is hidden.
  if (!Panel4->isHidden() && !Panel5->isHidden()) s.treeheight = Panel4->height();
  s.ShowHint = ApplicationShowHint();
  s.CurrentCateg = CurrentCateg;
  s.CurrentCategPath = CurrentCategPath;
  s.CurrentAuthorName = CurrentAuthorName;
  s.vstColWidth = vstQuotes->ColumnWidths();
  s.vstColPosition = vstQuotes->ColumnPositions();
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come again whenever the window returns from the tray, but the start-up work must
  // run once; otherwise each return would select the saved category and author anew.
  if (!shownOnce_) {
    shownOnce_ = true;
    KeepOnScreen(this);
    FormShow();
  }
}

// Does the start-up work that needs a visible window: clock, tree and the author open at the last
// close. The command state is set at the beginning, so the window is consistent even if no
// category is restored, and again at the end for what was restored.
void TMainForm::FormShow() {
  Label4->clear();
  UpdateCommandState();
  tTime->start();
  // The timer first fires after a second, so the time is written once by hand to keep the panel
  // from starting empty.
  sb[3]->setText(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat));
  vstCateg->ExpandFirstTopLevel();
  // The bin's author files are counted right away because UpdateCommandState reads that count to
  // decide whether the bin can be emptied.
  vstCateg->CountAuthorFiles(vstCateg->BinNode());
  // The saved category may have been deleted or renamed between two runs. Its folder is checked
  // first, and without it nothing is selected.
  if (!CurrentCategPath.empty() && FolderExists(CurrentCategPath)) {
    {
      // Selecting the node here must not count as a choice by the user, as the authors are listed
      // and the saved one is selected explicitly after this block. The braces matter: the guard
      // ends with them, before ListAuthors runs.
      TCategPane::TQuiet quiet(*vstCateg);
      vstCateg->selectionModel()->clear();
      if (QStandardItem* node = vstCateg->FindNodeByFolder(CurrentCategPath)) {
        vstCateg->SelectNode(node);
        vstCateg->ExpandAncestors(node);
        vstCateg->scrollTo(node->index());
      }
    }
    ListAuthors(CurrentCategPath);
    // Comes after ListAuthors, since the author can be found only once the rows are there.
    SelectAuthor(CurrentAuthorName, false);
  }
  UpdateCommandState();
}

// The order is part of the work. The window state goes into Settings before SaveSettings writes
// them, and both come before CloseAuthor, while the current author's name and the widgets are
// still as the user left them.
void TMainForm::closeEvent(QCloseEvent* event) {
  BackupOnClose();
  tTime->stop();
  StoreWindowState();
  SaveSettings(Settings, ProgramFolder, ProgramFile(), *registry_, *autostart_);
  CloseAuthor(true);
  // Deleting a null pointer does nothing, so it need not be checked whether a preview was ever
  // opened.
  delete PreviewForm;
  // The icon is taken away before the program ends, as some desktops otherwise leave it standing.
  // The explicit quit below ends the event loop without relying on Qt to notice that the last
  // visible window has closed.
  CoolTrayIcon1->hide();
  event->accept();
  QMainWindow::closeEvent(event);
  QCoreApplication::quit();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The tray must be available, because a hidden window without an icon could not be brought back.
  // Hiding is put off with a timer of 0 ms, so it happens from the event loop after this state
  // change has been dealt with.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && Settings.MinimiseToTray && TrayAvailable()) {
    // Only the tray icon remains; the window comes back through it.
    QTimer::singleShot(0, this, [this] { hide(); });
  }
}

bool TMainForm::event(QEvent* event) {
  // Status tips are taken over here because QMainWindow would show them as a temporary message,
  // and such a message covers the normal panels of the status bar. Returning true ends the
  // handling.
  if (event->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void TMainForm::ShowHint(const QString& hint) {
  // A hint may hold a short and a long part divided by "|"; the panel shows what follows the first
  // one. "Print|Print the quotes" appears as " Print the quotes", and a hint without a bar appears
  // whole. If nothing is left, the program's name is shown. UpdateCommandState relies on the
  // leading space when it compares the panel's text.
  const QString longPart = hint.contains('|') ? hint.section('|', 1) : hint;
  sb[5]->setText(longPart.isEmpty() ? tr(" Kivo - Aphora") : " " + longPart);
}

void TMainForm::ShowAtStart() {
  // There are three outcomes: shown normally, shown minimised if there is no tray, or not shown at
  // all with the tray icon alone. In the last case showEvent, and with it FormShow, does not run
  // until the window is first brought back.
  if (!Settings.LoadMinimised) show();
  else if (!TrayAvailable()) showMinimized();
}

void TMainForm::RestoreFromTray() {
  // showNormal shows a hidden window and also ends the minimised state. The window can still lie
  // behind others afterwards, so it is raised and activated as well.
  showNormal();
  raise();
  activateWindow();
}

// The namespace is needed here: the bare name would find this method, which takes one argument,
// instead of the function taking the help file too.
bool TMainForm::ShowHelpTopic(const std::string& topic) { return aphora::ShowHelpTopic(HelpFile, topic); }

// Derives the status texts and the state of the commands anew from the tree, the lists and the two
// counters. It keeps no memory of earlier calls, so it can be called after any change and as often
// as needed. AuthorCount and QuoteCount are taken as they are, so a caller must update them first.
void TMainForm::UpdateCommandState() {
  TActions& a = Actions;
  sb[0]->setText(CountText(vstCateg->CategoryCount(), tr(" no categories"), tr(" 1 category"), tr(" %1 categories")));
  sb[1]->setText(CountText(AuthorCount, tr(" no authors"), tr(" 1 author"), tr(" %1 authors")));
  sb[2]->setText(CountText(QuoteCount, tr(" no quotes"), tr(" 1 quote"), tr(" %1 quotes")));

  // With no category focused this is false, and it then switches off the commands that work on
  // categories, authors or quotes below.
  const bool c = vstCateg->CategoryFocused();
  const QStandardItem* focused = vstCateg->FocusedNode();
  const int authorsSelected = vstAuthors->SelectedCount();
  const int rowsSelected = static_cast<int>(vstQuotes->SelectedRows().size());
  for (QAction* action : {a.AddAuthor, a.NewAuthor, a.PopupAddAuthor}) action->setEnabled(c);
  // Editing works on exactly one author, while deleting a selection accepts several: with three
  // authors selected, EditAuthor is off and DeleteAuthors is on.
  for (QAction* action : {a.EditAuthor, a.PopupEditAuthor, a.DeleteThisAuthor}) action->setEnabled(c && authorsSelected == 1);
  a.DeleteAuthors->setEnabled(c && authorsSelected >= 1);
  for (QAction* action : {a.AddCategory, a.NewFolder})
    action->setEnabled(c || (focused != nullptr && TCategPane::NodeKind(focused) == ckCategoriesRoot));
  for (QAction* action : {a.RenameCategory, a.DeleteCategory, a.PopupRenameCategory, a.PopupDeleteCategory})
    action->setEnabled(c);
  for (QAction* action : {a.AddQuoteFile, a.AddQuote, a.NewQuote, a.Import}) action->setEnabled(c);
  for (QAction* action : {a.EditQuote, a.PopupEditQuote, a.CopyQuote}) action->setEnabled(c && rowsSelected == 1);
  for (QAction* action : {a.DeleteQuote, a.PopupDeleteQuote, a.QuoteFont}) action->setEnabled(c && rowsSelected >= 1);
  // A random choice makes sense from two quotes on; exporting needs just one.
  a.RandomQuote->setEnabled(QuoteCount > 1);
  a.Export->setEnabled(QuoteCount > 0);
  for (QAction* action : {a.PrintPreview, a.Print}) action->setEnabled(c);
  const QStandardItem* bin = vstCateg->BinNode();
  // The bin counts as filled if it holds categories as child nodes or author files directly. A
  // node without a stored count yields 0 from toInt(), so the count must have been taken before.
  a.EmptyBin->setEnabled(bin != nullptr && (bin->hasChildren() || bin->data(crAuthorCount).toInt() > 0));
  bool inBin = false;
  // Climbs from the focused node to the top level, where parent() is null, and stops on meeting
  // the bin. For a category B inside A inside the bin it passes B and A and then finds the bin, so
  // both flags are true. With the bin itself focused inBin is true and categoryInBin false:
  // authors in it can be restored, the bin cannot. With nothing focused the loop does not run.
  for (const QStandardItem* up = focused; up != nullptr && !inBin; up = up->parent()) inBin = up == bin;
  const bool categoryInBin = inBin && focused != bin;
  a.MoveCategory->setEnabled(c);
  a.MoveAuthors->setEnabled(c && authorsSelected >= 1);
  a.MoveTo->setEnabled(c);
  a.RestoreCategory->setEnabled(categoryInBin);
  a.RestoreAuthors->setEnabled(inBin && authorsSelected >= 1);
  // Only what applies where the menu opens is offered there.
  a.RestoreCategory->setVisible(categoryInBin);
  a.MoveCategory->setVisible(!categoryInBin);
  a.RestoreAuthors->setVisible(inBin);
  a.MoveAuthors->setVisible(!inBin);

  // The label shows rich text, so a name containing "<" or "&" would be read as markup if it were
  // not escaped.
  const QString author = QString::fromStdString(CurrentAuthorName).toHtmlEscaped();
  Label4->setText(tr(" Quotations by <b>%1</b>").arg(author));
  // The hint panel follows the tree's hint while it shows it (the mouse is over the tree), not
  // only when the mouse enters the tree again.
  const QString oldTip = vstCateg->statusTip();
  const QString newTip = QString::fromStdString(CurrentCategPath);
  vstCateg->setStatusTip(newTip);
  // Changing the status tip does not update a hint already on display. The panel is rewritten only
  // if it still shows the old path, recognised by the space ShowHint puts in front; a hint from a
  // menu or toolbar is left alone.
  if (!oldTip.isEmpty() && oldTip != newTip && sb[5]->text() == " " + oldTip) ShowHint(newTip);
}

void TMainForm::ShowMainToolbarClick() {
  // Panel1's parent is the toolbar that holds the whole row. Hiding Panel1 alone would leave an
  // empty bar behind.
  QWidget* row = Panel1->parentWidget();
  row->setVisible(!row->isVisible());
  Actions.ShowMainToolbar->setChecked(row->isVisible());
}

void TMainForm::ShowPanesClick() {
  // isHidden() asks whether the pane itself was hidden, unlike isVisible(), which is also false
  // while the window is not shown. The tick is then set from the result, so it is right whichever
  // command led here.
  const bool show = Panel2->isHidden();
  Panel2->setVisible(show);
  Actions.ShowPanes->setChecked(show);
  // For a widget the splitter already holds, insertWidget moves it to the given index, which keeps
  // the left pane in front of the quotes.
  if (show) Splitter1->insertWidget(0, Panel2);
}

// "Show Categories" and "Show Authors": with the other section hidden they hide the whole left
// pane; otherwise they toggle their section, and a re-shown section gets half the pane.
void TMainForm::ToggleSection(QWidget* section, QWidget* other, QAction* tick) {
  // The section is the last one showing, so the whole pane goes and the section itself is not
  // marked hidden. The click has already cleared its tick, which is therefore set again. With
  // Authors hidden, a click on "Show Categories" hides the pane; a second one meets the same
  // condition and brings it back with Categories alone.
  if (!section->isHidden() && other->isHidden()) {
    tick->setChecked(true);
    ShowPanesClick();
    return;
  }
  const bool show = section->isHidden();
  section->setVisible(show);
  tick->setChecked(show);
  if (show) {
    // The second part is the remainder, not another half, so an odd height is used up fully: 401
    // gives 200 and 201.
    const int half = Panel2->height() / 2;
    Splitter2->setSizes({half, Panel2->height() - half});
  }
}

void TMainForm::ShowCategoriesClick() { ToggleSection(Panel4, Panel5, Actions.ShowCategories); }

void TMainForm::ShowAuthorsClick() { ToggleSection(Panel5, Panel4, Actions.ShowAuthors); }

}  // namespace aphora
