// SPDX-License-Identifier: GPL-3.0-or-later
// The category chooser: a browsing category tree over the footer's OK and Cancel.
#include "manager/dialogs/choosecategory.h"

#include <QVBoxLayout>

#include "manager/panes/categpane.h"
#include "ui/dialoglook.h"
#include "ui/messages.h"

namespace aphora {

// Shows the category tree and returns the folder of the node picked in it. The tree governs the OK
// button: every change of the focused node asks CanChoose again. The button and the activation of
// a node both lead to bOKClick, which stores the folder and accepts. The tree has to be rebuilt
// before its nodes can be found and expanded.
TfChooseCategory::TfChooseCategory(QWidget* parent, const std::string& programFolder, std::string helpFile)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      helpFile_(std::move(helpFile)) {
  setWindowTitle(tr("Move to"));
  setFont(DialogFont());
  resize(320, 400);

  vstCateg = new TCategPane(programFolder, TCategPane::TUse::Browse, this);
  vstCateg->setAccessibleName(tr("Categories"));
  vstCateg->setAccessibleDescription(tr("The category to move to"));
  vstCateg->Rebuild();
  vstCateg->ExpandFirstTopLevel();
  // The lookup can yield null, in which case nothing further is expanded.
  if (QStandardItem* categories = vstCateg->FindNodeByFolder(CategoriesFolder(programFolder)))
    vstCateg->expand(categories->index());
  auto* body = new QVBoxLayout;
  body->setContentsMargins(12, 12, 12, 8);
  body->addWidget(vstCateg, 1);

  const TFooterButtons buttons = LayOutWithFooter(this, body, tr("OK"), tr("Cancel"));
  MMButton4 = buttons.Help;
  bOK = buttons.Accept;
  bCancel = buttons.Reject;
  // Enter picks the focused category, as OK does.
  bOK->setDefault(true);
  // Stays off until currentChanged reports a node that CanChoose admits.
  bOK->setEnabled(false);
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(MMButton4, &QToolButton::clicked, this,
          [this] { ShowHelpTopic(helpFile_, "Using Aphora\\Working with categories.htm"); });
  // A view gets a new selection model whenever setModel is called, so this connection lasts only
  // as long as the tree keeps its present model.
  connect(vstCateg->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { bOK->setEnabled(CanChoose()); });
  connect(vstCateg, &QTreeView::activated, this, [this] { bOKClick(); });
  vstCateg->setFocus();
}

// A node must be focused and be the Categories folder itself or a category in it; a node of
// another kind is no target for a move.
bool TfChooseCategory::CanChoose() const {
  const TCategKind kind = TCategPane::NodeKind(vstCateg->FocusedNode());
  return vstCateg->FocusedNode() != nullptr && (kind == ckCategoriesRoot || kind == ckCategory);
}

void TfChooseCategory::bOKClick() {
  // Activating a node in the tree bypasses the button and its disabled state, so the test is
  // repeated here.
  if (!CanChoose()) return;
  chosen_ = vstCateg->NodeFolder(vstCateg->FocusedNode());
  accept();
}

}  // namespace aphora
