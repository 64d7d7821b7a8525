// "About...": the program's name, version and program folder.
#include <QAction>
#include <QMessageBox>

#include "ui/feature_installers.h"
#include "ui/main_window.h"
#include "ui/qt_convert.h"

namespace vesk {

namespace {

void Install(TVESKMainForm& form) {
  QAction* about = form.Action("actAbout");
  if (!about) return;
  // The form is also the connection's context, so the connection ends with it and the captured
  // reference is not used afterwards.
  QObject::connect(about, &QAction::triggered, &form, [&form] {
    QMessageBox::about(&form, "About VESK32",
                       QString("VARDO VESK32 %1\n\nDevelopment environment for KORVO Pascal on AVR and XMega "
                               "microcontrollers.\n\nProgram folder: %2")
                           .arg(VESK_VERSION, ToQ(form.App().ProgramFolder())));
  });
}

// Initialising this constant does the registration, so it happens during static initialisation
// without a call from elsewhere.
const bool registered = RegisterFeatureInstaller(&Install, 900);

}  // namespace

}  // namespace vesk
