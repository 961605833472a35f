// A main window on the simulated device, in a temporary working directory, with
// message boxes recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "support/TempWorkingDir.h"
#include "acquisition/AcqState.h"
#include "app/AccelButton.h"
#include "app/MainUnit.h"
#include "app/MessageBoxes.h"
#include "device/sim/SimControl.h"

class TFormTest : public testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxShower([this](QWidget*, const TMessageBoxRequest& R) { Boxes.push_back(R); });
    DurationMicros = 0;
  }
  void TearDown() override {
    Form.reset();
    SetMessageBoxShower({});
    KorvelSimConfigure("", nullptr);
  }

  // The scenario is in place before the window lists the devices.
  void Open(const std::string& Scenario = "") {
    std::string Error;
    ASSERT_TRUE(KorvelSimConfigure(Scenario, &Error)) << Error;
    Form = std::make_unique<TMainForm>();
  }

  std::vector<QString> MemoLines() const {
    const QString Text = Form->LogMemo->toPlainText();
    if (Text.isEmpty()) return {};
    std::vector<QString> Lines;
    for (const QString& Line : Text.split('\n')) Lines.push_back(Line);
    return Lines;
  }

  std::vector<QString> Labels() const {
    return {Form->LiveTimestampLabel->text(), Form->TimestampLabel->text(), Form->ADCLabel0->text(),
            Form->ADCLabel1->text(), Form->QuadLabel->text()};
  }

  TTempWorkingDir Dir;
  std::vector<TMessageBoxRequest> Boxes;
  std::unique_ptr<TMainForm> Form;
};
