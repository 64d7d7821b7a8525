/*
 * Keeps an exception thrown while an event is handled from leaving the Qt event loop: notify
 * catches it, ReportFor builds a text that names the receiver, and Report hands that to m_reporter
 * or, when none is set, to a message box.
 */
#include "ui/vesk_application.h"

#include <QMessageBox>

#include "app/exception_report.h"
#include "ui/qt_convert.h"

namespace vesk {

TVeskApplication::TVeskApplication(int& argc, char** argv) : QApplication(argc, argv) {}

std::string TVeskApplication::ReportFor(QObject* receiver, const std::string& message, const std::string& className) {
  TExceptionSender sender;
  if (receiver) {
    // A named object stands for a component; others are known by class.
    sender.className = receiver->metaObject()->className();
    sender.componentName = FromQ(receiver->objectName());
    sender.isComponent = !sender.componentName.empty();
  }
  return ExceptionReportText(message, className, sender);
}

bool TVeskApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    Report(ReportFor(receiver, e.what(), ExceptionClassName(e)));
  } catch (...) {
    Report(ReportFor(receiver, "unknown exception", "unknown"));
  }
  // After an exception the event counts as not handled.
  return false;
}

void TVeskApplication::Report(const std::string& text) {
  if (m_reporting) return;  // an exception while reporting one is dropped
  // The message box runs its own event loop, so another exception can arrive here before it
  // closes.
  m_reporting = true;
  if (m_reporter) {
    m_reporter(text);
  } else {
    QString t = ToQ(text);
    QMessageBox::critical(activeWindow(), "Error", t);
  }
  m_reporting = false;
}

}  // namespace vesk
