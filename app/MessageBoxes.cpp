#include "app/MessageBoxes.h"

namespace {
TMessageBoxShower& Shower() {
  static TMessageBoxShower Current;
  return Current;
}

TQuestionAnswerer& Answerer() {
  static TQuestionAnswerer Current;
  return Current;
}

void ShowRealBox(QWidget* Parent, const TMessageBoxRequest& R) {
  auto* Box = new QMessageBox(R.Icon, R.Caption, R.Text, QMessageBox::Ok, Parent);
  Box->setAttribute(Qt::WA_DeleteOnClose);
  // A message box is application modal by default; a worker's report must leave
  // "Cancel" and the rest of the window usable while it stands.
  Box->setWindowModality(R.Modal ? Qt::ApplicationModal : Qt::NonModal);
  if (R.Modal) {
    Box->exec();
  } else {
    Box->show();
  }
}
}  // namespace

void SetMessageBoxShower(TMessageBoxShower S) { Shower() = std::move(S); }

void ShowMessageBox(QWidget* Parent, const TMessageBoxRequest& Request) {
  if (Shower()) {
    Shower()(Parent, Request);
  } else {
    ShowRealBox(Parent, Request);
  }
}

void SetQuestionAnswerer(TQuestionAnswerer A) { Answerer() = std::move(A); }

bool AskQuestion(QWidget* Parent, const TMessageBoxRequest& Request) {
  if (Answerer()) return Answerer()(Parent, Request);
  QMessageBox Box(Request.Icon, Request.Caption, Request.Text, QMessageBox::Yes | QMessageBox::No, Parent);
  Box.setDefaultButton(QMessageBox::No);
  return Box.exec() == QMessageBox::Yes;
}
