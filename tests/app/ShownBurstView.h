// A burst view on the screen, with the known log written beside it to open.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include "app/BurstViewForm.h"
#include "support/KnownStream.h"
#include "support/TempDir.h"

class TShownBurstView : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Dir / "known.csv", KnownStream::MakeLog());
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  }

  TTempDir Dir;
  TBurstViewForm View;
};
