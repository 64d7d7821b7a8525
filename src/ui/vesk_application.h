#pragma once
// TVeskApplication: the QApplication of the program. Any exception that
// reaches the event loop is shown with the general exception report and
// the program goes on.
#include <QApplication>
#include <functional>
#include <string>

namespace vesk {

class TVeskApplication : public QApplication {
  Q_OBJECT

 public:
  TVeskApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Shows a report text; by default an error box with OK.
  void SetReporter(std::function<void(const std::string&)> reporter) { m_reporter = std::move(reporter); }
  // The report text for an exception caught at `receiver`.
  static std::string ReportFor(QObject* receiver, const std::string& message, const std::string& className);

 private:
  void Report(const std::string& text);
  std::function<void(const std::string&)> m_reporter;
  bool m_reporting = false;
};

}  // namespace vesk
