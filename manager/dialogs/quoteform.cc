// SPDX-License-Identifier: GPL-3.0-or-later
#include "manager/dialogs/quoteform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "manager/dialogs/chooseauthor.h"
#include "ui/dialoglook.h"
#include "manager/dialogs/editauthors.h"
#include "library/layout.h"
#include "ui/messages.h"
#include "ui/pictures.h"
#include "library/windowsettings.h"
#include "platform/registry.h"

namespace aphora {

namespace {

// Builds the dialog, fills it from an entry, filters what is typed and decides when it may close.
// SetEntry keeps the entry it was given and fills the controls; Entry later lays the controls'
// values over that kept copy. Edits reach mQuoteChange, which sets Changed, and CancelAsking reads
// that flag to decide whether to ask before leaving. Save and Cancel both end in done, which
// stores the window's position before the dialog closes with mrYes or mrNo. The number conversions
// at the top serve both the arrows and Entry.
const char* const kCancelTopic = "Application Dialog Messages\\Cancel changes.htm";

// The length limit also cuts text put in by setText, not just typing, so a longer value given by
// SetEntry is shown shortened.
QLineEdit* NewLineEdit(QWidget* parent, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  edit->setTextMargins(3, 0, 3, 0);
  return edit;
}

QLabel* NewLabel(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// toInt skips surrounding blanks and accepts a sign, so " 12 " gives 12 and "-5" gives -5.
int32_t DecimalOrZero(const std::string& text) {
  bool ok = false;
  const int value = QString::fromStdString(text).toInt(&ok, 10);
  return ok ? value : 0;
}

// The tick alone decides the sign: "44" with BC gives -44, and a pasted "-44" without it gives 44.
// An empty year with BC ticked is stored as 0, which SetEntry shows again with the box unticked.
int32_t StoredYear(const std::string& yearText, bool bc) {
  // |INT32_MIN| has no 32-bit value; the largest there is stands in for it.
  const int64_t n = std::min<int64_t>(std::llabs(DecimalOrZero(yearText)), std::numeric_limits<int32_t>::max());
  // Negating cannot overflow, because n lies between 0 and 2147483647 here.
  return int32_t(bc ? -n : n);
}

TUpDown::TUpDown(QWidget* parent, QLineEdit* associate) : QWidget(parent), associate_(associate) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Two buttons of half the box's height stand beside it as one control; an odd height loses a
  // pixel to the integer division.
  const int half = associate->sizeHint().height() / 2;
  for (QToolButton** button : {&UpButton, &DownButton}) {
    *button = new QToolButton(this);
    (*button)->setArrowType(button == &UpButton ? Qt::UpArrow : Qt::DownArrow);
    (*button)->setFixedSize(18, half);
    (*button)->setAutoRepeat(true);
    (*button)->setFocusPolicy(Qt::NoFocus);
    column->addWidget(*button);
  }
  // The box takes the focus, so that a click on the arrows is the user's change of the box.
  connect(UpButton, &QToolButton::clicked, this, [this] {
    associate_->setFocus();
    Step(1);
  });
  connect(DownButton, &QToolButton::clicked, this, [this] {
    associate_->setFocus();
    Step(-1);
  });
}

// The position is kept nowhere but in the box, so it is worked out from the text each time: "999"
// counts as 100 and an empty box as 0 with the default range.
int TUpDown::Position() const { return std::clamp(DecimalOrZero(associate_->text().toStdString()), Min, Max); }

void TUpDown::SetPosition(int position) { associate_->setText(QString::number(std::clamp(position, Min, Max))); }

// Starts from the clamped position, so from a box showing "999" one step down gives 99 and one
// step up gives 100.
void TUpDown::Step(int direction) { SetPosition(Position() + direction * Increment); }

TQuoteForm::TQuoteForm(QWidget* parent, std::string helpFile, std::string currentCategPath)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      helpFile_(std::move(helpFile)),
      categPath_(std::move(currentCategPath)) {
  setWindowTitle(tr("Kivo - Aphora / Quote Details"));
  setFont(DialogFont());
  setFixedSize(600, 448);

  mQuote = new QPlainTextEdit(this);
  mQuote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the author name instead of putting a tab character into the quotation.
  mQuote->setTabChangesFocus(true);
  mQuote->document()->setDocumentMargin(3);

  edQName = NewLineEdit(this, 60);
  edQName->setToolTip(tr("Press Alt+CursorDown to search or select an Author"));
  Button1 = new QToolButton(this);
  Button1->setToolTip(tr("Choose an author"));
  Button1->setAccessibleName(Button1->toolTip());
  // Clicked, it takes the focus as a button does, so the name the chooser puts in is no typing.
  Button1->setFocusPolicy(Qt::StrongFocus);
  const QIcon choose = Picture(TPicture::ChooseAuthor);
  if (choose.isNull()) Button1->setText(QStringLiteral("\u2026"));
  else Button1->setIcon(choose);
  Button1->setFixedSize(edQName->sizeHint().height(), edQName->sizeHint().height());

  // Ten characters are enough for 2147483647, the largest year StoredYear returns.
  edQDate = NewLineEdit(this, 10);
  edQDate->setFixedWidth(96);
  cbBI = new QCheckBox(tr("BC (Before Christ)"), this);

  Edit1 = NewLineEdit(this, 60);
  Edit1->setEnabled(false);

  seRate = NewLineEdit(this, 3);
  // With the 18-pixel arrows beside it, the rating box ends up as wide as the 96-pixel year box.
  seRate->setFixedWidth(96 - 18);
  udRate = new TUpDown(this, seRate);
  // Done before the textChanged connections below exist, so this first "0" does not reach
  // mQuoteChange.
  udRate->SetPosition(0);

  // Labels on the left, their boxes lined up in one column on the right.
  auto* rows = new QGridLayout;
  rows->setHorizontalSpacing(12);
  rows->setVerticalSpacing(8);
  rows->setColumnStretch(1, 1);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(4);
  nameRow->addWidget(edQName, 1);
  nameRow->addWidget(Button1);
  auto* yearRow = new QHBoxLayout;
  yearRow->setSpacing(12);
  yearRow->addWidget(edQDate);
  yearRow->addWidget(cbBI);
  yearRow->addStretch(1);
  auto* rateRow = new QHBoxLayout;
  rateRow->setSpacing(0);
  rateRow->addWidget(seRate);
  rateRow->addWidget(udRate);
  rateRow->addStretch(1);
  rows->addWidget(NewLabel(this, tr("Author name"), edQName), 0, 0);
  rows->addLayout(nameRow, 0, 1);
  rows->addWidget(NewLabel(this, tr("Year of the quote"), edQDate), 1, 0);
  rows->addLayout(yearRow, 1, 1);
  rows->addWidget(NewLabel(this, tr("Rate it - 0 to 100"), seRate), 2, 0);
  rows->addLayout(rateRow, 2, 1);
  rows->addWidget(NewLabel(this, tr("Category to store this Quote"), Edit1), 3, 0);
  rows->addWidget(Edit1, 3, 1);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(18, 16, 18, 16);
  body->setSpacing(6);
  body->addWidget(NewLabel(this, tr("Type the text you like to put in Aphora"), mQuote));
  body->addWidget(mQuote, 1);
  body->addSpacing(10);
  body->addLayout(rows);

  QHBoxLayout* top = BesideStrip(new TPictureStrip(this, 96, QIcon()), body);

  const TFooterButtons buttons = LayOutWithFooter(this, top, tr("Save"), tr("Cancel"));
  MMButton4 = buttons.Help;
  bSaveQ = buttons.Accept;
  bCancelQ = buttons.Reject;

  // Each call continues from the widget that ended the one before, so a control added to the chain
  // needs both neighbouring calls changed. The arrows are left out because they take no focus.
  setTabOrder(mQuote, edQName);
  setTabOrder(edQName, Button1);
  setTabOrder(Button1, edQDate);
  setTabOrder(edQDate, cbBI);
  setTabOrder(cbBI, seRate);
  // The footer as it reads, the help button at its left first.
  setTabOrder(seRate, MMButton4);
  setTabOrder(MMButton4, bSaveQ);
  setTabOrder(bSaveQ, bCancelQ);

  connect(mQuote, &QPlainTextEdit::textChanged, this, [this] { mQuoteChange(mQuote); });
  for (QLineEdit* box : {edQName, edQDate, seRate})
    connect(box, &QLineEdit::textChanged, this, [this, box] { mQuoteChange(box); });
  // clicked is sent for the user's clicks but not for setChecked, so SetEntry does not trigger it.
  // The text boxes have no such distinction here, as textChanged also follows setText, which is
  // why mQuoteChange tests the focus.
  connect(cbBI, &QCheckBox::clicked, this, [this] { mQuoteChange(cbBI); });
  for (QLineEdit* box : {edQName, edQDate, seRate}) box->installEventFilter(this);

  connect(bSaveQ, &QPushButton::clicked, this, [this] { bSaveQClick(); });
  connect(bCancelQ, &QPushButton::clicked, this, [this] { bCancelQClick(); });
  connect(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
  connect(MMButton4, &QToolButton::clicked, this, [this] { MMButton4Click(); });

  // Tests and accessibility tools find the controls by their design names.
  const std::pair<QWidget*, const char*> named[] = {
      {mQuote, "mQuote"}, {edQName, "edQName"}, {Button1, "Button1"}, {edQDate, "edQDate"},
      {cbBI, "cbBI"},     {Edit1, "Edit1"},     {seRate, "seRate"},   {udRate, "udRate"},
      {bSaveQ, "bSaveQ"}, {bCancelQ, "bCancelQ"}, {MMButton4, "MMButton4"}};
  for (const auto& [widget, name] : named) widget->setObjectName(QString::fromLatin1(name));

  FormCreate();
}

void TQuoteForm::SetEntry(const TQuoteEntry& entry) {
  given_ = entry;
  edQName->setText(QString::fromStdString(entry.AuthorName));
  edQName->setEnabled(entry.Adding);
  Button1->setEnabled(entry.Adding);
  SetQuoteText(entry.Quote.Text);
  // Widened to 64 bits before the sign is dropped, so the lowest 32-bit year can be negated. A
  // stored -44 is shown as "44" with BC ticked, and Entry turns it back into -44.
  const int64_t year = entry.Quote.Year;
  if (entry.Adding) edQDate->clear();
  else edQDate->setText(QString::number(year < 0 ? -year : year));
  cbBI->setChecked(year < 0);
  seRate->setText(QString::number(entry.Quote.Rating));
  // Read back from the box rather than formatted again, because the box holds three characters: a
  // stored 1000 shows as "100", and Entry still sees it as unchanged and returns 1000.
  shownRating_ = seRate->text();
  Edit1->setText(QString::fromStdString(entry.CategoryName));
  // Must stay last, since filling the controls above sends change signals that can set the flag.
  Changed = false;
}

TQuoteEntry TQuoteForm::Entry() const {
  TQuoteEntry entry = given_;
  entry.AuthorName = edQName->text().toStdString();
  entry.Quote.Text = QuoteText();
  entry.Quote.Year = StoredYear(edQDate->text().toStdString(), cbBI->isChecked());
  // A rating emptied by the user becomes 0, and one typed above 100 is returned as typed, since
  // clamping happens only in the arrows.
  if (seRate->text() != shownRating_) entry.Quote.Rating = DecimalOrZero(seRate->text().toStdString());
  return entry;
}

std::string TQuoteForm::QuoteText() const {
  // toPlainText separates lines with a single "\n", so "a\nb" becomes "a\r\nb" without doubling
  // any CR.
  return mQuote->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n")).toStdString();
}

void TQuoteForm::SetQuoteText(const std::string& text) { mQuote->setPlainText(QString::fromStdString(text)); }

void TQuoteForm::FormCreate() {
  TRegistry registry;
  // The vertical position comes first in the braces, as in FormClose; changing the order in one
  // place alone would swap the coordinates.
  TQuoteFormSettings s{y(), x()};
  if (LoadQuoteFormSettings(s, registry)) RestorePlace(this, s.Left, s.Top);
}

void TQuoteForm::FormShow() {
  CentreOnScreen(this);
  mQuote->setFocus();
}

void TQuoteForm::FormClose() {
  TRegistry registry;
  SaveQuoteFormSettings({y(), x()}, registry);
}

// Each refusal returns with the dialog still open and its text kept. A name filled in for an empty
// box also stays there when the user then declines to save.
void TQuoteForm::bSaveQClick() {
  if (edQName->text().isEmpty()) edQName->setText(QString::fromLatin1(kUnknownAuthor));
  if (IsBlankText(mQuote->toPlainText().toStdString()) &&
      AskAppQuestion(mkWarning, tr("Are you sure you want to enter a blank quote?").toStdString(), helpFile_,
                     "Application Dialog Messages\\Blank quote.htm", this) != mrYes)
    return;
  // Read after the fallback name was put in, so the checks below see the name that Entry will
  // return.
  const std::string name = edQName->text().toStdString();
  // The name is checked before it is used to look for an author's file.
  if (ReportedNameProblem(name, helpFile_, this)) return;
  if (AuthorFileExists(categPath_, name)) {
    done(mrYes);
    return;
  }
  if (AskAppQuestion(mkConfirmation,
                     tr("The author, %1, appears to be a new author.\r\rWould you like to create this new author?")
                         .arg(QString::fromStdString(name))
                         .toStdString(),
                     helpFile_, "Application Dialog Messages\\New author.htm", this) == mrYes)
    done(mrYes);
}

void TQuoteForm::CancelAsking(const QString& question) {
  // With nothing changed the question is skipped. Answering Yes means leaving, so the dialog's own
  // result is still mrNo.
  if (Changed && AskAppQuestion(mkConfirmation, question.toStdString(), helpFile_, kCancelTopic, this) != mrYes) return;
  done(mrNo);
}

void TQuoteForm::bCancelQClick() { CancelAsking(tr("Are you sure you want to cancel any changes to this quote?")); }

void TQuoteForm::FormKeyPress(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) return;
  event->accept();
  CancelAsking(tr("Are you sure you want to abort any changes to this quote?"));
}

bool TQuoteForm::edQNameKeyUp(QKeyEvent* event) {
  if (event->key() != Qt::Key_Down || !(event->modifiers() & Qt::AltModifier)) return false;
  // The key press is consumed without effect and the release opens the chooser, so holding the
  // keys down does not open it repeatedly.
  if (event->type() == QEvent::KeyRelease && edQName->isEnabled()) Button1Click();
  return true;
}

bool TQuoteForm::edQDateKeyPress(QKeyEvent* event) {
  // Keys that type no character (arrows, Delete, focus moves) and Esc, which the dialog handles,
  // are not characters for this filter.
  const QString text = event->text();
  if (text.isEmpty()) return false;
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return false;
    default: break;
  }
  // Only the first character of the key's text is tested: "5" passes, while "a" and "-" are
  // discarded.
  const QChar c = text.front();
  const bool accepted = c == QChar('\b') || (c >= QChar('0') && c <= QChar('9')) || c == QChar('%') ||
                        c == QChar('\'') || c == QChar('.');
  return !accepted;
}

void TQuoteForm::mQuoteChange(QWidget* sender) {
  // The dialog's own focus control, not the application's: right after the author chooser closes
  // the dialog is not active again yet, but its focus is where the user left it.
  if (sender == focusWidget()) Changed = true;
}

void TQuoteForm::Button1Click() {
  TfChooseAuthor chooser(this, helpFile_, categPath_);
  // Whether the chosen name counts as a change depends on how the chooser was opened: after a
  // click the focus is on Button1 and it does not, after Alt+Down it is in the name box and it
  // does.
  if (chooser.exec() == QDialog::Accepted) edQName->setText(QString::fromStdString(chooser.ChosenName()));
}

// The help button.
void TQuoteForm::MMButton4Click() { ShowHelpTopic(helpFile_, "Using Aphora\\Adding, editing and deleting quotes.htm"); }

// QDialog's accept and reject also come through here, so the position is saved on those paths too,
// while the window is still in place.
void TQuoteForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TQuoteForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TQuoteForm::keyPressEvent(QKeyEvent* event) {
  // Escape must not reach QDialog, whose own handling rejects the dialog at once without the
  // question.
  if (event->key() == Qt::Key_Escape) FormKeyPress(event);
  else QDialog::keyPressEvent(event);
}

bool TQuoteForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
    return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // The name box is handled before releases are dropped below, because its shortcut acts on the
  // release.
  if (watched == edQName) return edQNameKeyUp(key) || QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyRelease) return QDialog::eventFilter(watched, event);
  // Up and Down step the rating while its box has the focus, so the new text counts as a change.
  // In the year box these keys carry no text and pass through.
  if (watched == seRate && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    udRate->Step(key->key() == Qt::Key_Up ? 1 : -1);
    return true;
  }
  if (edQDateKeyPress(key)) return true;
  return QDialog::eventFilter(watched, event);
}

}  // namespace aphora
