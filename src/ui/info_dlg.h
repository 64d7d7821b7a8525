#pragma once
// TInfoDlg: the project information window; its Functions and Variables
// buttons open the routine size and variable lists.
#include <QDialog>

#include "analysis/project_info.h"

class QLabel;

namespace vesk {

class TFuncListService;
class IHost;

class TInfoDlg : public QDialog {
  Q_OBJECT

 public:
  TInfoDlg(TFuncListService& service, IHost& host, const TInfoFigures& info, QWidget* parent = nullptr);

 private:
  void ShowFunctions();
  void ShowVariables();

  TFuncListService& m_service;
  IHost& m_host;
};

}  // namespace vesk
