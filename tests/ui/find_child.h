#pragma once
// A named child widget of a window under test; the test stops when it is
// missing, since every later step would read a null pointer.
#include <QWidget>

template <class T>
T* Find(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(name);
  if (!c) qFatal("no child %s", name);
  return c;
}
