// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of the quotation manager: the category tree (left, top), the authors of the
// selected category (left, bottom) and the quotations of the selected author (right), with the
// menu bar, toolbars, status bar and tray icon around them. The tree and the list are panes that
// report what the user did; the window decides what follows. It owns the one open author table;
// its dialogs take values from it and give values back, and the record changes are calls of
// library/ on that table.
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/database.h"
#include "engine/kivotable.h"
#include "library/fortune.h"
#include "library/layout.h"
#include "library/settings.h"
#include "manager/panes/authorpane.h"
#include "manager/panes/categpane.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

namespace aphora {

class TChangeWatch;
class TQuoteGrid;
class TfPreview;

class TMainForm : public QMainWindow {
  Q_DECLARE_TR_FUNCTIONS(TMainForm)

 public:
  // Builds the window, reads the settings from `registry` (the user's own when null), makes sure
  // the library folders exist and builds the category tree. The window is not shown yet.
  explicit TMainForm(TRegistry* registry = nullptr, TAutostart* autostart = nullptr);
  ~TMainForm() override;

  // State that the dialogs read.
  std::string ProgramFolder;
  std::string HelpFile;
  std::string CurrentCateg;
  std::string CurrentCategPath;
  std::string CurrentAuthorName;
  int AuthorCount = 0;
  int QuoteCount = 0;
  // The stored settings, kept current while the program runs: options, colours, lines per row,
  // the last selection; pane sizes and the window's bounds are read back from the widgets when
  // the window closes.
  TMainSettings Settings;

  // Operations of the window that the panes and dialogs call.
  void UpdateCommandState();
  bool ShowHelpTopic(const std::string& topic);
  void RebuildCategoryTree();
  void ListAuthors(const std::string& folder);
  void SelectAuthor(const std::string& name, bool dontOpen);
  void GoToAuthorFile(const std::string& path);
  void OpenAuthorFile(const std::string& folder, const std::string& fileName);
  void CloseAuthor(bool clearGrid);

  // The commands, under the names of their handlers.
  void TBItem2Click();   // add category
  void TBItem4Click();   // rename category
  void TBItem5Click();   // delete category
  void TBItem6Click();   // expand all
  void TBItem7Click();   // collapse all
  void TBItem84Click();  // refresh
  void TBItem9Click();   // add author
  void TBItem10Click();  // edit author
  void deleteselectedauthor1Click();
  void Selectallauthors1Click();
  void TBItem57Click();  // add quotation
  void TBItem58Click();  // edit quotation
  void TBItem59Click();  // delete quotations
  void Copy1Click();
  void Export1Click();
  void Em2Click();  // empty the bin
  void LaunchQAscreensaver1Click();
  void Screensavermanager1Click();
  void TBItem90Click();              // screen saver display settings
  void Screensaversettings1Click();  // screen saver organizer
  void TBItem60Click();  // printer set-up
  void TBItem52Click();  // the maker's web site
  void TBItem46Click();  // support e-mail
  void TBItem45Click();  // search
  void TBItem16Click();  // random quotation
  void Settings1Click();
  void About1Click();
  void PrintPrev1Click();  // print preview and print: both open the preview
  void Print1Click();
  // Hands the texts of all grid rows, in grid order, to the preview window's report.
  void FillPrintList();
  // The print preview window while it exists.
  QPointer<TfPreview> PreviewForm;
  // Picks a random row of the grid, makes it the only selected and the focused row, and gives its
  // quotation; false, leaving `text` alone, when the open table has fewer than two records.
  bool PickRandomQuote(std::string& text);
  void N11Click(int lines);
  void vstQuotesHeaderClick(int column);
  void Sortbyascending1Click();
  void Sortbydescending1Click();
  void TBItem18Click();  // show the Year column
  void TBItem19Click();  // show the Rating column
  void TBItem78Click();  // show the screen saver mark
  void TBItem37Click();  // light row colour
  void TBItem39Click();  // dark row colour
  void TBItem38Click();  // quotation font
  void SelectAll1Click();
  void ShowMainToolbarClick();
  void ShowCategoriesClick();
  void ShowAuthorsClick();
  void ShowPanesClick();

  // What the panes report: a category chosen, a name typed into the tree, something dropped onto
  // it, an author chosen.
  void vstCategChange(QStandardItem* node);
  void vstCategNewText(QStandardItem* node, const QString& text);
  void vstCategDragDrop(QStandardItem* target, bool fromAuthors);
  // The keyboard's way to what a drop does: the category chooser picks the target of the move of
  // the focused category or of the selected authors; a category in the bin is restored into the
  // Categories folder, authors in the bin into the category the chooser picks.
  void MoveTo1Click(bool authors);
  void Restore1Click();
  void vstAuthorsChange(QStandardItem* row);

  // Widgets, under their design names.
  QToolBar* TBToolbar5;
  QToolBar* TBToolbar6;
  QWidget* Panel1;
  QWidget* Panel2;
  QWidget* Panel3;
  QWidget* Panel4;
  QWidget* Panel5;
  QSplitter* Splitter1;
  QSplitter* Splitter2;
  TCategPane* vstCateg;
  TAuthorPane* vstAuthors;
  TQuoteGrid* vstQuotes;
  QLabel* Label4;
  QToolButton* RowCombo;
  QList<QLabel*> sb;
  QSystemTrayIcon* CoolTrayIcon1;
  QTimer* tTime;
  QMenu* PopupMenu1;   // category menu
  QMenu* PopupMenu4;   // bin menu
  QMenu* pumAuthors;
  QMenu* pumQuote;
  QMenu* PopupMenu3;   // lines per row
  QMenu* TrayMenu;

  kivo::TKivoDB ttDB;
  kivo::TKivoTable tt;

  // Every command, one action each; menu items, toolbar buttons and popup items share them.
  struct TActions {
    QAction* AddQuoteFile;
    QAction* Import;
    QAction* Export;
    QAction* SetupPrinter;
    QAction* PrintPreview;
    QAction* Print;
    QAction* Exit;
    QAction* CopyQuote;
    QAction* SelectAllQuotes;
    QAction* EmptyBin;
    QAction* MoveTo;            // Edit menu: the selected authors when the author list has the focus, else the category
    QAction* MoveCategory;      // category popup
    QAction* MoveAuthors;       // authors popup
    QAction* RestoreCategory;   // category popup, for a category in the bin
    QAction* RestoreAuthors;    // authors popup, for authors in the bin
    QAction* ShowMainToolbar;
    QAction* ShowCategories;
    QAction* ShowAuthors;
    QAction* LinesPerRow[11];
    QAction* AddCategory;
    QAction* RenameCategory;
    QAction* DeleteCategory;
    QAction* Refresh;
    QAction* ExpandAll;
    QAction* CollapseAll;
    QAction* AddAuthor;
    QAction* EditAuthor;
    QAction* DeleteThisAuthor;   // Authors menu: exactly one author
    QAction* DeleteAuthors;      // toolbar and popup: one or more
    QAction* SelectAllAuthors;
    QAction* AddQuote;
    QAction* EditQuote;
    QAction* DeleteQuote;
    QAction* SearchQuote;
    QAction* SortAscending;
    QAction* SortDescending;
    QAction* SortByText;
    QAction* SortByRating;
    QAction* SortByYear;
    QAction* ShowYear;
    QAction* ShowRating;
    QAction* ShowScrSaverMark;
    QAction* QuoteFont;          // menu and quotes toolbar: a selected row needed
    QAction* QuoteFontPopup;     // quote popup: always enabled
    QAction* LightRowColor;
    QAction* DarkRowColor;
    QAction* RandomQuote;
    QAction* Search;
    QAction* ScrSaverSettings;
    QAction* ScrSaverManager;
    QAction* LaunchScrSaver;
    QAction* ScrSaverOrganizer;
    QAction* SettingsDialog;
    QAction* GettingStarted;
    QAction* HelpOnAphora;
    QAction* MakeADifference;
    QAction* CustomerSupport;
    QAction* OtherProducts;
    QAction* About;
    QAction* NewFolder;          // main toolbar
    QAction* NewAuthor;
    QAction* NewQuote;
    QAction* ToolbarPrintPreview;
    QAction* ToolbarPrint;
    QAction* ShowPanes;
    QAction* ToolbarHelp;
    QAction* ToolbarOtherProducts;
    QAction* ToolbarSupport;
    QAction* CategHelp;
    QAction* AuthorsHelp;
    QAction* QuotesHelp;
    QAction* PopupRenameCategory;  // popup copies under their own captions
    QAction* PopupDeleteCategory;
    QAction* PopupAddAuthor;
    QAction* PopupEditAuthor;
    QAction* PopupEditQuote;
    QAction* PopupDeleteQuote;
    QAction* PopupLightRowColor;
    QAction* PopupDarkRowColor;
    QAction* TrayShow;
    QAction* TrayMinimize;
    QAction* TrayHelp;
    QAction* TrayExit;
  } Actions{};

  // File ▸ Import: files of the formats library/exchange.h reads, into the selected category; the
  // tree and the panes then show what came in, and a message sums it up (what was added, skipped
  // and refused, and why). ImportFiles is the step after the file dialog.
  void Import1Click();
  TImportResult ImportFiles(const std::vector<std::string>& paths);
  // Asks whether to merge the conflict copy of `row` into the author it is listed under; on Yes
  // merges it, moves the copy to the bin and opens the author. False when it was not merged.
  bool OfferConflictMerge(QStandardItem* row);
  // When the settings say so and their folder exists, writes a backup archive of the library there.
  void BackupOnClose();

  // Writes every quotation of the open author, in grid order, to a text file; false (after
  // saying so) when the file could not be written whole.
  bool ExportQuotes(const std::string& path);
  // Gives the quotations of `rows` the font and colour. A run that takes longer than
  // ProgressDelay ms shows its progress with a Cancel button; Cancel stops it at its next check,
  // and the quotations done until then keep their new font.
  void SetQuoteFont(const std::vector<int>& rows, const QFont& font, const QColor& color);
  int ProgressDelay = 500;

  // Shows the window as the program starts: not at all when it starts minimised to the tray, only
  // as a task bar button when it starts minimised on a desktop without a tray.
  void ShowAtStart();
  // Whether the desktop has a tray for the icon (none on some desktops); without one, minimising to
  // the tray leaves the window minimised to the task bar, where the user can still reach it.
  std::function<bool()> TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  // The window follows what other programs do to the library (livechanges.cc): the folders of the
  // tree, the shown category's authors and the open author's quotations are read again a moment
  // after they change on disk, keeping what is selected. FollowLibraryChanges watches the tree's
  // folders and the open author file as they are now; the tree, the list and the grid call it
  // when what they show changes.
  void FollowLibraryChanges();
  void FollowOpenAuthor();
  // Shows the changes made to these paths, unless the user is busy (LiveChangesWait).
  void ShowOutsideChanges(const QSet<QString>& changed);
  bool LiveChangesWait() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // After files changed in `folder` (the focused category's): the tree follows the folders, the
  // author list is read again, and the open author (else `newAuthor`) is opened afresh.
  void ShowLibraryChangesAt(const std::string& folder, const std::string& newAuthor);
  void CreateActions();
  void CreateMenus();
  void CreateToolbars();
  QWidget* CreateCategoriesPane();
  QWidget* CreateAuthorsPane();
  QWidget* CreateQuotesPane();
  void CreateStatusBar();
  void CreateTray();
  void ApplySettings();
  void StoreWindowState();
  void FormShow();
  void ShowHint(const QString& hint);
  void RestoreFromTray();
  void ToggleSection(QWidget* section, QWidget* other, QAction* tick);

  // Quote grid internals.
  // Reads the rows again; the rows of `keepSelected` (record numbers) that are still there are
  // selected again: another program may have replaced the file, which moves the rows.
  void ReloadGrid(const std::vector<int32_t>& keepSelected = {});
  std::vector<int32_t> SelectedRecords() const;
  // Runs `change` (an Append or Edit, the fields, the Post) on the open author. When it fails the
  // table is left browsing again, so that painting, Edit, Copy and the next quotation work, the
  // grid is read again from the file and the user is told why; `typedText`, when not empty, is put
  // on the clipboard so that what the user typed is not lost. The message opens with `failure`.
  // False when the change failed.
  bool ChangeQuotes(const std::function<void()>& change, const std::string& typedText = {},
                    const std::string& failure = {});
  // The message of a change that did not happen: `failure` ("The quote could not be saved." when
  // empty), the reason, and `typedText` put on the clipboard when there is one.
  void ReportQuotesUnchanged(const std::string& reason, const std::string& typedText, const std::string& failure = {});
  // The open author's file is read-only: says so, and true. Editing commands ask first, so that
  // no one types a quotation that cannot be stored.
  bool RefuseReadOnlyAuthor();
  void SetSortState(int column, bool ascending);
  // Sorts the open author's quotes by `column` in that order (ticks and arrow follow even with none open).
  void SortQuotes(int column, bool ascending);
  void UpdateRowComboText();

  void ShowOutsideFolderChanges(const QSet<QString>& changed);
  void ShowOutsideAuthorChanges();
  void ShowOutsideQuoteChanges();

  TChangeWatch* libraryWatch_ = nullptr;
  TChangeWatch* authorWatch_ = nullptr;
  // The open author file's device and inode when it was opened: another file renamed over it has
  // other ones.
  std::pair<uint64_t, uint64_t> openedAuthorFile_{0, 0};  // a TFileIdentity
  std::string authorOpenError_;  // why the selected author's file could not be opened

  TRegistry* registry_;
  TAutostart* autostart_;
  std::unique_ptr<TRegistry> ownRegistry_;
  std::unique_ptr<TAutostart> ownAutostart_;
  bool shownOnce_ = false;
  std::unique_ptr<QPrinter> printer_;  // made when first set up; printing uses it later
};

// Makes the offer over the main window when ShouldOfferToFillLibrary; once something came in, the
// tree is built again with every category expanded and the first author opened. True when the
// library was filled.
bool OfferToFillLibrary(TMainForm& form, const std::string& starterFolder,
                        const std::string& fortunesFolder);

}  // namespace aphora
