// Message boxes of the window, in one place so that tests can see them instead of
// waiting on a modal box.
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

struct TMessageBoxRequest {
  QMessageBox::Icon Icon;
  QString Caption;
  QString Text;
  bool Modal;  // the standard error dialog waits; a worker's report blocks nothing
};

using TMessageBoxShower = std::function<void(QWidget* Parent, const TMessageBoxRequest&)>;

// An empty shower restores the real boxes.
void SetMessageBoxShower(TMessageBoxShower Shower);
void ShowMessageBox(QWidget* Parent, const TMessageBoxRequest& Request);

// A question that waits for Yes or No (the default); true for Yes. Tests answer
// in place of the box; an empty answerer restores it.
using TQuestionAnswerer = std::function<bool(QWidget* Parent, const TMessageBoxRequest&)>;
void SetQuestionAnswerer(TQuestionAnswerer Answerer);
bool AskQuestion(QWidget* Parent, const TMessageBoxRequest& Request);
