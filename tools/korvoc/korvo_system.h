#pragma once
// The demo system library: built-in routines, constants and the device's
// registers, entered into the SYSTEM scope before a program is compiled.
#include <string>
#include <vector>

#include "korvo_model.h"
#include "korvo_parser.h"

namespace korvo {

enum class Family : uint8_t { All, Avr, XMega };

struct TSystemRoutine {
  const char* name;
  const char* decl;  // header text; "^M" separates lines of a longer text
  SK kind;
  TC result;         // for functions
  Family family;
};

const std::vector<TSystemRoutine>& SystemRoutines();

void AddSystemLibrary(TCompilation& c, const TTarget& target);

// Text of the compiler function list ("name=declaration" lines).
std::string FunctionListText();

}  // namespace korvo
