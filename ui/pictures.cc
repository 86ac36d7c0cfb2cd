// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures.h"

#include <QColor>
#include <QGuiApplication>
#include <QImageReader>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <mutex>

// The drawings are compiled into this static library; nothing else refers to them, so the linker
// would drop them unless they are registered by name. Q_INIT_RESOURCE must run outside a namespace.
static void RegisterOwnDrawings() { Q_INIT_RESOURCE(pictures); }

namespace aphora {

namespace {

constexpr int kSplashWidth = 379;
constexpr int kSplashHeight = 383;

// Where a picture comes from: a Breeze icon name, or (empty name) only our own drawing.
struct TPictureSource {
  const char* themeName;
  const char* ownDrawing;
};

// The commands' and nodes' pictures come from Breeze so that they match each other and the
// desktop; a command whose icon the installed theme lacks shows our own mark rather than nothing.
constexpr const char* kCommandMark = ":/pictures/command.svg";

TPictureSource SourceOf(TPicture picture) {
  switch (picture) {
    case TPicture::DataRoot: return {"server-database", kCommandMark};
    case TPicture::CategoriesRoot: return {"folder-documents", kCommandMark};
    case TPicture::BinEmpty: return {"user-trash", kCommandMark};
    case TPicture::BinFull: return {"user-trash-full", kCommandMark};
    case TPicture::FolderClosed: return {"folder", kCommandMark};
    case TPicture::FolderOpen: return {"folder-open", kCommandMark};
    case TPicture::Author: return {"im-user", kCommandMark};
    case TPicture::ScreenSaverMark: return {"rating", kCommandMark};
    case TPicture::NewFolder: return {"folder-new", kCommandMark};
    case TPicture::NewAuthor: return {"list-add-user", kCommandMark};
    case TPicture::NewQuote: return {"document-new", kCommandMark};
    case TPicture::Search: return {"edit-find", kCommandMark};
    // Breeze draws "printer" as "document-print" itself; the set-up is a page of properties.
    case TPicture::SetupPrinter: return {"document-properties", kCommandMark};
    case TPicture::PrintPreview: return {"document-print-preview", kCommandMark};
    case TPicture::Print: return {"document-print", kCommandMark};
    case TPicture::Settings: return {"configure", kCommandMark};
    case TPicture::ScreenSaver: return {"view-presentation", kCommandMark};
    case TPicture::ScreenSaverManager: return {"monitor", kCommandMark};
    case TPicture::ScreenSaverOrganizer: return {"view-media-playlist", kCommandMark};
    case TPicture::ScreenSaverSettings: return {"dialog-text-and-font", kCommandMark};
    case TPicture::ShowPanes: return {"view-split-left-right", kCommandMark};
    case TPicture::Help: return {"help-contents", kCommandMark};
    case TPicture::OtherProducts: return {"globe", kCommandMark};
    case TPicture::Support: return {"mail-message-new", kCommandMark};
    case TPicture::Add: return {"list-add", kCommandMark};
    case TPicture::Edit: return {"document-edit", kCommandMark};
    case TPicture::Delete: return {"edit-delete", kCommandMark};
    case TPicture::Copy: return {"edit-copy", kCommandMark};
    case TPicture::Font: return {"font", kCommandMark};
    // Breeze has no picture of a row colour; these swatches are ours.
    case TPicture::LightRowColor: return {"", ":/pictures/light-row.svg"};
    case TPicture::DarkRowColor: return {"", ":/pictures/dark-row.svg"};
    case TPicture::RandomQuote: return {"roll", kCommandMark};
    case TPicture::ChooseAuthor: return {"user-properties", kCommandMark};
    case TPicture::DropDown: return {"arrow-down", kCommandMark};
    case TPicture::Exit: return {"application-exit", kCommandMark};
    case TPicture::Refresh: return {"view-refresh", kCommandMark};
    case TPicture::ExpandAll: return {"expand-all", kCommandMark};
    case TPicture::CollapseAll: return {"collapse-all", kCommandMark};
    case TPicture::SelectAll: return {"edit-select-all", kCommandMark};
    case TPicture::EmptyBin: return {"trash-empty", kCommandMark};
    case TPicture::Export: return {"document-export", kCommandMark};
    case TPicture::About: return {"help-about", kCommandMark};
    case TPicture::FirstPage: return {"go-first", kCommandMark};
    case TPicture::PreviousPage: return {"go-previous", kCommandMark};
    case TPicture::NextPage: return {"go-next", kCommandMark};
    case TPicture::LastPage: return {"go-last", kCommandMark};
    case TPicture::ZoomIn: return {"zoom-in", kCommandMark};
    case TPicture::ZoomFit: return {"zoom-fit-best", kCommandMark};
    case TPicture::ZoomOut: return {"zoom-out", kCommandMark};
    case TPicture::SortAscending: return {"view-sort-ascending", kCommandMark};
    case TPicture::SortDescending: return {"view-sort-descending", kCommandMark};
    case TPicture::Program: return {"", ":/pictures/program.svg"};
    case TPicture::Tray: return {"", ":/pictures/program.svg"};
    case TPicture::Logo: return {"", ":/pictures/logo.svg"};
  }
  return {"", kCommandMark};
}

// Registers our own drawings and makes Breeze the icon theme: the command pictures were chosen from
// Breeze, so it is the theme whatever the desktop's is; its dark variant keeps the line drawings
// visible on a dark palette.
void PreparePictures() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterOwnDrawings();
    const QString systemIcons = QStringLiteral("/usr/share/icons");
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(systemIcons)) {
      paths.append(systemIcons);
      QIcon::setThemeSearchPaths(paths);
    }
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    QIcon::setThemeName(dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze"));
  });
}

}  // namespace

QIcon Picture(TPicture picture) {
  PreparePictures();
  const TPictureSource source = SourceOf(picture);
  const QIcon own(QString::fromLatin1(source.ownDrawing));
  const QString themeName = QString::fromLatin1(source.themeName);
  if (themeName.isEmpty() || !QIcon::hasThemeIcon(themeName)) return own;
  return QIcon::fromTheme(themeName, own);
}

QPixmap SplashPicture() {
  PreparePictures();
  QImageReader reader(QStringLiteral(":/pictures/splash.svg"));
  reader.setScaledSize(QSize(kSplashWidth, kSplashHeight));
  const QImage image = reader.read();
  if (!image.isNull()) return QPixmap::fromImage(image);
  // Without the SVG reader the splash still keeps its size, so the window around it does too.
  QPixmap plain(kSplashWidth, kSplashHeight);
  plain.fill(QColor(0xf6, 0xf8, 0xfc));
  return plain;
}

}  // namespace aphora
