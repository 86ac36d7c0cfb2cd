// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures: node pictures of the category tree, the author and screen saver marks,
// the command icons of menus and toolbars, the program and tray icon, and the splash picture.
// Command icons come from the Breeze icon theme that Debian packages; the pictures that are the
// program's own (program, tray, logo, splash) are drawn for Aphora and built into the program.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace aphora {

enum class TPicture {
  // category tree
  DataRoot, CategoriesRoot, BinEmpty, BinFull, FolderClosed, FolderOpen,
  // author list and quote grid
  Author, ScreenSaverMark,
  // commands
  NewFolder, NewAuthor, NewQuote, Search, SetupPrinter, PrintPreview, Print, Settings,
  ScreenSaver, ScreenSaverManager, ScreenSaverOrganizer, ScreenSaverSettings, ShowPanes,
  Help, OtherProducts, Support, Add, Edit, Delete, Copy, Font, LightRowColor, DarkRowColor,
  RandomQuote, ChooseAuthor, DropDown, Exit, Refresh, ExpandAll, CollapseAll, SelectAll,
  EmptyBin, Export, About, FirstPage, PreviousPage, NextPage, LastPage, ZoomIn, ZoomFit, ZoomOut,
  SortAscending, SortDescending,
  // the program's own
  Program, Tray, Logo,
};

QIcon Picture(TPicture picture);
// The splash window's picture, 379 by 383 pixels.
QPixmap SplashPicture();

}  // namespace aphora
