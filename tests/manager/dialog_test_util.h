// SPDX-License-Identifier: GPL-3.0-or-later
// What the dialog tests share: a stand-in for the message dialog that answers from the test's list
// and keeps what was asked, and a way to put a dialog on screen with the keyboard focus.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/messages.h"
#include "ui/helpwindow.h"

namespace aphora::test {

class TMessageRecorder {
 public:
  TMessageRecorder() {
    previous_ = SetMessageResponder([this](const TAppMessage& message) {
      Asked.push_back(message);
      if (!message.Question) return mrYes;  // "OK"
      if (Answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << message.Text;
        return mrNo;
      }
      const TModalResult answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  ~TMessageRecorder() { SetMessageResponder(std::move(previous_)); }
  TMessageRecorder(const TMessageRecorder&) = delete;
  TMessageRecorder& operator=(const TMessageRecorder&) = delete;

  std::deque<TModalResult> Answers;  // for the questions, in the order they come
  std::vector<TAppMessage> Asked;

 private:
  TMessageResponder previous_;
};

// Shows the window and makes it the active one, so that its widgets really hold the focus.
inline void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Does what opens a help page (a help button's click) and checks that the help window shows the
// page of `topic`, and that the page is there.
inline void ExpectHelpPage(const std::function<void()>& open, std::string topic) {
  THelpWindow* help = THelpWindow::Instance();
  help->Browser()->setSource(QUrl());
  open();
  std::replace(topic.begin(), topic.end(), '\\', '/');
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(help->Browser()->ShowingMissingPage()) << topic;
  EXPECT_TRUE(help->Browser()->source().toLocalFile().endsWith("/" + QString::fromStdString(topic)))
      << help->Browser()->source().toString().toStdString() << " for " << topic;
  help->close();
}

}  // namespace aphora::test
