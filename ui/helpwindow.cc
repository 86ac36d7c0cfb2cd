// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/helpwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/translations.h"

namespace aphora {

namespace {

// The QPointer turns null when the window is deleted by any route, so Instance can then build
// another and DestroyHelpWindow has nothing left to delete twice.
QPointer<THelpWindow> theHelpWindow;

void DestroyHelpWindow() { delete theHelpWindow.data(); }

// Topics that may not be opened are shown through this scheme, so they take their place in the
// history like any missing page.
const QString kMissingScheme = QStringLiteral("aphora-missing");

QString MissingPageHtml(const QString& page) {
  return QCoreApplication::translate("THelpWindow",
                                     "<h2>The page cannot be displayed</h2>"
                                     "<p>The help page <b>%1</b> is not in the help folder.</p>")
      .arg(page.toHtmlEscaped());
}

// The nearest window from `widget`'s window upwards that waits modally for an answer, apart from
// `leaving`, which is closing.
QWidget* ModalOwner(QWidget* widget, const QWidget* leaving) {
  for (QWidget* w = widget ? widget->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (w != leaving && w->isModal() && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

QVariant THelpBrowser::loadResource(int type, const QUrl& name) {
  if (type != QTextDocument::HtmlResource) return QTextBrowser::loadResource(type, name);
  // A link of a translated page to one that is not translated leads to the English page.
  if (name.isLocalFile() && !folder_.isEmpty() && !QFileInfo(name.toLocalFile()).isFile()) {
    const QString base = QDir::cleanPath(folder_);
    const QString path = QDir::cleanPath(name.toLocalFile());
    for (const QString& language : UiLanguages()) {
      const QString prefix = base + QChar('/') + language + QChar('/');
      if (path.startsWith(prefix)) {
        const QString english = base + QChar('/') + path.mid(prefix.size());
        if (QFileInfo(english).isFile()) return QTextBrowser::loadResource(type, QUrl::fromLocalFile(english));
      }
    }
  }
  missing_ = name.scheme() == kMissingScheme || (name.isLocalFile() && !QFileInfo(name.toLocalFile()).isFile());
  if (missing_) return MissingPageHtml(QFileInfo(name.path()).fileName());
  return QTextBrowser::loadResource(type, name);
}

THelpWindow* THelpWindow::Instance() {
  if (!theHelpWindow) {
    theHelpWindow = new THelpWindow;
    qAddPostRoutine(DestroyHelpWindow);
  }
  return theHelpWindow;
}

THelpWindow::THelpWindow() {
  setWindowTitle(tr("Aphora Help"));
  resize(760, 560);
  browser_ = new THelpBrowser(this);
  browser_->setOpenExternalLinks(true);
  back_ = new QToolButton(this);
  forward_ = new QToolButton(this);
  home_ = new QToolButton(this);
  back_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  back_->setToolTip(tr("Back"));
  forward_->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  forward_->setToolTip(tr("Forward"));
  home_->setIcon(QIcon::fromTheme(QStringLiteral("go-home"), style()->standardIcon(QStyle::SP_DirHomeIcon)));
  home_->setToolTip(tr("Home"));
  for (QToolButton* button : {back_, forward_, home_}) button->setAccessibleName(button->toolTip());
  browser_->setAccessibleName(tr("Help page"));
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(home_, &QToolButton::clicked, this, [this] { ShowTopic(folder_, HomeTopic()); });
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Aphora Help") : title + tr(" - Aphora Help"));
  });

  auto* bar = new QHBoxLayout;
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addWidget(home_);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser_);
}

void THelpWindow::ShowTopic(const QString& helpFolder, const QString& topic) {
  folder_ = helpFolder;
  QString relative = topic;
  relative.replace('\\', '/');
  const QString base = QDir::cleanPath(helpFolder);
  const QString page = LocalizedHelpPage(base, relative);
  browser_->SetHelpFolder(base);
  // A page path that climbs out of the help folder is never opened.
  const bool inside = QDir::cleanPath(base + '/' + relative).startsWith(base + '/') && !QDir::isAbsolutePath(relative) &&
                      page.startsWith(base + '/');
  QUrl url = QUrl::fromLocalFile(page);
  if (!inside) {
    url = QUrl();
    url.setScheme(kMissingScheme);
    url.setPath(relative);
  }
  browser_->setSource(url);
  // A modal window blocks the keys, the wheel and the clicks of every window but its own, and the
  // desktop keeps its own windows above it: the help window becomes one of them.
  SetOwner(ModalOwner(QApplication::activeModalWidget(), nullptr));
  show();
  raise();
  activateWindow();
  browser_->setFocus();
}

void THelpWindow::SetOwner(QWidget* owner) {
  if (owner == parentWidget()) return;
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  const bool visible = isVisible();
  const QRect place = geometry();
  setParent(owner, Qt::Window);
  if (owner) owner->installEventFilter(this);
  if (visible) {
    setGeometry(place);
    show();
  }
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // The owner closes: the help window stays open, with the next modal window below it, or alone,
  // so that it is neither destroyed with the owner nor blocked by it.
  if (watched == parentWidget() && event->type() == QEvent::Hide) {
    QWidget* leaving = parentWidget();
    SetOwner(ModalOwner(leaving->parentWidget(), leaving));
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace aphora
