// SPDX-License-Identifier: GPL-3.0-or-later
// Wild numbers in the registry (a hand-edited file, another program's bug): for every integer value
// of every window's settings table, each of a set of extreme values is stored alone and the window
// that reads it is opened. Whatever the value, the window lies on the screen, and none of its
// panes, columns or controls is larger than the screen.
#include <QHeaderView>
#include <QSplitter>
#include <climits>
#include <functional>
#include <memory>

#include "library/saversettings.h"
#include "library/settings.h"
#include "library/windowsettings.h"
#include "manager/dialogs/cfg.h"
#include "manager/dialogs/preview.h"
#include "manager/dialogs/quoteform.h"
#include "manager/dialogs/search.h"
#include "manager/organizer/organizer.h"
#include "tests/manager/manager_fixture.h"
#include "ui/dialoglook.h"

namespace aphora::test {
namespace {

constexpr int32_t kExtremes[] = {0, -1, INT32_MIN, INT32_MAX, 1 << 20};

class StoredGeometryTest : public TManagerTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Opens, after the main window, the window that reads the values of `key`; the main window's key
  // is also read by the screen saver's display settings.
  std::vector<std::unique_ptr<QWidget>> OpenWindows(const std::string& key) {
    std::vector<std::unique_ptr<QWidget>> windows;
    TMainForm& f = Start();
    if (key == kMainKey) {
      windows.push_back(std::make_unique<TfCFG>(&f, f.ProgramFolder, f.HelpFile, registry.get()));
    } else if (key == kQuoteFormKey) {
      windows.push_back(std::make_unique<TQuoteForm>(&f, f.HelpFile, Categories()));
    } else if (key == kSearchKey) {
      windows.push_back(std::make_unique<TfSearch>(&f, f.ProgramFolder, f.HelpFile, TfSearch::TGoToAuthorFile{}));
    } else if (key == kPreviewKey) {
      windows.push_back(std::make_unique<TfPreview>(f.HelpFile, "Byron"));
    } else if (key == kOrganizerKey) {
      windows.push_back(std::make_unique<TfAphoraScreenSaverManager>(&f, f.ProgramFolder, f.HelpFile, f.Settings.SGBkgColor,
                                                                     f.Settings.SGBkgColor1, registry.get()));
    }
    for (const auto& window : windows) {
      window->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    return windows;
  }

  // The window's frame lies on the available area, and nothing in it is larger than that area.
  static void ExpectOnScreen(QWidget* window) {
    const QRect area = AvailableArea(window);
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << window->metaObject()->className() << " at " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    for (const QWidget* child : window->findChildren<QWidget*>()) {
      EXPECT_LE(child->width(), area.width()) << child->metaObject()->className();
      EXPECT_LE(child->height(), area.height()) << child->metaObject()->className();
    }
    for (const QSplitter* splitter : window->findChildren<QSplitter*>())
      for (const int size : splitter->sizes()) EXPECT_LE(size, std::max(area.width(), area.height()));
    for (const QHeaderView* header : window->findChildren<QHeaderView*>())
      for (int section = 0; section < header->count(); ++section) EXPECT_LE(header->sectionSize(section), area.width());
  }

  // The dialogs that read the user's registry read the test's.
  TScopedEnv registryFile_{"APHORA_REGISTRY", folder / "registry.reg"};
};

TEST_P(StoredGeometryTest, ExtremeStoredNumbersKeepEveryWindowOnTheScreen) {
  std::vector<TStoredValue> values = MainSettingValues();
  for (const auto& more : {SaverSettingValues(), WindowSettingValues()}) values.insert(values.end(), more.begin(), more.end());
  int tried = 0;
  for (const TStoredValue& value : values) {
    if (value.Key != GetParam() || !value.Integer) continue;
    for (const int32_t extreme : kExtremes) {
      SCOPED_TRACE(value.Name + " = " + std::to_string(extreme));
      std::filesystem::remove(RegistryFile());
      {
        TRegistry writer(RegistryFile());
        ASSERT_TRUE(writer.OpenKey(value.Key, true));
        writer.WriteInteger(value.Name, extreme);
        ASSERT_TRUE(writer.CloseKey());
      }
      const auto windows = OpenWindows(value.Key);
      ExpectOnScreen(form.get());
      for (const auto& window : windows) ExpectOnScreen(window.get());
      ++tried;
    }
  }
  EXPECT_GT(tried, 0) << "no integer values under " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, StoredGeometryTest,
                         ::testing::Values(kMainKey, kQuoteFormKey, kSearchKey, kPreviewKey, kOrganizerKey),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return param.param.substr(param.param.rfind('\\') + 1);
                         });

}  // namespace
}  // namespace aphora::test
