/*
 * Pins the exact report text built from message, class name and sender, mixed \n\r and \r\n line
 * ends included, and the class names given for exceptions.
 */
#include "app/exception_report.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vesk {
namespace {

TEST(ExceptionReport, ComponentSenderCarriesNameAndClass) {
  TExceptionSender s{true, "btnMake", "QToolButton"};
  EXPECT_EQ(ExceptionReportText("List index out of bounds (5)", "std::out_of_range", s),
            "Es ist folgender Fehler aufgetreten:\n\rList index out of bounds (5)\r\n\r\n"
            "Fehlertyp:\n\rstd::out_of_range\n\r\n\r"
            "Sender:\r\nbtnMake [QToolButton]");
}

TEST(ExceptionReport, OtherSenderIsNamedByItsClass) {
  // With false the sender line is the class alone, without brackets.
  TExceptionSender s{false, "", "QTimer"};
  EXPECT_EQ(ExceptionReportText("boom", "std::runtime_error", s),
            "Es ist folgender Fehler aufgetreten:\n\rboom\r\n\r\nFehlertyp:\n\rstd::runtime_error\n\r\n\rSender:\r\nQTimer");
}

TEST(ExceptionReport, ClassNameOfAnExceptionIsReadable) {
  std::runtime_error e("x");
  // Held through a base reference, so the expected name must come from the object's dynamic type,
  // not from std::logic_error.
  std::logic_error& l = *new std::out_of_range("y");
  EXPECT_EQ(ExceptionClassName(e), "std::runtime_error");
  EXPECT_EQ(ExceptionClassName(l), "std::out_of_range");
  delete &l;
}

}  // namespace
}  // namespace vesk
