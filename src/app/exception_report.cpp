/*
 * Builds the German text of the error box from a message, a class name and the sender, and turns
 * mangled C++ type names into readable ones.
 */
#include "app/exception_report.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace vesk {

std::string ExceptionReportText(const std::string& message, const std::string& exceptionClass,
                                const TExceptionSender& sender) {
  // "Es ist folgender Fehler aufgetreten:%s%s%sFehlertyp:%s%s%sSender:%s%s[ [%s]]"
  std::string t = "Es ist folgender Fehler aufgetreten:";
  t += "\n\r" + message + "\r\n\r\n";
  t += "Fehlertyp:";
  t += "\n\r" + exceptionClass + "\n\r\n\r";
  t += "Sender:";
  t += "\r\n";
  if (sender.isComponent) t += sender.componentName + " [" + sender.className + "]";
  else t += sender.className;
  return t;
}

std::string DemangledName(const char* mangled) {
  if (!mangled) return {};
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // A name the demangler rejects leaves status non-zero and is returned as it came.
  std::string out = (status == 0 && d) ? d : mangled;
  // The demangler mallocs its result; free also accepts null.
  std::free(d);
  return out;
}

std::string ExceptionClassName(const std::exception& e) { return DemangledName(typeid(e).name()); }

}  // namespace vesk
