#pragma once
// The text of the general exception report: any exception that reaches the
// event loop is shown with it in an error box, and the program goes on.
#include <exception>
#include <string>

namespace vesk {

struct TExceptionSender {
  bool isComponent = false;   // a named part of a window
  std::string componentName;  // its name (may be empty)
  std::string className;
};

std::string ExceptionReportText(const std::string& message, const std::string& exceptionClass,
                                const TExceptionSender& sender);

// Readable class name of an exception object ("std::runtime_error").
std::string ExceptionClassName(const std::exception& e);
std::string DemangledName(const char* mangled);

}  // namespace vesk
